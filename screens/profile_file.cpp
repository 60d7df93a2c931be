// The profile file from the menus: the overwrite question, the write, the read and their messages.
#include "screens/profile_file.h"

#include "core/atomic_file.h"
#include "core/profile_codec.h"
#include "screens/overwrite_question.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

void save_profile_file(const char* name)
{
    if (name[0] == '\0') {
        show_message("No profile filename specified");
        return;
    }
    atomic_file out;
    if (!profile_name_fits(name) || !may_replace(name) || !out.open(name)) {
        show_file_message("Couldn't open profile", name);
        return;
    }
    if (!write_profile(loan, out.stream()) || !out.commit()) {
        show_file_message("Couldn't write profile", name);
        return;
    }
    show_file_message("Profile written to", name);
}

bool load_profile_file(const char* name)
{
    if (name[0] == '\0') {
        show_message("No profile filename specified");
        return false;
    }
    switch (read_profile_file(name, loan)) {
    case profile_read::read:
        show_file_message("Profile read from", name);
        return true;
    case profile_read::cannot_open:
        show_file_message("Couldn't open profile", name);
        return false;
    case profile_read::not_valid:
        break;
    }
    show_file_message("Not a valid profile:", name);
    return false;
}
