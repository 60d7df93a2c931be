// Keys: curses reads the terminal's own key strings; each key goes out DOS
// style, an extended key as 0 then its PC scan code.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <term.h>

#include "console/console.h"
#include "console/terminal_state.h"
#include "core/text/utf8_text.h"

namespace tty {

key_state keys;

namespace {

// PC scan codes of the keys a terminal reports through keypad().
struct key_translation {
    int curses_key;
    unsigned char scan_code;
};

const key_translation extended_keys[] = {
    {KEY_F(1), 59},  {KEY_F(2), 60},   {KEY_F(3), 61},   {KEY_F(4), 62},  {KEY_F(5), 63},
    {KEY_F(6), 64},  {KEY_F(7), 65},   {KEY_F(8), 66},   {KEY_F(9), 67},  {KEY_F(10), 68},
    {KEY_F(11), 133}, {KEY_F(12), 134}, {KEY_UP, 72},    {KEY_DOWN, 80},  {KEY_LEFT, 75},
    {KEY_RIGHT, 77}, {KEY_HOME, 71},   {KEY_END, 79},    {KEY_PPAGE, 73}, {KEY_NPAGE, 81},
    {KEY_IC, 82},    {KEY_DC, 83},
};

// The PC's Alt scan codes of the letters a to z.
const unsigned char alt_letter_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// A key the PC keyboard has no code for: a scan code no PC key sends.
const unsigned char unknown_key_code = 1;

int translate(int ch)
{
    if (ch == KEY_BACKSPACE || ch == 127)
        return 8;
    if (ch == KEY_ENTER || ch == '\n')
        return 13;
    if (ch == 0) {
        keys.queued_scan_code = unknown_key_code; // Ctrl-@ (the byte 0) is a key, not the prefix of one
        return 0;
    }
    if (ch >= 0 && ch < 256)
        return ch;
    keys.queued_scan_code = unknown_key_code; // a key the PC keyboard has no code for
    for (const key_translation& k : extended_keys)
        if (k.curses_key == ch)
            keys.queued_scan_code = k.scan_code;
    return 0;
}

int next_pending_key()
{
    nodelay(keys.pad, TRUE);
    int ch = wgetch(keys.pad);
    nodelay(keys.pad, FALSE);
    return ch;
}

// A mouse report's bytes after its start ("\e[M" or the description's own):
// button and place, up to M or m in the decimal form, three bytes in the other.
void drop_mouse_report(bool decimal)
{
    for (int i = 0; i < (decimal ? 32 : 3); ++i) {
        int ch = next_pending_key();
        if (ch == ERR || (decimal && (ch == 'M' || ch == 'm')))
            return;
    }
}

// The key a mouse report arrived as, read whole: one key no item holds.
int mouse_report()
{
    const char* start = key_mouse;
    drop_mouse_report(usable(start) && start[std::strlen(start) - 1] == '<');
    return KEY_MOUSE;
}

// After an Esc: -1 for Esc alone (or Esc followed by a key of its own, left to
// be read next); otherwise the scan code of what came with it at once: Alt
// and a letter, or a sequence the terminal's description does not know (read
// whole, so that it is not taken for Esc followed by letters).
int escape_follower()
{
    int next = next_pending_key();
    if (next == ERR)
        return -1;
    if (next == 27 || next >= KEY_MIN) {
        ungetch(next);
        keys.fifo_may_hold = true;
        return -1;
    }
    if (next == '[') {
        // Parameters and intermediates up to the final byte; the console's "\e[[A" has one more.
        int ch = next_pending_key();
        if (ch == 'M') {
            drop_mouse_report(false);
            return unknown_key_code;
        }
        if (ch == '[')
            ch = next_pending_key();
        while (ch != ERR && !(ch >= 0x40 && ch <= 0x7e))
            ch = next_pending_key();
    } else if (next == 'O') {
        next_pending_key();
    } else if (next >= 'a' && next <= 'z') {
        return alt_letter_codes[next - 'a'];
    } else if (next >= 'A' && next <= 'Z') {
        return alt_letter_codes[next - 'A'];
    }
    return unknown_key_code;
}

// Waits until a key can be read or a signal came; ends the program on a signal.
void wait_for_key()
{
    for (;;) {
        if (signals.ending)
            con_end_by_signal();
        if (signals.suspend) {
            con_suspend();
            continue;
        }
        if (signals.resumed) {
            take_continue();
            continue;
        }
        if (take_resize())
            continue;
        bool ready = keyboard_ready();
        if (signals.ending || signals.resize || signals.suspend || signals.resumed)
            continue;
        if (ready)
            return;
    }
}

// The next key from curses, or ERR when the keyboard is gone.
int next_key()
{
    if (keys.fifo_may_hold) {
        int ch = next_pending_key();
        if (ch != ERR)
            return ch; // more may follow it there
        keys.fifo_may_hold = false;
    }
    wait_for_key();
    errno = 0;
    int ch = wgetch(keys.pad);
    if (signals.ending)
        con_end_by_signal();
    return ch;
}

} // namespace

// Key reading from the terminal, with the keypad's strings and both forms of the cursor keys.
void start_keys()
{
    set_escdelay(25);
    keys.pad = newpad(1, 1);
    if (!keys.pad)
        std::exit(1);
    keypad(keys.pad, TRUE);
    define_key("\033OM", KEY_ENTER); // the keypad Enter under screen and tmux
    // The cursor keys in both forms: a program that reset the cursor-key mode leaves the other.
    static const struct {
        char final;
        int key;
    } cursor_keys[] = {{'A', KEY_UP},   {'B', KEY_DOWN}, {'C', KEY_RIGHT},
                       {'D', KEY_LEFT}, {'H', KEY_HOME}, {'F', KEY_END}};
    for (const auto& k : cursor_keys) {
        char normal[] = {'\033', '[', k.final, '\0'};
        char application[] = {'\033', 'O', k.final, '\0'};
        define_key(normal, k.key);
        define_key(application, k.key);
    }
}

// Keys typed while the terminal's report was awaited are read before any typed after.
void take_typed_ahead()
{
    for (std::size_t i = keys.typed_ahead_count; i-- > 0;)
        ungetch(static_cast<unsigned char>(keys.typed_ahead[i]));
    keys.fifo_may_hold = keys.fifo_may_hold || keys.typed_ahead_count > 0;
    keys.typed_ahead_count = 0;
}

} // namespace tty

