// The console: one 80x25 grid of coloured character cells with a current
// window, cursor and colour pair, plus the keyboard, the tone and the border.
// Drawing changes only the grid; a backend (chosen at link time) shows the
// grid and delivers keys.
#ifndef TALLYMAR_CONSOLE_CONSOLE_H
#define TALLYMAR_CONSOLE_CONSOLE_H

#include <cstdint>

#include "core/text/utf8_text.h"

enum : int { SCREEN_COLS = 80, SCREEN_ROWS = 25, TEXT_MODE_C80 = 3 };
// The rows from 1 the screen gives to the status lines at its foot, and the
// last row the items of a menu are spread over.
enum : int { COMMAND_ROW = SCREEN_ROWS - 1, MESSAGE_ROW = SCREEN_ROWS, LAST_MENU_ROW = 19 };

// In byte mode ch is the byte put; in UTF-8 mode it is a Unicode code point, one
// character a cell, U+FFFD for each byte of no valid sequence.
// One 4-byte word, so that a row is five cache lines: whole cells and rows compare as bytes.
struct screen_cell {
    char32_t ch : 21 = 0; // up to U+10FFFF
    unsigned fg : 4 = 0;  // 0-15
    unsigned bg : 3 = 0;  // 0-7
    // Always 0 (as every cell is made with ch, fg and bg alone).
    unsigned unused : 4 = 0;

    screen_cell() = default;
    constexpr screen_cell(char32_t c, unsigned f, unsigned b) : ch(c & 0x1fffff), fg(f & 15), bg(b & 7) {}
};
static_assert(sizeof(screen_cell) == 4);

struct screen_state {
    screen_cell cells[SCREEN_ROWS][SCREEN_COLS];
    // Rows drawn on since the backend last compared them with what it shows: it
    // clears them then, and sets them all when it must show the whole grid again.
    bool row_drawn[SCREEN_ROWS];
    // For each row, a column from 0 where every cell on to the row's end is the
    // same as its last cell: where a search for the row's blank tail can start.
    unsigned char same_as_last_from[SCREEN_ROWS];
    int win_left, win_top, win_right, win_bottom; // absolute, from 1
    int cursor_col, cursor_row;                   // absolute, from 1
    unsigned char fg, bg;
    unsigned char border;
    int text_mode;
};

// The grid as it stands; backends and tests read it, drawing goes through the verbs.
extern screen_state screen;

// Puts the grid back to its power-on state: blank, light grey on black, whole-screen window.
void con_reset_model();

void con_set_fg(int color);
void con_set_bg(int color); // only the low three bits count
void con_low_intensity();   // clears the foreground's intensity bit
void con_set_window(int left, int top, int right, int bottom); // ignored unless it fits the screen
void con_clear_window();
void con_clear_eol();
void con_goto(int col, int row); // window-relative; ignored outside the window
int con_cursor_col();            // window-relative
int con_cursor_row();
// In UTF-8 mode a character's bytes come one call each and it lands in its cell
// with its last byte; a byte that cannot continue it shows the bytes so far as
// U+FFFD each. A text's unfinished last character shows so when the text ends,
// and so does one left unfinished by con_put_char when the cursor is moved.
void con_put_char(char c);
void con_put_text(const char* text);
// The window's row drawn whole in the current colours: blanks, then text from col
// (window-relative), then blanks to the window's right; the cursor after the text.
// A row that already shows just that is left unmarked, so the update need not compare it.
void con_put_row(int col, int row, const char* text);
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Off at start: every byte is a cell of its own. The terminal backend turns it
// on when the locale's character set is UTF-8; con_reset_model leaves it alone.
void con_set_utf8(bool on);
bool con_utf8();
// How texts are counted on this screen: bytes, or UTF-8 characters.
text_encoding con_encoding();
int con_text_mode();
void con_set_text_mode(int mode); // also resets the window to the whole screen
unsigned char con_normal_attr();  // start-up colours: background in bits 4-6, foreground in 0-3
int con_border();
void con_set_border(int color);

// Backend services.

// True when the display can show the 80x25 colour screen; says nothing to the user.
// The terminal's description is read here once, for the whole run. A terminal
// too small is no refusal: the screen waits for it to be made larger.
bool con_display_ok();
// Why the display was refused, in a few plain words, every cause that applies
// ("TERM is not set; standard input is not a terminal"...); nullptr when it was not.
const char* con_display_problem();
// Takes over the display (and keyboard) for the run.
void con_start();
// Shows the grid and hands the display back as it was found.
void con_stop();
// con_stop, then the program ends with status 1: the one way out when it cannot go on.
[[noreturn]] void con_exit_failure();
// Next keyboard byte, DOS style: an extended key is 0 then its PC scan code.
// Shows the grid first, sending only the cells that changed. The terminal's
// suspend key (Ctrl-Z) and a SIGTSTP suspend the program meanwhile (con_suspend).
int con_read_byte();
// Next whole key read straight from the keyboard: an extended key is 0 then its scan code, consumed together.
inline int con_read_raw_key()
{
    int byte = con_read_byte();
    if (byte == 0)
        con_read_byte(); // the scan code belongs to the same key
    return byte;
}
// After the first byte of a UTF-8 character typed as a key: the rest of its
// bytes, taken without waiting, so that the character counts as one key.
void con_drop_rest_of_character(int first_byte);
// A tone of the given pitch and length (the terminal bell).
void con_tone(int hertz, int milliseconds);
// Leaves the display to an outside program, and takes it back with a full repaint.
// The outside program has the terminal's own screen as the user left it, in the
// terminal's own colours; what it wrote stays there, on lines of their own.
void con_leave();
// With a signal that ends the program pending, the display stays left: the
// program's end keeps the outside program's lines and the cursor under them.
void con_return();
// While the display is left: text at the start of the line under what the
// outside program wrote, in the terminal's own colours; returns the key pressed
// then (its first byte: Ctrl-C is 3, not a signal), with the cursor on the line
// under the text. A backquote writes the text again, the terminal's modes reset
// first, and the suspend key suspends; either way the wait goes on.
int con_prompt_outside(const char* text);
// The outside program was killed, so the terminal may still show a screen of its
// own: the end by a signal switches back to the user's screen.
void con_outside_killed();
// The next show of the grid sends every cell, over whatever else the terminal
// shows now, after resetting the modes a stray write can change.
void con_repaint();
// Suspends the program as a shell's job: the display handed back, the job
// stopped, and once it is continued the display taken again and repainted at
// once. While the display is left to an outside program only the job stops.
void con_suspend();
// The signal that ends the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) once one came,
// else 0; the key wait acts on it by itself, other waits may ask.
int con_pending_signal();
// Ends the program by the pending signal, the terminal handed back first; returns when none is pending.
void con_end_by_signal();

#endif
