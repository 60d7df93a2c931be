// Leaving the display to an outside program and taking it back: the outside
// program has the terminal's own screen, and its lines stay there.
#include <cstdio>
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/terminal_state.h"

namespace tty {

// After curses has left: the terminal's colours and a shown cursor, as the next
// program expects them (the normal screen may hold a cursor an outside program hid).
void hand_back()
{
    reset_attributes();
    put_cap(cursor_normal);
    send_output();
    output.cursor_row = output.cursor_col = -1;
}

// The display taken back; the next show sends every cell, the modes reset first.
void take_back()
{
    display.left = false;
    output.drawn = false; // the outside program's lines stand until the next show
    doupdate(); // curses takes its modes and the terminal back
    take_typed_ahead();
    signals.resumed = 0; // every cell goes out again anyway
    signals.suspend = 0; // one sent while the outside program had the terminal is dropped, as a shell drops it
    output.modes_unknown = true;
    take_size();
}

namespace {

// Keyboard modes for one key or a reply of the terminal, read without echo.
struct raw_keyboard {
    explicit raw_keyboard(int tenths)
    {
        saved = tcgetattr(STDIN_FILENO, &modes) == 0;
        if (!saved)
            return;
        termios raw = modes;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = static_cast<cc_t>(tenths);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    raw_keyboard(const raw_keyboard&) = delete;
    raw_keyboard& operator=(const raw_keyboard&) = delete;
    ~raw_keyboard()
    {
        if (saved)
            tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    termios modes;
    bool saved;
};

// The cursor's column from the terminal's report, 0 when it gives none.
int reported_column()
{
    const char* request = tigetstr("u7");
    if (!usable(request))
        return 0;
    raw_keyboard keyboard(3);
    put_cap(request);
    send_output();
    char* bytes = keys.typed_ahead + keys.typed_ahead_count;
    std::size_t room = sizeof keys.typed_ahead - keys.typed_ahead_count - 1;
    std::size_t n = 0;
    while (n < room) {
        char c;
        if (read(STDIN_FILENO, &c, 1) != 1)
            break;
        bytes[n++] = c;
        if (c != 'R')
            continue;
        bytes[n] = '\0';
        for (std::size_t at = n; at-- > 0;) {
            int row = 0, col = 0;
            if (bytes[at] == '\033' && std::sscanf(bytes + at, "\033[%d;%dR", &row, &col) == 2) {
                keys.typed_ahead_count += at;
                return col;
            }
        }
    }
    keys.typed_ahead_count += n;
    return 0;
}

// At the start of a line under what the terminal shows, in the terminal's own colours.
void to_line_start()
{
    reset_attributes();
    if (reported_column() != 1)
        put_text("\r\n");
}

} // namespace

} // namespace tty

using namespace tty;

void con_leave()
{
    flush();
    def_prog_mode();
    endwin();
    hand_back();
    display.left = true;
    display.at_line_start = false;
    display.outside_killed = false;
}

void con_outside_killed()
{
    display.outside_killed = true;
}

// The next program's lines, and the user's shell's at the end, begin on a line of their own.
void con_return()
{
    if (!display.at_line_start)
        to_line_start();
    send_output();
    if (signals.ending)
        return; // the program ends by it: the outside program's lines stay as they stand
    take_back(); // the menu drawn again goes out with the next show, in one write
}

int con_prompt_outside(const char* text)
{
    to_line_start();
    put_text(text);
    send_output();
    int key = -1;
    while (key < 0 && !signals.ending) {
        ssize_t n = 0;
        if (keys.typed_ahead_count > 0) {
            key = static_cast<unsigned char>(keys.typed_ahead[0]); // typed before the prompt showed
            n = static_cast<ssize_t>(keys.typed_ahead_count);
            keys.typed_ahead_count = 0;
        } else {
            raw_keyboard keyboard(0);
            while (!signals.ending && !signals.suspend && !keyboard_ready(-1, true)) {
            }
            // The key, and the rest of a sequence it began, are taken whole.
            char bytes[64];
            for (ssize_t got; !signals.ending && !signals.suspend &&
                              (got = read(STDIN_FILENO, bytes, sizeof bytes)) > 0;) {
                if (n == 0)
                    key = static_cast<unsigned char>(bytes[0]);
                n += got;
                usleep(2000);
            }
        }
        if (n == 0 && !signals.ending && !signals.suspend)
            break; // the keyboard is gone
        if (signals.suspend || (key == signals.suspend_key && signals.job_control)) {
            stop_job(); // the user's shell shows its lines; the prompt comes again under them
            to_line_start();
            put_text(text);
            key = -1;
        } else if (key == '`' && n == 1) {
            // The backquote, the repaint key everywhere: the modes reset and the prompt written again.
            reset_modes(false);
            reset_attributes();
            put_text("\r");
            put_cap(clr_eol);
            put_text(text);
            key = -1;
        }
        send_output();
    }
    put_text("\r\n");
    send_output();
    display.at_line_start = true;
    if (signals.ending)
        con_end_by_signal();
    return key;
}
