// The 388-byte profile file that keeps a loan between runs, and its menu.
#ifndef TALLYMAR_FILES_PROFILE_FILE_H
#define TALLYMAR_FILES_PROFILE_FILE_H

#include <cstdio>

#include "toolkit/menu.h"

enum : int { PROFILE_RECORD_SIZE = 388 };

struct profile_record {
    unsigned char bytes[PROFILE_RECORD_SIZE];
};

// Packs the loan record into its bytes, field by field, little-endian.
void pack_profile(profile_record& record);
// Checks the bytes and, when they hold a usable loan, copies them into the loan record.
bool unpack_profile(const profile_record& record);

bool write_profile(std::FILE* file);
bool read_profile(std::FILE* file);
void save_profile_file(const char* name);
bool load_profile_file(const char* name);
void show_profile(menu_id menu);
void run_profile_menu();

#endif
