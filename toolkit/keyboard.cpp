// Reading keys: extended keys, Ctrl-C and the redraw key, menu commands, typed replies.
#include "toolkit/keyboard.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "toolkit/screen_setup.h"
#include "toolkit/status_line.h"

namespace {

// The menu waiting for its command, NO_MENU at other waits: there the backquote also clears the message line.
menu_id selecting = NO_MENU;

// The backquote: every cell sent again, the terminal's stray modes reset first;
// at a menu the message line shows only its label again. What stands over the
// menu, such as the payout summary, stays, and the cursor stays where the wait put it.
void repaint_screen()
{
    if (selecting != NO_MENU) {
        const menu_def& m = menu_store[selecting];
        const int col = con_cursor_col(), row = con_cursor_row();
        con_set_fg(m.outline_fg);
        con_set_bg(m.outline_bg);
        clear_message_line();
        con_goto(col, row);
    }
    con_repaint();
}

} // namespace

[[gnu::hot]] key_code read_key()
{
    bool extended = false;
    for (;;) {
        int byte = con_read_byte();
        if (byte == 0) {
            extended = true;
            continue;
        }
        if (byte == KEY_CTRL_C)
            restore_screen_and_exit();
        if (byte == KEY_REDRAW) {
            repaint_screen();
            continue;
        }
        // A character of several bytes is one key, refused once at a menu.
        if (!extended && byte >= 0x80 && con_utf8())
            con_drop_rest_of_character(byte);
        return static_cast<key_code>((byte + (extended ? KEY_EXTENDED : 0)) % 256);
    }
}

namespace {

// The item whose keys hold key, as its main key; 0 when none does.
[[gnu::hot]] key_code match_item(const menu_def& m, key_code key)
{
    key_code matched = 0;
    for (int i = 0; i < MAX_MENU_ITEMS; ++i) {
        for (key_code k : m.item_keys[i]) {
            if (k != 0 && k == key) {
                key = m.items[i].key;
                matched = m.items[i].key;
                break;
            }
        }
    }
    return matched;
}

} // namespace

[[gnu::hot]] key_code get_menu_selection(menu_id menu)
{
    const menu_def& m = menu_store[menu];
    for (;;) {
        clear_command_line();
        con_goto(command_label_length + 1, COMMAND_ROW);
        selecting = menu;
        key_code key = read_key();
        selecting = NO_MENU;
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

namespace {

// The reply so far: whole characters, each shown in one cell, and the bytes of
// one still being typed. A byte that cannot continue those is a character of its
// own (shown as U+FFFD in UTF-8 mode), as the console and the core count it.
struct reply_line {
    char* buffer;
    std::size_t room; // bytes, the terminator's excluded
    text_encoding encoding;
    std::size_t count = 0;
    std::size_t chars = 0;
    unsigned char lengths[REPLY_CHARS] = {};
    char typing[UTF8_MAX_BYTES] = {};
    std::size_t typing_count = 0;

    void type(char byte)
    {
        typing[typing_count++] = byte;
        while (typing_count > 0) {
            std::string_view bytes(typing, typing_count);
            int n = encoding == text_encoding::bytes ? 1 : utf8_sequence_length(bytes);
            if (n == 0)
                return;
            std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 1;
            add(bytes.substr(0, length));
            typing_count -= length;
            std::memmove(typing, typing + length, typing_count);
        }
    }

    // A character that would pass the limit or the buffer is left out whole.
    void add(std::string_view character)
    {
        if (chars >= REPLY_CHARS || count + character.size() > room)
            return;
        char shown[UTF8_MAX_BYTES + 1] = {};
        character.copy(shown, character.size());
        con_put_text(shown);
        character.copy(buffer + count, character.size());
        count += character.size();
        lengths[chars++] = static_cast<unsigned char>(character.size());
    }

    // The last character goes, or the one being typed, which has no cell yet.
    void erase()
    {
        if (typing_count > 0) {
            typing_count = 0;
            return;
        }
        if (count == 0)
            return;
        count -= lengths[--chars];
        con_goto(con_cursor_col() - 1, con_cursor_row());
        con_put_char(' ');
        con_goto(con_cursor_col() - 1, con_cursor_row());
    }
};

} // namespace

// An unfinished character when Enter comes was never shown, so it is not part of the reply.
int16_t read_response(char* buffer, std::size_t size)
{
    clear_command_line();
    con_goto(command_label_length + 1, COMMAND_ROW);
    std::size_t usable = size < std::size_t{REPLY_SIZE} ? size : std::size_t{REPLY_SIZE};
    reply_line line{buffer, usable > 0 ? usable - 1 : 0, con_encoding()};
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
        if (byte == KEY_BACKSPACE_CODE)
            line.erase();
        else
            line.type(static_cast<char>(byte));
        // The backquote is a character of the reply; its echo also sends every
        // cell again, so that the field shows where it stands after a stray write.
        if (byte == KEY_REDRAW)
            con_repaint();
    }
    if (size > 0)
        buffer[line.count] = '\0';
    return static_cast<int16_t>(line.count);
}

int read_answer_key()
{
    for (;;) {
        int byte = con_read_raw_key();
        if (byte == KEY_REDRAW) {
            repaint_screen();
            continue;
        }
        if (byte >= 0x80 && con_utf8())
            con_drop_rest_of_character(byte);
        return byte;
    }
}

void beep() { con_tone(200, 50); }
