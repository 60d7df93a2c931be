// The two status lines at the screen's foot: messages on MESSAGE_ROW, the command field on COMMAND_ROW.
#include "toolkit/status_line.h"

#include <cstring>

#include "console/console.h"
#include "toolkit/menu.h"
#include "core/text/fixed_text.h"
#include "core/text/messages.h"

// Fits a message to its row, erases the old one and prints the new; file messages are composed
// first, then take the same path.
void show_message(const char* text)
{
    char shown[SCREEN_COLS * UTF8_MAX_BYTES + 1];
    text_encoding encoding = con_encoding();
    int n = static_cast<int>(char_count(text, encoding));
    if (n > message_width) {
        // Widths count characters, not bytes: if message_width were 10, an 11-character text would
        // keep 8 plus '>', while one of 10 is shown whole.
        int keep = message_width - 2 > 0 ? message_width - 2 : 0;
        std::size_t bytes = head_bytes(text, static_cast<std::size_t>(keep), encoding);
        std::memcpy(shown, text, bytes);
        shown[bytes] = '>';
        shown[bytes + 1] = '\0';
    } else {
        copy_text(shown, text);
    }
    // Clearing moves the cursor, so the con_goto must come after it.
    clear_message_line();
    con_goto(message_label_length + 1, MESSAGE_ROW);
    con_put_text(shown);
}

void show_file_message(const char* text, const char* name)
{
    show_message(file_message(text, name).c_str());
}

void clear_message_line()
{
    con_goto(message_label_length, MESSAGE_ROW);
    con_clear_eol();
}

[[gnu::hot]] void clear_command_line()
{
    // Starting past the label keeps it on screen.
    con_goto(command_label_length, COMMAND_ROW);
    con_clear_eol();
}
