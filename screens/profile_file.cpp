// The profile file from the menus: the overwrite question, the write, the read and their messages.
#include "screens/profile_file.h"

#include "core/profile_file.h"
#include "screens/overwrite_question.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

// A result's message, with the file's name when one was given.
static void show_result(const char* text, const char* name)
{
    if (name[0] == '\0')
        show_message(text);
    else
        show_file_message(text, name);
}

void save_profile_file(const char* name)
{
    show_result(profile_write_text(write_profile_file(name, loan, may_replace)), name);
}

bool load_profile_file(const char* name)
{
    profile_read result = read_profile_file(name, loan);
    show_result(profile_read_text(result), name);
    return result == profile_read::read;
}
