// The in-memory backend: scripted keys, a counted tone, the grid left for tests to read.
#include "console/console.h"
#include "console/memory_console.h"

#include <cstdio>
#include <cstdlib>

// Plays the part of a terminal without one: con_read_byte hands out bytes from a fixed script that
// the memory_push functions fill, while drawing stays in the shared grid, where the memory_
// readers find it by row and column from 1. Calls that would act on a real display just set a
// flag, add to a count or do nothing. All of this state is file-wide and lasts until memory_reset.
// The script's head and tail only move forward, so the bytes read still take up room: 65536 is the
// limit for everything pushed between two resets.
enum : std::size_t { SCRIPT_SIZE = 1 << 16 };

namespace {

unsigned char script[SCRIPT_SIZE];
std::size_t script_head;
std::size_t script_tail;
int tones;
bool started;
int leaves;
bool display_ok = true;
int repaints;
char outside_prompt[SCREEN_COLS + 1];

void abort_on_empty_script()
{
    std::fputs("memory console: the key script ran out\n", stderr);
    std::abort();
}

void (*exhausted_handler)() = abort_on_empty_script;

} // namespace

void memory_reset()
{
    script_head = script_tail = 0;
    tones = 0;
    started = false;
    leaves = 0;
    repaints = 0;
    outside_prompt[0] = '\0';
    display_ok = true;
    exhausted_handler = abort_on_empty_script;
    con_set_utf8(false);
    con_reset_model();
}

void memory_push_keys(const char* bytes, std::size_t count)
{
    // Bytes that find the script full are dropped without a sign.
    for (std::size_t i = 0; i < count && script_tail < SCRIPT_SIZE; ++i)
        script[script_tail++] = static_cast<unsigned char>(bytes[i]);
}

void memory_push_text(const char* text)
{
    // The terminator ends the text and is not pushed, so an extended key, which starts with 0,
    // cannot come this way.
    for (; *text; ++text)
        memory_push_key(static_cast<unsigned char>(*text));
}

void memory_push_key(int byte)
{
    if (script_tail < SCRIPT_SIZE)
        script[script_tail++] = static_cast<unsigned char>(byte);
}

void memory_push_extended(int scan_code)
{
    memory_push_key(0);
    memory_push_key(scan_code);
}

std::size_t memory_keys_left() { return script_tail - script_head; }

void memory_on_keys_exhausted(void (*handler)())
{
    // A null handler brings the default back.
    exhausted_handler = handler ? handler : abort_on_empty_script;
}

int memory_tone_count() { return tones; }

bool memory_started() { return started; }

int memory_leave_count() { return leaves; }

void memory_set_display_ok(bool ok) { display_ok = ok; }

int memory_repaint_count() { return repaints; }

const char* memory_outside_prompt() { return outside_prompt; }

char memory_char_at(int col, int row)
{
    char32_t ch = screen.cells[row - 1][col - 1].ch;
    // In byte mode the cell holds the byte itself, so one of 128 or more comes back unchanged.
    return ch < 128 || !con_utf8() ? static_cast<char>(ch) : '?';
}

std::string memory_cell_text(int col, int row)
{
    char32_t ch = screen.cells[row - 1][col - 1].ch;
    if (!con_utf8())
        return std::string(1, static_cast<char>(ch));
    char bytes[UTF8_MAX_BYTES];
    return std::string(bytes, utf8_encode(ch, bytes));
}

int memory_fg_at(int col, int row) { return screen.cells[row - 1][col - 1].fg; }

int memory_bg_at(int col, int row) { return screen.cells[row - 1][col - 1].bg; }

void memory_row_text(int row, int col, int count, char* out)
{
    // One place in count is kept for the terminator, so count must be at least 1. From column 78
    // with count 10 the row's end comes first: three characters, then the terminator.
    int n = 0;
    for (int c = col; c <= SCREEN_COLS && n < count - 1; ++c)
        out[n++] = memory_char_at(c, row);
    out[n] = '\0';
}

std::size_t memory_dump_size(bool colors)
{
    // A line is 80 cells and its '\n', 81 bytes, and with colors each of the three lines has a
    // two-byte label too. With the terminator that makes 81 * 25 + 1 = 2026 bytes, or 3 * 83 * 25
    // + 1 = 6226.
    std::size_t line = SCREEN_COLS + 1;
    return (colors ? 3 * (line + 2) : line) * SCREEN_ROWS + 1;
}

void memory_dump_screen(char* out, bool colors)
{
    static const char hex[] = "0123456789abcdef";
    std::size_t n = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (colors) {
            out[n++] = 't';
            out[n++] = ':';
        }
        for (int col = 1; col <= SCREEN_COLS; ++col) {
            char32_t ch = screen.cells[row - 1][col - 1].ch;
            // Exactly one byte a cell in either mode, which memory_dump_size counts on.
            out[n++] = (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '?';
        }
        out[n++] = '\n';
        if (!colors)
            continue;
        out[n++] = 'f';
        out[n++] = ':';
        for (int col = 1; col <= SCREEN_COLS; ++col)
            out[n++] = hex[screen.cells[row - 1][col - 1].fg & 15];
        out[n++] = '\n';
        out[n++] = 'b';
        out[n++] = ':';
        for (int col = 1; col <= SCREEN_COLS; ++col)
            out[n++] = hex[screen.cells[row - 1][col - 1].bg & 7];
        out[n++] = '\n';
    }
    out[n] = '\0';
}

bool con_display_ok() { return display_ok; }

const char* con_display_problem() { return display_ok ? nullptr : "the display was refused"; }

void con_start() { started = true; }

void con_stop() { started = false; }

void con_exit_failure()
{
    con_stop();
    std::exit(1);
}

int con_read_byte()
{
    // A loop, since the handler may push more keys and return; one that returns without pushing
    // any is called again. A handler that throws leaves the script as it was.
    while (script_head == script_tail)
        exhausted_handler();
    return script[script_head++];
}

void con_drop_rest_of_character(int first_byte)
{
    char bytes[UTF8_MAX_BYTES] = {static_cast<char>(first_byte)};
    std::size_t n = 1;
    // Goes on while the bytes so far are a sequence still unfinished. After 0xE2, the bytes 0x82
    // and 0xAC are taken and the length becomes 3, which ends it; an ASCII first byte takes
    // nothing. An empty script ends it too, without calling the handler.
    while (n < sizeof bytes && script_head < script_tail &&
           utf8_sequence_length({bytes, n}) == 0) {
        bytes[n++] = static_cast<char>(script[script_head]);
        if (utf8_sequence_length({bytes, n}) < 0)
            return; // no part of the character: a key of its own
        ++script_head;
    }
}

void con_tone(int, int) { ++tones; }

void con_leave() { ++leaves; }

void con_return() {}

void con_outside_killed() {}

// The outside program's screen is the terminal's own: the grid is not drawn on.
int con_prompt_outside(const char* text)
{
    // Cut to 80 bytes if longer, and kept after the key is read, until the next prompt or reset.
    std::snprintf(outside_prompt, sizeof outside_prompt, "%s", text);
    return con_read_raw_key();
}

void con_repaint() { ++repaints; }

void con_suspend() {}

int con_pending_signal() { return 0; }

void con_end_by_signal() {}
