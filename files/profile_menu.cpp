// The profile menu: choosing the profile file, erasing, reading, writing and viewing the loan profile.
#include <cstdint>

#include "files/profile_file.h"
#include "loan/loan_keys.h"
#include "loan/loan_profile.h"
#include "loan/number_entry.h"
#include "loan/validation.h"
#include "shell/app_state.h"
#include "shell/help_pages.h"
#include "shell/menu_catalogue.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

// Asks for the profile file name; an empty reply keeps the old one.
static void enter_profile_name()
{
    show_message(parameter_prompts[PROMPT_FILE_NAME]);
    char reply[REPLY_SIZE];
    read_response(reply);
    clear_message_line();
    // Leaves before the copy, so the earlier name stays both in the loan and in the menu.
    if (reply[0] == '\0') {
        show_message("Not a valid filename");
        return;
    }
    copy_text(loan.profile_file, reply);
    put_menu_item_data(menus.profile_menu, 'F', KIND_TEXT, loan.profile_file);
}

static void erase_profile()
{
    reset_loan_profile();
    // Comes after the reset so that the menu item is given the name the reset left in the loan,
    // not the one before it.
    put_menu_item_data(menus.profile_menu, 'F', KIND_TEXT, loan.profile_file);
    retitle_menus("");
    show_message("Loan profile reset to default values");
}

void run_profile_menu()
{
    show_menu(menus.profile_menu);
    int16_t quit = 0;
    while (!quit) {
        char key = static_cast<char>(get_menu_selection(menus.profile_menu));
        // edit_loan_param sees each key first. It returns KEY_HANDLED for one it has dealt with,
        // and its return value is otherwise matched against this menu's own letters. It also
        // receives quit, which no case below sets, so only that call can end the loop.
        switch (edit_loan_param(key, menus.profile_menu, quit)) {
        case KEY_HANDLED:
            break;
        case 'F':
            enter_profile_name();
            break;
        case 'E':
            erase_profile();
            break;
        case 'R':
            // The titles change only after a successful load. A refused file leaves the loan
            // untouched, so the titles must go on naming what they named before.
            if (load_profile_file(loan.profile_file))
                retitle_menus(loan.profile_file);
            break;
        case 'W':
            save_profile_file(loan.profile_file);
            retitle_menus(loan.profile_file);
            break;
        case 'V':
            show_profile(menus.profile_menu);
            break;
        case 'H':
            show_help(profile_help_page, menus.profile_menu);
            break;
        // Reached by a key that neither edit_loan_param nor this menu takes; the loop then waits
        // for the next one.
        default:
            show_message(command_not_implemented);
            break;
        }
    }
}
