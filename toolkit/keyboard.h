// Keys: reading one, choosing a menu command, typing a reply, the beep.
#ifndef TALLYMAR_TOOLKIT_KEYBOARD_H
#define TALLYMAR_TOOLKIT_KEYBOARD_H

#include <cstddef>

#include "core/text/utf8_text.h"
#include "toolkit/menu.h"

enum : int {
    KEY_CTRL_C = 3,
    KEY_BACKSPACE_CODE = 8,
    KEY_ENTER_CODE = 13,
    KEY_ESC_CODE = 27,
    KEY_REDRAW = 96, // the backquote
    KEY_ESCAPE_NEXT = 126, // '~'
    KEY_EXTENDED = 128,
    SCAN_F1 = 59,
    SCAN_LEFT = 75,
    KEY_F1_CODE = KEY_EXTENDED + SCAN_F1,
    REPLY_CHARS = 61,
    REPLY_SIZE = REPLY_CHARS * UTF8_MAX_BYTES + 1, // 61 characters of up to four bytes and a terminator
};

key_code read_key();
// One key answering a question or closing a pop-up, read straight from the
// keyboard: its first byte (0 for an extended key, its scan code read with it).
// Ctrl-C is an answer like any other; the backquote repaints and the wait goes on.
int read_answer_key();
key_code get_menu_selection(menu_id menu);
// A reply typed on the command line into buffer, which holds size bytes: at
// most REPLY_CHARS characters, and none that would not fit whole. Returns its bytes.
int16_t read_response(char* buffer, std::size_t size);
void beep();

#endif
