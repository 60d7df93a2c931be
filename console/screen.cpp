// The screen model: every drawing verb lands here, in the grid of cells.
#include "console/console.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

constinit screen_state screen{};

namespace {

bool utf8_mode;
// The bytes of a character still to be completed, in UTF-8 mode.
char unfinished[UTF8_MAX_BYTES];
std::size_t unfinished_count;
const char32_t replacement_char = 0xfffd;

const unsigned char start_fg = 7;
const unsigned char start_bg = 0;

// A whole row of blank cells for each colour pair, made when first filled with
// and copied into the rows filled.
constinit screen_cell blank_rows[16][8][SCREEN_COLS]{};
bool blank_row_made[16][8];

[[gnu::noinline]] void make_blank_row(screen_cell* row)
{
    std::fill(row, row + SCREEN_COLS, screen_cell{' ', screen.fg, screen.bg});
}

const screen_cell* blank_row()
{
    screen_cell* row = blank_rows[screen.fg & 15][screen.bg & 7];
    bool& made = blank_row_made[screen.fg & 15][screen.bg & 7];
    if (!made) {
        make_blank_row(row);
        made = true;
    }
    return row;
}

void fill(int row, int from_col, int to_col, const screen_cell* blank)
{
    if (from_col <= to_col)
        std::copy_n(blank, to_col - from_col + 1, screen.cells[row - 1] + from_col - 1);
    screen.row_drawn[row - 1] = true;
}

// The window never scrolls: past its last row the cursor stays on that row.
void next_row()
{
    if (screen.cursor_row < screen.win_bottom)
        ++screen.cursor_row;
}

void put_cell(char32_t ch)
{
    if (ch == '\n') {
        next_row();
        return;
    }
    if (ch == '\r') {
        screen.cursor_col = screen.win_left;
        return;
    }
    screen.cells[screen.cursor_row - 1][screen.cursor_col - 1] = screen_cell{ch, screen.fg, screen.bg};
    screen.row_drawn[screen.cursor_row - 1] = true;
    if (screen.cursor_col < screen.win_right) {
        ++screen.cursor_col;
    } else {
        screen.cursor_col = screen.win_left;
        next_row();
    }
}

// Each byte of an unfinished character is a character of its own, as the core counts it.
void show_unfinished()
{
    for (std::size_t i = 0; i < unfinished_count; ++i)
        put_cell(replacement_char);
    unfinished_count = 0;
}

// A character that is its own cell in either mode, and only moves the cursor on.
bool plain_ascii(char c) { return c >= 0x20 && c < 0x7f; }

// Plain characters of text straight into the cursor's row, short of the window's
// last column (where the cursor wraps); returns where they end.
const char* put_plain_run(const char* text)
{
    screen_cell* cells = screen.cells[screen.cursor_row - 1];
    const int right = screen.win_right;
    int col = screen.cursor_col;
    if constexpr (std::endian::native == std::endian::little) {
        // A cell as one word, its character in the low bytes: each made with one OR.
        const auto colored = std::bit_cast<std::uint64_t>(screen_cell{0, screen.fg, screen.bg});
        for (; col < right && plain_ascii(*text); ++col, ++text)
            cells[col - 1] = std::bit_cast<screen_cell>(colored | static_cast<unsigned char>(*text));
    }
    for (; col < right && plain_ascii(*text); ++col, ++text)
        cells[col - 1] = screen_cell{static_cast<unsigned char>(*text), screen.fg, screen.bg};
    if (col != screen.cursor_col) {
        screen.cursor_col = col;
        screen.row_drawn[screen.cursor_row - 1] = true;
    }
    return text;
}

} // namespace

