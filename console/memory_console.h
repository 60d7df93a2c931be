// The in-memory backend, for tests: keys come from a script, the screen is
// read back from the grid.
#ifndef TALLYMAR_CONSOLE_MEMORY_CONSOLE_H
#define TALLYMAR_CONSOLE_MEMORY_CONSOLE_H

#include <cstddef>
#include <string>

// Empties the key script, the tone count and the grid; the display is accepted
// and the console is back in byte mode.
void memory_reset();
// Appends bytes to the key script (an extended key is "\0" and its scan code).
void memory_push_keys(const char* bytes, std::size_t count);
void memory_push_text(const char* text); // every byte of a terminated text
void memory_push_key(int byte);
void memory_push_extended(int scan_code);
std::size_t memory_keys_left();
// Called when a key is wanted and the script is empty; the default aborts
// with a message. A test may throw from here to stop the session.
void memory_on_keys_exhausted(void (*handler)());
int memory_tone_count();
bool memory_started(); // between con_start and con_stop
int memory_leave_count(); // times the display was handed to an outside program
void memory_set_display_ok(bool ok);
int memory_repaint_count(); // times a whole repaint of the display was asked for
// The text the latest prompt showed on the outside program's screen; empty when none did.
const char* memory_outside_prompt();

// Reading the grid as a user sees it.
// The cell's character; in UTF-8 mode '?' for any that is not ASCII.
char memory_char_at(int col, int row); // absolute, from 1
// The cell's character as the bytes a user's terminal would show: its UTF-8
// form in UTF-8 mode, the byte itself in byte mode.
std::string memory_cell_text(int col, int row);
int memory_fg_at(int col, int row);
int memory_bg_at(int col, int row);
// Characters of one row from a column, as many as fit in count (terminated).
void memory_row_text(int row, int col, int count, char* out);
// The whole screen as 25 lines of 80 characters, each followed by '\n'.
// With colors, each line is followed by a second line of colour codes, one
// hexadecimal foreground digit and one background digit per cell, in two
// lines ("f:" and "b:"). out must hold memory_dump_size(colors) bytes.
std::size_t memory_dump_size(bool colors);
void memory_dump_screen(char* out, bool colors);

#endif
