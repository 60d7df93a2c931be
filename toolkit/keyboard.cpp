// Reading keys: extended keys, Ctrl-C and the redraw key, menu commands, typed replies.
#include "toolkit/keyboard.h"

#include <cstdlib>

#include "console/console.h"
#include "toolkit/status_line.h"

// Set while a menu waits for its command: there the backquote draws the menu afresh first.
static bool at_menu_selection;

key_code read_key()
{
    int extended = 0;
    for (;;) {
        int byte = con_read_byte();
        if (byte == 0) {
            extended = 1;
            continue;
        }
        if (byte == KEY_CTRL_C) {
            restore_screen();
            std::exit(1);
        }
        if (byte == KEY_REDRAW) {
            // Under a page or a pop-up the grid stands as it is; either way every cell goes out again.
            if (at_menu_selection)
                show_menu(current_menu);
            con_repaint();
            continue;
        }
        return static_cast<key_code>((byte + (extended ? KEY_EXTENDED : 0)) % 256);
    }
}

// The item whose keys hold key, as its main key; 0 when none does.
static key_code match_item(const menu_def& m, key_code key)
{
    key_code matched = 0;
    for (const menu_item& item : m.items) {
        for (key_code k : item.keys) {
            if (k != 0 && k == key) {
                key = item.key;
                matched = item.key;
                break;
            }
        }
    }
    return matched;
}

key_code get_menu_selection(menu_id menu)
{
    const menu_def& m = menu_store[menu];
    for (;;) {
        clear_command_line();
        con_goto(command_label_length + 1, 24);
        at_menu_selection = true;
        key_code key = read_key();
        at_menu_selection = false;
        if (m.keep_case == 0)
            key = upper_key(key);
        if (key == KEY_ESCAPE_NEXT)
            return read_key();
        key_code matched = match_item(m, key);
        if (matched != 0)
            return matched;
        show_message("Invalid menu selection - Again, please?");
        beep();
    }
}

int16_t read_response(char* buffer)
{
    clear_command_line();
    con_goto(command_label_length + 1, 24);
    int count = 0;
    for (;;) {
        int byte = con_read_byte();
        if (byte == 0) {
            if (con_read_byte() == SCAN_LEFT)
                byte = KEY_BACKSPACE_CODE;
            else
                continue;
        }
        if (byte == KEY_ENTER_CODE)
            break;
        if (byte == KEY_BACKSPACE_CODE) {
            if (count > 0) {
                --count;
                con_goto(con_cursor_col() - 1, con_cursor_row());
                con_put_char(' ');
                con_goto(con_cursor_col() - 1, con_cursor_row());
            }
            continue;
        }
        if (count < REPLY_SIZE - 1) {
            buffer[count++] = static_cast<char>(byte);
            con_put_char(static_cast<char>(byte));
        }
    }
    buffer[count] = '\0';
    return static_cast<int16_t>(count);
}

void beep() { con_tone(200, 50); }