void con_reset_model()
{
    unfinished_count = 0;
    for (auto& row : screen.cells)
        for (auto& cell : row)
            cell = screen_cell{' ', start_fg, start_bg};
    for (bool& drawn : screen.row_drawn)
        drawn = true;
    screen.win_left = 1;
    screen.win_top = 1;
    screen.win_right = SCREEN_COLS;
    screen.win_bottom = SCREEN_ROWS;
    screen.cursor_col = 1;
    screen.cursor_row = 1;
    screen.fg = start_fg;
    screen.bg = start_bg;
    screen.border = 0;
    screen.text_mode = TEXT_MODE_C80;
}

void con_set_fg(int color) { screen.fg = static_cast<unsigned char>(color & 15); }

void con_set_bg(int color) { screen.bg = static_cast<unsigned char>(color & 7); }

void con_low_intensity() { screen.fg = static_cast<unsigned char>(screen.fg & 7); }

void con_set_window(int left, int top, int right, int bottom)
{
    show_unfinished();
    if (left < 1 || top < 1 || right > SCREEN_COLS || bottom > SCREEN_ROWS || left > right ||
        top > bottom)
        return;
    screen.win_left = left;
    screen.win_top = top;
    screen.win_right = right;
    screen.win_bottom = bottom;
    screen.cursor_col = left;
    screen.cursor_row = top;
}

void con_clear_window()
{
    show_unfinished();
    const screen_cell* blank = blank_row(); // one colour pair for the whole window
    for (int row = screen.win_top; row <= screen.win_bottom; ++row)
        fill(row, screen.win_left, screen.win_right, blank);
    screen.cursor_col = screen.win_left;
    screen.cursor_row = screen.win_top;
}

void con_clear_eol()
{
    show_unfinished();
    fill(screen.cursor_row, screen.cursor_col, screen.win_right, blank_row());
}

void con_goto(int col, int row)
{
    show_unfinished();
    int abs_col = screen.win_left + col - 1;
    int abs_row = screen.win_top + row - 1;
    if (col < 1 || row < 1 || abs_col > screen.win_right || abs_row > screen.win_bottom)
        return;
    screen.cursor_col = abs_col;
    screen.cursor_row = abs_row;
}

int con_cursor_col() { return screen.cursor_col - screen.win_left + 1; }

int con_cursor_row() { return screen.cursor_row - screen.win_top + 1; }

void con_put_char(char c)
{
    // A byte of its own, or an ASCII character with no other bytes before it.
    if (!utf8_mode || (unfinished_count == 0 && static_cast<unsigned char>(c) < 0x80)) {
        put_cell(static_cast<unsigned char>(c));
        return;
    }
    unfinished[unfinished_count++] = c;
    while (unfinished_count > 0) {
        std::string_view bytes(unfinished, unfinished_count);
        int n = utf8_sequence_length(bytes);
        if (n == 0)
            return; // more bytes to come
        std::size_t used = n > 0 ? static_cast<std::size_t>(n) : 1;
        put_cell(n > 0 ? utf8_code_point(bytes.substr(0, used)) : replacement_char);
        unfinished_count -= used;
        std::memmove(unfinished, unfinished + used, unfinished_count);
    }
}

void con_put_text(const char* text)
{
    while (*text) {
        const char* rest = unfinished_count == 0 ? put_plain_run(text) : text;
        if (rest == text)
            con_put_char(*text++);
        else
            text = rest;
    }
    show_unfinished();
}

void con_printf(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    con_put_text(buffer);
}

void con_set_utf8(bool on)
{
    show_unfinished();
    utf8_mode = on;
}

bool con_utf8() { return utf8_mode; }

text_encoding con_encoding() { return utf8_mode ? text_encoding::utf8 : text_encoding::bytes; }

int con_text_mode() { return screen.text_mode; }

void con_set_text_mode(int mode)
{
    screen.text_mode = mode;
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
}

unsigned char con_normal_attr() { return static_cast<unsigned char>(start_bg << 4 | start_fg); }

int con_border() { return screen.border; }

void con_set_border(int color) { screen.border = static_cast<unsigned char>(color & 15); }
