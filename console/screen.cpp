// The screen model: every drawing verb lands here, in the grid of cells.
#include "console/console.h"
#include "console/screen_model.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

[[gnu::hot]] const screen_cell* blank_row()
{
    screen_cell* row = blank_rows[screen.fg & 15][screen.bg & 7];
    bool& made = blank_row_made[screen.fg & 15][screen.bg & 7];
    if (!made) {
        make_blank_row(row);
        made = true;
    }
    return row;
}

// For each row, the colour pair (as pair_key gives it) its cells are all blanks
// of, when it is known to be so since it was filled whole; 0 when not known.
unsigned char blank_row_pair[SCREEN_ROWS];

unsigned char pair_key(unsigned char fg, unsigned char bg)
{
    return static_cast<unsigned char>(1 + (fg & 15) + 16 * (bg & 7));
}

// A cell of the row is drawn on: it may differ from what the backend shows, and
// it is no longer known to be blank.
[[gnu::hot]] void mark_drawn(int row)
{
    screen.row_drawn[row - 1] = true;
    blank_row_pair[row - 1] = 0;
}

bool same_cell(const screen_cell& a, const screen_cell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Cells from col to to_col (from 1) of the row are about to become cell: where
// the cells the same as the last one start, as far as is known, moves with them.
[[gnu::hot]] void note_same_as_last(int row, int col, int to_col, const screen_cell& cell)
{
    unsigned char& from = screen.same_as_last_from[row - 1];
    const screen_cell& last = screen.cells[row - 1][SCREEN_COLS - 1];
    if (to_col == SCREEN_COLS)
        from = static_cast<unsigned char>(same_cell(cell, last) && from < col - 1 ? from : col - 1);
    else if (to_col > from && !same_cell(cell, last))
        from = static_cast<unsigned char>(to_col);
}

[[gnu::hot]] void fill(int row, int from_col, int to_col, const screen_cell* blank)
{
    const unsigned char pair = pair_key(screen.fg, screen.bg);
    if (from_col > to_col || blank_row_pair[row - 1] == pair)
        return;
    screen_cell* cells = screen.cells[row - 1] + from_col - 1;
    const auto bytes = static_cast<std::size_t>(to_col - from_col + 1) * sizeof *cells;
    // Blanks over the same blanks leave the row unmarked: the update need not compare it.
    if (std::memcmp(cells, blank, bytes) != 0) {
        note_same_as_last(row, from_col, to_col, *blank);
        std::memcpy(cells, blank, bytes);
        mark_drawn(row);
    }
    if (from_col == 1 && to_col == SCREEN_COLS)
        blank_row_pair[row - 1] = pair;
}

// The window never scrolls: past its last row the cursor stays on that row.
void next_row()
{
    if (screen.cursor_row < screen.win_bottom)
        ++screen.cursor_row;
}

[[gnu::hot]] void put_cell(char32_t ch)
{
    if (ch == '\n') {
        next_row();
        return;
    }
    if (ch == '\r') {
        screen.cursor_col = screen.win_left;
        return;
    }
    const screen_cell cell{ch, screen.fg, screen.bg};
    note_same_as_last(screen.cursor_row, screen.cursor_col, screen.cursor_col, cell);
    screen.cells[screen.cursor_row - 1][screen.cursor_col - 1] = cell;
    mark_drawn(screen.cursor_row);
    if (screen.cursor_col < screen.win_right) {
        ++screen.cursor_col;
    } else {
        screen.cursor_col = screen.win_left;
        next_row();
    }
}

// Each byte of an unfinished character is a character of its own, as the core counts it.
[[gnu::hot]] void show_unfinished()
{
    for (std::size_t i = 0; i < unfinished_count; ++i)
        put_cell(replacement_char);
    unfinished_count = 0;
}

// A character that is its own cell in either mode, and only moves the cursor on.
bool plain_ascii(char c) { return c >= 0x20 && c < 0x7f; }

// Whether all eight bytes of word are plain: a byte past 0x7e sets its high bit
// in word or in word plus one, a byte under 0x20 leaves it clear in word plus 0x60.
bool plain_word(std::uint64_t word)
{
    const std::uint64_t ones = 0x0101010101010101, highs = ones * 0x80;
    return ((word | (word + ones) | ~(word + ones * 0x60)) & highs) == 0;
}

#if defined(__SSE2__)
// Eight plain bytes as eight cells: each byte widened to a character, its colours' bits beside it.
void put_eight(screen_cell* cells, std::uint64_t word, __m128i colors)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(word)), zero);
    auto* to = reinterpret_cast<__m128i*>(cells);
    _mm_storeu_si128(to, _mm_or_si128(_mm_unpacklo_epi16(wide, zero), colors));
    _mm_storeu_si128(to + 1, _mm_or_si128(_mm_unpackhi_epi16(wide, zero), colors));
}
#endif

