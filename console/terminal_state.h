// The terminal backend's state, one struct for each of its concerns, and the
// calls its files make of one another. Only the terminal backend's files include it.
#ifndef TALLYMAR_CONSOLE_TERMINAL_STATE_H
#define TALLYMAR_CONSOLE_TERMINAL_STATE_H

#include <csignal>
#include <cstddef>
#include <curses.h>

#include "console/console.h"

namespace tty {

enum : int { CTRL_C = 3, OUTPUT_SIZE = 1 << 16, TYPED_AHEAD_SIZE = 64, HELD_SIZE = 4096 };

// The display taken for the run (terminal_display.cpp).
struct display_state {
    char problem_text[256];
    const char* problem;
    SCREEN* terminal;
    bool active;
    int colors;         // the terminal's colours
    bool left;          // an outside program has the display
    bool at_line_start; // while it is left: the cursor is known to stand at the start of a line
    bool outside_killed; // while it is left: the outside program could not leave its own screen
};
extern display_state display;

// What goes to the terminal and what it shows, as far as this backend knows (terminal_output.cpp).
struct output_state {
    char bytes[OUTPUT_SIZE];
    std::size_t used;
    screen_cell shown[SCREEN_ROWS][SCREEN_COLS]; // by the terminal's rows
    bool shown_valid;
    bool drawn; // the terminal shows what this backend drew, not an outside program's lines
    bool modes_unknown; // the next whole repaint first resets the modes a stray write changes
    bool keypad_on;     // curses' start strings and keypad mode went out, just before the first bytes of ours
    int cursor_row = -1, cursor_col = -1; // -1: unknown
    int attr_fg = -1, attr_bg = -1;       // -1: the terminal's own colour; -2: unknown
    bool attr_bold;
    // On a terminal of 24 rows, the grid row left out (one blank on the screen of
    // the moment); -1 when every row shows. The one left out at the last update beside it.
    int left_out = -1, left_out_sent = -1;
};
extern output_state output;

// The terminal's size (terminal_signals.cpp).
struct size_state {
    int width, height;
    bool too_small;    // smaller than 80x24: only the size notice shows
    bool notice_shown; // the size notice is what the terminal shows; keys wait
};
extern size_state size;

// Signals the handler noted for the key wait, and job control (terminal_signals.cpp).
struct signal_state {
    int pipe[2] = {-1, -1};
    volatile sig_atomic_t ending;   // SIGTERM, SIGHUP, SIGINT, SIGQUIT
    volatile sig_atomic_t resize;   // SIGWINCH
    volatile sig_atomic_t suspend;  // SIGTSTP
    volatile sig_atomic_t resumed;  // SIGCONT: stopped by someone else, the screen is to be repainted
    bool job_control;     // SIGTSTP was not ignored at start: the program can be suspended
    int suspend_key = -1; // the terminal's suspend character (Ctrl-Z), -1 for none
};
extern signal_state signals;

// Keys read and not yet delivered (terminal_keys.cpp).
struct key_state {
    // Bytes read from the keyboard, not yet taken as keys: those from head to tail.
    unsigned char held[HELD_SIZE];
    std::size_t head, tail;
    bool gone; // the keyboard hung up
    int queued_scan_code = -1; // the second byte of an extended key
    // Keys typed before the terminal's report of the cursor came, kept for the key wait after it.
    char typed_ahead[TYPED_AHEAD_SIZE];
    std::size_t typed_ahead_count;
};
extern key_state keys;

// Output (terminal_output.cpp).
void send_output();
int put_output_byte(int ch);
bool usable(const char* cap);
void put_cap(const char* cap);
void put_text(const char* text);
void reset_attributes();
void reset_modes(bool keypad_on);
void reset_margins();
void flush();
void show_notice();

// Sizes and signals (terminal_signals.cpp).
void install_handlers();
bool keyboard_ready(int timeout_ms, bool keyboard);
bool smaller_than_usable(int across, int down);
void take_size();
void show_size();
bool take_resize();
void stop_job();
void take_continue();

// Keys (terminal_keys.cpp).
void start_keys();
void take_typed_ahead();

// Outside programs (terminal_outside.cpp).
void hand_back();
void take_back();

} // namespace tty

#endif
