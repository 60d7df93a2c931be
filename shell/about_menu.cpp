// The about menu with its four information pages, and the rude help.
#include "shell/about_menu.h"

#include "shell/app_state.h"
#include "shell/help_pages.h"
#include "shell/menu_catalogue.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

struct about_command {
    key_code key;
    text_page page;
};

static const about_command about_commands[] = {
    {'G', about_general_page},
    {'L', about_legal_page},
    {'S', about_shareware_page},
    {'C', about_contact_page},
};

void run_about_menu()
{
    show_menu(menus.about_menu);
    for (;;) {
        // Taken as it comes: a key passed with '~' is not upper-cased here.
        key_code key = get_menu_selection(menus.about_menu);
        if (key == 'Q' || key == KEY_ESC_CODE)
            return;
        const about_command* command = nullptr;
        for (const about_command& c : about_commands)
            if (c.key == key)
                command = &c;
        if (command)
            show_page(command->page, menus.about_menu);
        else
            show_message("Command not (yet) implemented");
    }
}

void rude_help(text_page, uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t, menu_id)
{
    show_message("Tough noogies, twit face!");
}
