// Reading and writing the profile file, only ever as a regular file and whole.
#include "core/files/profile_file.h"

#include <cerrno>
#include <cstdio>

#include "core/files/atomic_file.h"
#include "core/text/fixed_text.h"
#include "core/text/messages.h"
#include "core/files/profile_codec.h"
#include "core/files/regular_file.h"

namespace {

// Turns a loan into a file and back, telling each outcome as an enum value that the two tables
// turn into text. Reading checks the name, opens a regular file, takes one record and lets
// unpack_profile judge it before loan changes. Writing packs the loan into a stream from
// atomic_file and commits only after the whole record went in.
constexpr char no_name_text[] = "No profile filename specified";
constexpr char cannot_open_text[] = "Couldn't open profile";

constexpr keyed_text<profile_read> read_messages[] = {
    {profile_read::read, "Profile read from"},
    {profile_read::no_name, no_name_text},
    {profile_read::cannot_open, cannot_open_text},
    {profile_read::not_valid, "Not a valid profile:"},
};
static_assert(in_key_order(read_messages));

constexpr keyed_text<profile_write> write_messages[] = {
    {profile_write::written, "Profile written to"},
    {profile_write::no_name, no_name_text},
    {profile_write::cannot_open, cannot_open_text},
    {profile_write::cannot_write, "Couldn't write profile"},
};
static_assert(in_key_order(write_messages));

} // namespace

const char* profile_read_text(profile_read result) { return text_of(read_messages, result); }

const char* profile_write_text(profile_write result) { return text_of(write_messages, result); }

// The search stops after NAME_SIZE bytes, so the longest name accepted has NAME_SIZE - 1
// characters plus its terminator.
bool profile_name_fits(const char* name) { return field_length(name, NAME_SIZE) < NAME_SIZE; }

profile_read read_profile_file(const char* name, loan_profile& loan)
{
    if (name[0] == '\0')
        return profile_read::no_name;
    if (!profile_name_fits(name))
        return profile_read::cannot_open;
    std::FILE* file = open_regular_file(name);
    // errno still holds the open's reason here; a call put in between could overwrite it.
    if (!file) // a folder is there but holds no record
        return errno == EISDIR ? profile_read::not_valid : profile_read::cannot_open;
    profile_record record;
    bool whole = std::fread(record.bytes, 1, sizeof record.bytes, file) == sizeof record.bytes;
    std::fclose(file);
    // A short read leaves part of record unset, so unpack_profile must not run on it. Bytes after
    // the record are not looked at.
    if (!whole || unpack_profile(record, loan) != record_problem::none)
        return profile_read::not_valid;
    return profile_read::read;
}

profile_write write_profile_file(const char* name, const loan_profile& loan,
                                 bool (*may_replace)(const char* name))
{
    if (name[0] == '\0')
        return profile_write::no_name;
    atomic_file out;
    // The order matters: a name that is too long is refused before may_replace is asked, and a no
    // comes before out.open.
    if (!profile_name_fits(name) || (may_replace && !may_replace(name)) || !out.open(name))
        return profile_write::cannot_open;
    return write_profile_record(out.stream(), loan) && out.commit() ? profile_write::written
                                                                    : profile_write::cannot_write;
}

bool write_profile_record(std::FILE* file, const loan_profile& loan)
{
    profile_record record;
    pack_profile(loan, record);
    // A full count can still sit in the stream's buffer, so true does not yet mean the bytes
    // reached the disk.
    return std::fwrite(record.bytes, 1, sizeof record.bytes, file) == sizeof record.bytes;
}