using namespace tty;

void con_drop_rest_of_character(int first_byte)
{
    char bytes[UTF8_MAX_BYTES] = {static_cast<char>(first_byte)};
    std::size_t n = 1;
    while (n < sizeof bytes && utf8_sequence_length({bytes, n}) == 0) {
        int ch = next_pending_key();
        if (ch == ERR)
            return;
        bytes[n++] = static_cast<char>(ch);
        if (ch > 255 || utf8_sequence_length({bytes, n}) < 0) {
            ungetch(ch); // no part of the character: a key of its own
            keys.fifo_may_hold = true;
            return;
        }
    }
}

int con_read_byte()
{
    if (keys.queued_scan_code >= 0) {
        int scan = keys.queued_scan_code;
        keys.queued_scan_code = -1;
        return scan;
    }
    if (!take_resize()) // a resize while the program worked is shown at its new size at once
        flush();
    for (;;) {
        int ch = next_key();
        if (ch == ERR) {
            if (errno == EINTR || signals.resize || signals.suspend || signals.resumed)
                continue;
            con_exit_failure(); // the keyboard is gone: hang up
        }
        if (ch == KEY_RESIZE)
            continue;
        if (ch == signals.suspend_key && signals.job_control) {
            con_suspend();
            continue;
        }
        if (ch == KEY_MOUSE)
            ch = mouse_report();
        if (size.too_small || size.notice_shown) {
            if (ch == CTRL_C)
                con_exit_failure();
            if (ch == 27) {
                escape_follower();
                keys.fifo_may_hold = true;
            }
            continue;
        }
        if (ch == 27) {
            int code = escape_follower();
            keys.fifo_may_hold = true; // curses may keep bytes it read past the Esc
            if (code >= 0) {
                keys.queued_scan_code = code;
                return 0;
            }
        }
        return translate(ch);
    }
}
