// The profile file from the menus: the overwrite question, the write, the read and their messages.
#include "screens/profile_file.h"

#include "core/files/profile_file.h"
#include "screens/overwrite_question.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

void save_profile_file(const char* name)
{
    show_file_message(profile_write_text(write_profile_file(name, loan, may_replace)), name);
}

bool load_profile_file(const char* name)
{
    profile_read result = read_profile_file(name, loan);
    show_file_message(profile_read_text(result), name);
    return result == profile_read::read;
}
