// Runs a program in a pseudo-terminal and reads its screen through a real
// terminal emulator (libvterm), cell by cell with colours.
//
// Typical use:
//     e2e_options o = e2e_default_options(TALLYMAR_PATH);
//     e2e_session* s = e2e_start(&o);
//     ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS));
//     e2e_type(s, "~m");
//     ASSERT_TRUE(e2e_wait_text(s, "Mode is now Debug", 25, 18, E2E_TIMEOUT_MS));
//     e2e_press(s, E2E_ESC);
//     e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
//     e2e_end(s);
//
// Rows and columns count from 1, as on the program's own screen. Every wait
// takes a timeout in milliseconds and returns as soon as its condition holds;
// nothing here sleeps for a fixed time. Functions that look at the screen
// first take in whatever the program has written so far.
#ifndef TALLYMAR_TESTS_E2E_HARNESS_H
#define TALLYMAR_TESTS_E2E_HARNESS_H

#include <cstddef>
#include <termios.h>

enum : int { E2E_TIMEOUT_MS = 5000 };

struct e2e_session;

struct e2e_options {
    const char* program;       // path of the program
    const char* const* args;   // argv[1..], ending with nullptr; nullptr for none
    const char* const* env;    // extra "NAME=value" entries, ending with nullptr; nullptr for none
    const char* cwd;           // working directory; nullptr keeps the test's
    const char* term;          // TERM; e2e_default_options gives "xterm-256color"; nullptr: TERM unset
    int rows, cols;            // terminal size; e2e_default_options gives 25 x 80
    bool stdout_to_pipe;       // standard output is a pipe (read with e2e_captured_stdout)
    bool exact_output;         // the terminal does not turn "\n" into "\r\n" (output post-processing off)
    const char* shell_screen;  // text on the terminal's normal screen before the program starts; may be nullptr
    bool stderr_to_pipe;       // standard error is a pipe (read with e2e_captured_stderr)
    bool utf8;                 // the terminal decodes UTF-8 and the program runs in the C.UTF-8
                               // locale; else a byte a cell and the C locale (env entries override either)
    bool job_control;          // the program is a job of a small job-control shell, which takes
                               // the terminal back when the job stops, writes "[1]+  Stopped" and
                               // "$ ", and continues the job when "fg" is typed on a line
};

// Options for program with every other field at its default.
e2e_options e2e_default_options(const char* program);

// Starts the program; nullptr when the pseudo-terminal or the process could not be made.
e2e_session* e2e_start(const e2e_options* options);
// Kills the program if it still runs and frees everything.
void e2e_end(e2e_session* s);

// Keys the user can press, sent as the session's terminal sends them (its
// terminfo entry; keypad Enter is always "\eOM", as screen and tmux send it).
enum e2e_key : int {
    E2E_F1, E2E_F2, E2E_F3, E2E_F4, E2E_F5, E2E_F6, E2E_F7, E2E_F8, E2E_F9, E2E_F10,
    E2E_F11, E2E_F12,
    E2E_UP, E2E_DOWN, E2E_LEFT, E2E_RIGHT, E2E_HOME, E2E_END, E2E_PGUP, E2E_PGDN,
    E2E_INS, E2E_DEL,
    E2E_ESC,       // "\e"
    E2E_ENTER,     // "\r"
    E2E_KP_ENTER,  // "\eOM"
    E2E_BACKSPACE, // the terminal's kbs (127 on the usual terminals)
    E2E_CTRL_C,    // 3
    E2E_KEY_COUNT
};

// Sends bytes as typed on the keyboard.
void e2e_send(e2e_session* s, const char* bytes, size_t count);
void e2e_type(e2e_session* s, const char* text);
void e2e_press(e2e_session* s, e2e_key key);
// The bytes the session's terminal sends for key (for tests that split a key).
const char* e2e_key_bytes(e2e_session* s, e2e_key key);

