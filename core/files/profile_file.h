// The profile file: one 388-byte record read into a loan or written from one,
// and the message that tells how it went.
#ifndef TALLYMAR_CORE_PROFILE_FILE_H
#define TALLYMAR_CORE_PROFILE_FILE_H

#include <cstdio>

#include "core/loan/loan_record.h"

enum class profile_read { read, no_name, cannot_open, not_valid };
enum class profile_write { written, no_name, cannot_open, cannot_write };

// The message of a result: the file's name follows it, except after no_name.
const char* profile_read_text(profile_read result);
const char* profile_write_text(profile_write result);

// A name the record's profile field can hold; a longer one is refused, never cut into another name.
bool profile_name_fits(const char* name);
profile_read read_profile_file(const char* name, loan_profile& loan);
// The loan's 388-byte record put in file; false when the stream took fewer bytes.
bool write_profile_record(std::FILE* file, const loan_profile& loan);
// Replaces the file whole; may_replace, when given, is asked before an existing
// file is touched and a no keeps it (cannot_open).
profile_write write_profile_file(const char* name, const loan_profile& loan,
                                 bool (*may_replace)(const char* name));

#endif