// Plain characters of text into cells, as many as there are short of room: the
// plain route, a cell at a time.
std::size_t put_plain_cells(screen_cell* cells, const char* text, std::size_t room)
{
    std::size_t n = 0;
    for (; n < room && plain_ascii(text[n]); ++n)
        cells[n] = screen_cell{static_cast<unsigned char>(text[n]), screen.fg, screen.bg};
    return n;
}

// The same, each cell made as one word, and eight at once where SSE2 is there to do it.
[[gnu::hot]] std::size_t put_plain_cells_fast(screen_cell* cells, const char* text, std::size_t room)
{
    if constexpr (std::endian::native != std::endian::little)
        return put_plain_cells(cells, text, room);
    // A cell as one word, its character in the low bytes: each made with one OR.
    const auto colored = std::bit_cast<std::uint32_t>(screen_cell{0, screen.fg, screen.bg});
    std::size_t n = 0;
#if defined(__SSE2__)
    // Eight bytes known to be there and all plain make eight cells at once.
    const std::size_t length = strnlen(text, room);
    const __m128i pair = _mm_set1_epi32(static_cast<int>(colored));
    for (std::uint64_t word; n + 8 <= length; n += 8) {
        std::memcpy(&word, text + n, sizeof word);
        if (!plain_word(word))
            break;
        put_eight(cells + n, word, pair);
    }
    // After eights all plain, the last few as one more word that ends where the
    // text's known bytes do.
    if (n < length && n + 8 > length && length >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text + length - 8, sizeof word);
        if (plain_word(word)) {
            put_eight(cells + length - 8, word, pair);
            n = length;
        }
    }
#endif
    for (; n < room && plain_ascii(text[n]); ++n)
        cells[n] = std::bit_cast<screen_cell>(colored | static_cast<unsigned char>(text[n]));
    return n;
}

// The route runs of plain text take: con_set_fast_puts.
bool fast_puts = true;