// Waits until text stands on the screen. row 0: any row; col 0: anywhere in
// the row; otherwise the text starts exactly at (col, row). True when found.
bool e2e_wait_text(e2e_session* s, const char* text, int row, int col, int timeout_ms);
// Waits until the text is nowhere on the screen. True when gone.
bool e2e_wait_gone(e2e_session* s, const char* text, int timeout_ms);
// Waits until the program is blocked reading its terminal with every byte sent
// to it consumed, and takes in all it wrote. False on timeout or when it ended.
bool e2e_wait_idle(e2e_session* s, int timeout_ms);
// Takes in what the program writes for the given time, whatever it does: for
// tests of what a program does over time (keys typed at a user's pace, say).
void e2e_take_output_for(e2e_session* s, int milliseconds);

struct e2e_status {
    bool ended;    // false while the program still runs (timeout)
    bool exited;   // ended by exit, code holds the status
    int code;
    bool signaled; // ended by a signal, signal holds it
    int signal;
};
// Waits for the program to end; takes in all it wrote.
e2e_status e2e_wait_exit(e2e_session* s, int timeout_ms);

struct e2e_cell {
    char ch;          // the character; an erased cell reads as ' '
    int fg, bg;       // the terminal's colour index, -1 for the terminal's default colour
    bool bold;
    int pc_fg, pc_bg; // the same as PC colour numbers (bold on colours 0-7 counts as bright); -1 for default
};
e2e_cell e2e_cell_at(e2e_session* s, int row, int col);
// Characters from col to col + count - 1 of row, terminated; out holds count + 1.
void e2e_text_at(e2e_session* s, int row, int col, int count, char* out);
// The same cells as Unicode code points, an erased cell as ' '; out holds count.
void e2e_code_points_at(e2e_session* s, int row, int col, int count, char32_t* out);
// The whole screen as lines of text, for failure messages; out holds rows * (cols + 1) + 1.
void e2e_screen_text(e2e_session* s, char* out, size_t size);
void e2e_cursor(e2e_session* s, int* row, int* col);

// Everything the program wrote to its terminal, and its length.
const char* e2e_output(e2e_session* s, size_t* count);
size_t e2e_output_bytes(e2e_session* s);
// Microseconds from the program's start (its fork) to the moment the program's latest output was taken in.
long long e2e_last_output_us(e2e_session* s);
// What the program wrote to standard output when stdout_to_pipe was set.
const char* e2e_captured_stdout(e2e_session* s, size_t* count);
// What the program wrote to standard error when stderr_to_pipe was set.
const char* e2e_captured_stderr(e2e_session* s, size_t* count);
// The write system calls the program made so far (all of its files and pipes); -1 when unreadable.
long long e2e_write_calls(e2e_session* s);
// Bytes that reach the terminal as if another program wrote them to it.
void e2e_feed_terminal(e2e_session* s, const char* bytes);
// What the terminal itself sends for a cursor key (E2E_UP to E2E_END) in its
// modes of the moment, the cursor-key mode among them; nothing is sent.
const char* e2e_terminal_key(e2e_session* s, e2e_key key);
// True while the terminal shows its cursor.
bool e2e_cursor_visible(e2e_session* s);
// Bells the terminal rang.
int e2e_bells(e2e_session* s);
// True while the terminal shows its alternate screen.
bool e2e_alternate_screen(e2e_session* s);
// True when the terminal's modes (echo, line editing, output processing...) are as they were at start.
bool e2e_modes_as_started(e2e_session* s);
void e2e_modes(e2e_session* s, termios* modes);
// The file status flags (O_NONBLOCK...) of the terminal the program reads, and setting
// them as another program sharing the terminal could.
int e2e_keyboard_flags(e2e_session* s);
void e2e_set_keyboard_flags(e2e_session* s, int flags);

// Changes the terminal's size (the program gets SIGWINCH).
void e2e_resize(e2e_session* s, int rows, int cols);
void e2e_signal(e2e_session* s, int sig);
int e2e_pid(e2e_session* s); // the program's, under a job-control shell too
// Under a job-control shell: waits until the program's job is stopped and the
// shell has the terminal and its own modes back. 1 when it has.
int e2e_wait_stopped(e2e_session* s, int timeout_ms);
// Waits until every process of the terminal's foreground group (an outside
// program the program started, say) sleeps waiting for input or for a child of
// its own, with every byte sent to it read. 1 when they do.
int e2e_wait_foreground_waiting(e2e_session* s, int timeout_ms);

#endif
