// The loop every menu runs: a key, its command, the command's action.
#include "toolkit/menu_runner.h"

#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

// Turns typed keys into actions until a command that leaves the menu is chosen. run_menu draws the
// screen once; menu_loop then takes keys from get_menu_selection and runs what find_command
// returns. A screen's own commands match the key exactly and come before the shared ones, which
// match its capital.
[[gnu::hot]] const menu_command* find_command(const menu_screen& screen, key_code key)
{
    for (const menu_command& c : screen.commands)
        if (c.key != 0 && c.key == key)
            return &c;
    key_code upper = upper_key(key);
    for (const menu_command& c : screen.shared)
        if (c.key == upper)
            return &c;
    return nullptr;
}

[[gnu::hot]] void menu_loop(const menu_screen& screen)
{
    menu_id menu = *screen.id;
    for (;;) {
        key_code key = get_menu_selection(menu);
        if (screen.upper_passed)
            key = upper_key(key);
        const menu_command* c = find_command(screen, key);
        if (!c) {
            show_message(screen.unknown_text);
            continue;
        }
        if (c->leaves)
            return;
        c->action(screen, *c);
        // Runs before the redraw, so the menu shows what it changed.
        if (c->parameter && screen.after_parameter)
            screen.after_parameter(screen);
        if (c->redraw)
            show_menu(menu);
    }
}

[[gnu::hot]] void run_menu(const menu_screen& screen)
{
    show_menu(*screen.id);
    menu_loop(screen);
}