// Plain characters of text straight into the cursor's row, short of the window's
// last column (where the cursor wraps); returns where they end.
[[gnu::hot]] const char* put_plain_run(const char* text)
{
    screen_cell* cells = screen.cells[screen.cursor_row - 1] + screen.cursor_col - 1;
    const auto room = static_cast<std::size_t>(screen.win_right - screen.cursor_col);
    const std::size_t n = fast_puts ? put_plain_cells_fast(cells, text, room) : put_plain_cells(cells, text, room);
    if (n != 0) {
        // Never the row's last cell (short of the window's last column): only the known start moves.
        unsigned char& from = screen.same_as_last_from[screen.cursor_row - 1];
        const int end = screen.cursor_col - 1 + static_cast<int>(n);
        if (end > from)
            from = static_cast<unsigned char>(end);
        screen.cursor_col += static_cast<int>(n);
        mark_drawn(screen.cursor_row);
    }
    return text + n;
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
    for (unsigned char& pair : blank_row_pair)
        pair = pair_key(start_fg, start_bg);
    for (unsigned char& from : screen.same_as_last_from)
        from = 0;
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

[[gnu::hot]] void con_set_fg(int color) { screen.fg = static_cast<unsigned char>(color & 15); }

[[gnu::hot]] void con_set_bg(int color) { screen.bg = static_cast<unsigned char>(color & 7); }

void con_low_intensity() { screen.fg = static_cast<unsigned char>(screen.fg & 7); }

[[gnu::hot]] void con_set_window(int left, int top, int right, int bottom)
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

[[gnu::hot]] void con_clear_window()
{
    show_unfinished();
    const screen_cell* blank = blank_row(); // one colour pair for the whole window
    for (int row = screen.win_top; row <= screen.win_bottom; ++row)
        fill(row, screen.win_left, screen.win_right, blank);
    screen.cursor_col = screen.win_left;
    screen.cursor_row = screen.win_top;
}

[[gnu::hot]] void con_clear_eol()
{
    show_unfinished();
    fill(screen.cursor_row, screen.cursor_col, screen.win_right, blank_row());
}

[[gnu::hot]] void con_goto(int col, int row)
{
    if (unfinished_count != 0)
        show_unfinished();
    int abs_col = screen.win_left + col - 1;
    int abs_row = screen.win_top + row - 1;
    if (col < 1 || row < 1 || abs_col > screen.win_right || abs_row > screen.win_bottom)
        return;
    screen.cursor_col = abs_col;
    screen.cursor_row = abs_row;
}

[[gnu::hot]] int con_cursor_col() { return screen.cursor_col - screen.win_left + 1; }

[[gnu::hot]] int con_cursor_row() { return screen.cursor_row - screen.win_top + 1; }

[[gnu::hot]] void con_put_char(char c)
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

[[gnu::hot]] void con_put_text(const char* text)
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

namespace {

// Whether the cursor's row of the window already shows a row con_put_row would draw:
// blanks, the text of plain characters from the column at, blanks to the window's
// right, all in the current colours. False also where the text is not all plain
// or would reach the window's last column (there the cursor wraps).
[[gnu::hot]] bool row_shows(int at, const char* text)
{
    const screen_cell* cells = screen.cells[screen.cursor_row - 1];
    const auto word = [](screen_cell cell) { return std::bit_cast<std::uint32_t>(cell); };
    const std::uint32_t blank = word(screen_cell{' ', screen.fg, screen.bg});
    int col = screen.win_left;
    for (; col < at; ++col)
        if (word(cells[col - 1]) != blank)
            return false;
    for (; *text; ++text, ++col)
        if (col >= screen.win_right || !plain_ascii(*text) ||
            word(cells[col - 1]) != (blank & ~0xffu) + static_cast<unsigned char>(*text))
            return false;
    const int text_end = col;
    for (; col <= screen.win_right; ++col)
        if (word(cells[col - 1]) != blank)
            return false;
    screen.cursor_col = text_end;
    return true;
}

} // namespace

[[gnu::hot]] void con_put_row(int col, int row, const char* text)
{
    con_goto(1, row);
    const int at = screen.win_left + col - 1;
    if (fast_puts && con_cursor_row() == row && col >= 1 && at <= screen.win_right && row_shows(at, text))
        return;
    con_clear_eol();
    con_goto(col, row);
    con_put_text(text);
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

[[gnu::hot]] bool con_utf8() { return utf8_mode; }

[[gnu::hot]] text_encoding con_encoding() { return utf8_mode ? text_encoding::utf8 : text_encoding::bytes; }

int con_text_mode() { return screen.text_mode; }

void con_set_text_mode(int mode)
{
    screen.text_mode = mode;
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
}

unsigned char con_normal_attr() { return static_cast<unsigned char>(start_bg << 4 | start_fg); }

int con_border() { return screen.border; }

[[gnu::hot]] void con_set_border(int color) { screen.border = static_cast<unsigned char>(color & 15); }

void con_set_fast_puts(bool on) { fast_puts = on; }

bool con_fast_puts() { return fast_puts; }

namespace {

char fault[120];

const char* fault_at(const char* what, int row, int col)
{
    std::snprintf(fault, sizeof fault, "%s (row %d, column %d)", what, row, col);
    return fault;
}

} // namespace

const char* con_model_fault(const screen_cell (*shown)[SCREEN_COLS])
{
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg)
            for (int col = 0; blank_row_made[fg][bg] && col < SCREEN_COLS; ++col)
                if (!same_cell(blank_rows[fg][bg][col], screen_cell{' ', static_cast<unsigned char>(fg),
                                                                     static_cast<unsigned char>(bg)}))
                {
                    std::snprintf(fault, sizeof fault, "the blank row of colours %d on %d is not all their blanks", fg, bg);
                    return fault;
                }
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        const screen_cell* row = screen.cells[r];
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (row[col].unused != 0)
                return fault_at("a cell is not one word of a character and its colours", r + 1, col + 1);
        const int from = screen.same_as_last_from[r];
        if (from >= SCREEN_COLS)
            return fault_at("same_as_last_from is past the row", r + 1, from + 1);
        for (int col = from; col < SCREEN_COLS; ++col)
            if (!same_cell(row[col], row[SCREEN_COLS - 1]))
                return fault_at("same_as_last_from starts before a cell unlike the last", r + 1, col + 1);
        if (const unsigned char pair = blank_row_pair[r]; pair != 0) {
            const screen_cell blank{' ', static_cast<unsigned char>((pair - 1) & 15),
                                    static_cast<unsigned char>((pair - 1) >> 4)};
            for (int col = 0; col < SCREEN_COLS; ++col)
                if (pair > pair_key(15, 7) || !same_cell(row[col], blank))
                    return fault_at("a row known to be blanks of one colour pair is not", r + 1, col + 1);
        }
        if (shown && !screen.row_drawn[r] && std::memcmp(row, shown[r], sizeof screen.cells[r]) != 0)
            return fault_at("a row not marked drawn differs from what was shown", r + 1, 1);
    }
    return nullptr;
}
