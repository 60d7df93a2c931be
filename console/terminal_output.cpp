// The terminal's output: terminal strings gathered in one buffer and sent with
// one write; an update sends only the cells that differ from what the terminal shows.
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <curses.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <term.h>
#include <unistd.h>

#include "console/ansi_move.h"
#include "console/console.h"
#include "console/terminal_state.h"
#include "core/text/utf8_text.h"

namespace tty {

constinit output_state output{};

namespace {

// PC colour numbers 0-7 as the terminal's: blue and red, cyan and brown swap places.
const short terminal_colors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Curses sends the strings it starts the terminal with, and keypad mode's, when
// keypad mode is turned on: then, not while the first screen is being made, so
// that the terminal gets them and that screen together.
[[gnu::cold]] void turn_keypad_on()
{
    output.keypad_on = true;
    keypad(stdscr, TRUE);
}

} // namespace

[[gnu::hot]] void send_output()
{
    if (!output.keypad_on) [[unlikely]]
        turn_keypad_on();
    size_t sent = 0;
    while (sent < output.used) {
        ssize_t n = write(STDOUT_FILENO, output.bytes + sent, output.used - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    output.used = 0;
}

[[gnu::hot]] int put_output_byte(int ch)
{
    if (output.used == OUTPUT_SIZE)
        send_output();
    output.bytes[output.used++] = static_cast<char>(ch);
    return ch;
}

namespace {

void put_output_bytes(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        put_output_byte(static_cast<unsigned char>(bytes[i]));
}

} // namespace

bool usable(const char* cap) { return cap && cap != reinterpret_cast<const char*>(-1) && *cap; }

void put_cap(const char* cap)
{
    if (usable(cap))
        tputs(cap, 1, put_output_byte);
}

void put_text(const char* text)
{
    for (; *text; ++text)
        put_output_byte(static_cast<unsigned char>(*text));
}

// Plain text in the terminal's own colours; what the terminal showed after it is unknown.
void reset_attributes()
{
    put_cap(exit_attribute_mode);
    put_cap(orig_pair);
    output.attr_fg = output.attr_bg = -1;
    output.attr_bold = false;
}

namespace {

// The description's string, or where it has none the ANSI form.
void put_cap_or_ansi(const char* cap, const char* ansi)
{
    if (usable(cap))
        put_cap(cap);
    else
        put_text(ansi);
}

// True when the description's string sends these bytes among its own.
bool cap_sends(const char* cap, const char* bytes) { return usable(cap) && std::strstr(cap, bytes); }

} // namespace

// What a stray write may have changed, as at start, by the description's own
// strings where it has them and the ANSI forms where it has not: the terminal's
// alternate character set where it keeps one, ASCII into G0 and G0 in use,
// insert mode off, autowrap on, and the keypad and cursor-key modes. The cursor stays.
void reset_modes(bool keypad_on)
{
    put_cap(ena_acs);
    put_cap(exit_alt_charset_mode);
    if (!cap_sends(ena_acs, "\033(B") && !cap_sends(exit_alt_charset_mode, "\033(B"))
        put_text("\033(B");
    if (!cap_sends(exit_alt_charset_mode, "\017"))
        put_text("\017");
    put_cap_or_ansi(exit_insert_mode, "\033[4l");
    if (auto_right_margin)
        put_cap_or_ansi(enter_am_mode, "\033[?7h");
    // Without the description's strings the keys it names are the normal mode's.
    put_cap_or_ansi(keypad_on ? keypad_xmit : keypad_local, "\033[?1l\033>");
}

// The scroll region the whole terminal; the cursor goes home.
void reset_scroll_region()
{
    if (usable(change_scroll_region))
        put_cap(tiparm(change_scroll_region, 0, size.height - 1));
    else
        put_text("\033[r");
}

// Origin mode off (no description names it) and the scroll region the whole terminal.
void reset_margins()
{
    put_text("\033[?6l");
    reset_scroll_region();
}

namespace {

// Terminal strings worked out once: each string an update sends, with its
// parameters, made with tiparm and sent through tputs the first time, its bytes
// kept for every later time. One with padding to time, or too long, goes through
// tputs every time.

struct kept_string {
    enum class state : unsigned char { unmade, kept, live };
    state how;
    unsigned char length;
    char bytes[14];
};

kept_string kept_moves[SCREEN_ROWS][SCREEN_COLS];
kept_string kept_columns[SCREEN_COLS];
kept_string kept_rows[SCREEN_ROWS];
kept_string kept_foregrounds[16];
kept_string kept_backgrounds[8];
kept_string kept_plain, kept_bold, kept_clear_line;

char captured[sizeof kept_string::bytes];
size_t captured_count;

int capture_byte(int ch)
{
    if (captured_count < sizeof captured)
        captured[captured_count] = static_cast<char>(ch);
    ++captured_count;
    return ch;
}

[[gnu::cold]] void keep(kept_string& kept, const char* cap)
{
    kept.how = kept_string::state::live;
    if (usable(cap) && std::strstr(cap, "$<"))
        return;
    captured_count = 0;
    if (usable(cap))
        tputs(cap, 1, capture_byte);
    if (captured_count > sizeof captured)
        return;
    std::memcpy(kept.bytes, captured, captured_count);
    kept.length = static_cast<unsigned char>(captured_count);
    kept.how = kept_string::state::kept;
}

// Whether the terminal's move is in the ANSI form (console/ansi_move.h), known by its exact string.
bool ansi_move(const char* cap, const char* form) { return usable(cap) && std::strcmp(cap, form) == 0; }

// A move in the ANSI form, its bytes made from the digits.
void send_ansi_move(int first, int second, char final)
{
    if (OUTPUT_SIZE - output.used < ANSI_MOVE_MAX)
        send_output();
    char* end = put_ansi_move(output.bytes + output.used, first, second, final);
    output.used = static_cast<std::size_t>(end - output.bytes);
}

// A string not kept yet, or never to be: made, and kept where it can be.
template <typename Make> [[gnu::cold, gnu::noinline]] void put_unkept(kept_string& kept, Make make)
{
    if (kept.how == kept_string::state::unmade)
        keep(kept, make());
    if (kept.how == kept_string::state::live)
        put_cap(make());
    else
        put_output_bytes(kept.bytes, kept.length);
}

// The string make gives (a terminal string with its parameters), as tputs sends it.
template <typename Make> void put_kept(kept_string& kept, Make make)
{
    if (kept.how != kept_string::state::kept) {
        put_unkept(kept, make);
        return;
    }
    // All the room copied at once, the bytes past the string's end overwritten next.
    if (output.used + sizeof kept.bytes > OUTPUT_SIZE)
        send_output();
    std::memcpy(output.bytes + output.used, kept.bytes, sizeof kept.bytes);
    output.used += kept.length;
}
[[gnu::noinline, gnu::hot]] void set_colors(bool bold, int want_fg, int want_bg)
{
    if (output.attr_bold && !bold) {
        put_kept(kept_plain, [] { return exit_attribute_mode; });
        output.attr_fg = output.attr_bg = -2;
        output.attr_bold = false;
    }
    if (bold && !output.attr_bold) {
        put_kept(kept_bold, [] { return enter_bold_mode; });
        output.attr_bold = true;
    }
    if (want_fg != output.attr_fg) {
        put_kept(kept_foregrounds[want_fg], [&] { return tiparm(set_a_foreground, want_fg); });
        output.attr_fg = want_fg;
    }
    if (want_bg != output.attr_bg) {
        put_kept(kept_backgrounds[want_bg], [&] { return tiparm(set_a_background, want_bg); });
        output.attr_bg = want_bg;
    }
}

// The terminal's attributes for a cell's colours; most cells need no change.
inline void use_colors(int fg, int bg)
{
    bool bold = (fg & 8) && display.colors < 16;
    int want_fg = terminal_colors[fg & 7] + ((fg & 8) && display.colors >= 16 ? 8 : 0);
    int want_bg = terminal_colors[bg & 7];
    if (bold != output.attr_bold || want_fg != output.attr_fg || want_bg != output.attr_bg)
        set_colors(bold, want_fg, want_bg);
}

// The colours a cleared cell takes on: bold, where it stands for bright, is left out.
void use_blank_colors(const screen_cell& blank)
{
    use_colors(display.colors >= 16 ? blank.fg : blank.fg & 7, blank.bg);
}

// The shortest of the terminal's moves that needs no knowledge of its margins.
[[gnu::noinline, gnu::hot]] void move_cursor(int row, int col)
{
    // Whether each move is in the ANSI form, found at the first move.
    static const bool ansi_columns = ansi_move(column_address, "\033[%i%p1%dG");
    static const bool ansi_rows = ansi_move(row_address, "\033[%i%p1%dd");
    static const bool ansi_moves = ansi_move(cursor_address, "\033[%i%p1%d;%p2%dH");
    const bool in_grid = row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS;
    if (!in_grid) {
        put_cap(tiparm(cursor_address, row, col));
    } else if (row == output.cursor_row && usable(column_address)) {
        if (ansi_columns)
            send_ansi_move(col, -1, 'G');
        else
            put_kept(kept_columns[col], [&] { return tiparm(column_address, col); });
    } else if (col == output.cursor_col && usable(row_address)) {
        if (ansi_rows)
            send_ansi_move(row, -1, 'd');
        else
            put_kept(kept_rows[row], [&] { return tiparm(row_address, row); });
    } else if (ansi_moves) {
        send_ansi_move(row, col, 'H');
    } else {
        put_kept(kept_moves[row][col], [&] { return tiparm(cursor_address, row, col); });
    }
    output.cursor_row = row;
    output.cursor_col = col;
}

inline void move_to(int row, int col)
{
    if (row != output.cursor_row || col != output.cursor_col)
        move_cursor(row, col);
}

bool printable_ascii(char32_t ch) { return ch >= 32 && ch < 127; }

// In a UTF-8 locale a cell's character goes out as its UTF-8 bytes, when it
// takes one column; anything else shows as '?', so every cell stays one column.
[[gnu::noinline, gnu::cold]] void put_other_character(char32_t ch)
{
    if (!con_utf8() || ch < 0xa0 || wcwidth(static_cast<wchar_t>(ch)) != 1) {
        put_output_byte('?');
        return;
    }
    char bytes[UTF8_MAX_BYTES];
    std::size_t n = utf8_encode(ch, bytes);
    for (std::size_t i = 0; i < n; ++i)
        put_output_byte(static_cast<unsigned char>(bytes[i]));
}

inline void put_character(char32_t ch)
{
    if (printable_ascii(ch))
        put_output_byte(static_cast<int>(ch));
    else
        put_other_character(ch);
}

bool same(const screen_cell& a, const screen_cell& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#if defined(__SSE2__)
// Which of the four cells at cells and seen are the same: a bit for each byte.
unsigned same_bytes(const screen_cell* cells, const screen_cell* seen)
{
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}
#endif

// The first column from col on where cells and seen differ, or SCREEN_COLS; eight
// cells a step where SSE2 compares sixteen bytes at once.
[[gnu::hot]] int next_difference(const screen_cell* cells, const screen_cell* seen, int col)
{
#if defined(__SSE2__)
    for (; col + 8 <= SCREEN_COLS; col += 8) {
        // A bit for each byte that differs, over the eight cells: the lowest names the cell.
        auto differ = ~(same_bytes(cells + col, seen + col) | same_bytes(cells + col + 4, seen + col + 4) << 16);
        if (differ != 0)
            return col + std::countr_zero(differ) / static_cast<int>(sizeof(screen_cell));
    }
#endif
    while (col < SCREEN_COLS && same(cells[col], seen[col]))
        ++col;
    return col;
}

// The bottom right cell of a terminal that wraps at once: a character written there scrolls it.
bool scrolling_corner(int row, int col)
{
    return row == size.height - 1 && col == size.width - 1 && auto_right_margin && !eat_newline_glitch;
}

// The rows the terminal shows: the whole grid, or on 24 rows all but the row left out.
int rows_shown() { return output.left_out < 0 ? SCREEN_ROWS : SCREEN_ROWS - 1; }

// The grid row a terminal row shows, and the terminal row a grid row is on.
int grid_row(int row) { return output.left_out >= 0 && row >= output.left_out ? row + 1 : row; }
int terminal_row(int row) { return output.left_out >= 0 && row > output.left_out ? row - 1 : row; }

// A grid row with no character in it, to be left out on a terminal of 24 rows:
// the one above the command line, else the one under the title, else the lowest; -1 when none.
[[gnu::cold]] int row_to_leave_out()
{
    auto blank = [](int row) {
        for (const screen_cell& cell : screen.cells[row])
            if (cell.ch != ' ')
                return false;
        return true;
    };
    if (blank(SCREEN_ROWS - 3))
        return SCREEN_ROWS - 3;
    if (blank(1))
        return 1;
    for (int row = SCREEN_ROWS - 4; row > 1; --row)
        if (blank(row))
            return row;
    return -1;
}

[[gnu::always_inline]] inline void put_cell(int row, int col, const screen_cell& cell)
{
    move_to(row, col);
    use_colors(cell.fg, cell.bg);
    put_character(cell.ch);
    output.shown[row][col] = cell;
    if (++output.cursor_col >= size.width)
        output.cursor_row = output.cursor_col = -1; // at the margin the terminals differ
}

// The bits of a cell's word its character takes, the lowest: the colours are above them.
const std::uint32_t character_bits = (1u << 21) - 1;

// Where the grid row's blanks of one colour pair run to its end, when the
// terminal ends there too, so that clearing to the end of the line shows them
// from any column on; SCREEN_COLS when there are none or the terminal cannot.
[[gnu::hot]] int blank_tail(int row)
{
    if (size.width != SCREEN_COLS || !back_color_erase || !usable(clr_eol))
        return SCREEN_COLS;
    const screen_cell* cells = screen.cells[row];
    const screen_cell& last = cells[SCREEN_COLS - 1];
    if (last.ch != ' ')
        return SCREEN_COLS;
    // Every cell from there on is known to be the same as the last.
    int col = screen.same_as_last_from[row] < SCREEN_COLS - 1 ? screen.same_as_last_from[row] : SCREEN_COLS - 1;
#if defined(__SSE2__)
    std::uint32_t blank;
    std::memcpy(&blank, &last, sizeof blank);
    const __m128i blanks = _mm_set1_epi32(static_cast<int>(blank));
    // A bit for each byte of the four cells from at on that is the blank's.
    auto blank_bytes = [&](int at) {
        __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(four, blanks)));
    };
    for (; col >= 8; col -= 8) {
        // A bit for each byte of the eight cells before col that differs from the blank.
        unsigned differ = ~(blank_bytes(col - 8) | blank_bytes(col - 4) << 16);
        if (differ != 0)
            return col - 8 + (31 - std::countl_zero(differ)) / static_cast<int>(sizeof(screen_cell)) + 1;
    }
#endif
    while (col > 0 && same(cells[col - 1], last))
        --col;
    return col;
}

// From col on, where the cursor is, the changed cells in the colours of first
// (just set), all printable ASCII, go out as send_changes would send them: with
// blanks short of the row's blank tail (a clear shows that), and the unchanged
// cells of a gap of at most 4 before the next change sent again. Returns the
// column send_changes goes on from; tail is the row's, worked out on first need.
[[gnu::hot]] int put_changed_run(int r, int col, const screen_cell& first, int& tail)
{
    const screen_cell* cells = screen.cells[grid_row(r)];
    screen_cell* seen = output.shown[r];
    if (OUTPUT_SIZE - output.used < SCREEN_COLS)
        send_output();
    char* out = output.bytes + output.used;
    const int end = scrolling_corner(r, SCREEN_COLS - 1) ? SCREEN_COLS - 1 : SCREEN_COLS;
    // Each cell read as one word: its character in the low half, its colours above.
    auto word = [](const screen_cell& cell) { return std::bit_cast<std::uint32_t>(cell); };
    // A cell that may go out as it is: printable ASCII in the run's colours, one
    // compare of its word against the lowest such (a colour above, a borrow, or a
    // character past 0x7e make the difference larger).
    const std::uint32_t lowest = (word(first) & ~character_bits) | 0x20;
    auto plain = [lowest](std::uint32_t cell) { return cell - lowest <= 0x7e - 0x20; };
    // A changed blank at or past the row's blank tail ends the run: a clear shows it.
    auto blank_past_tail = [&](int at, std::uint32_t cell) {
        if ((cell & character_bits) != ' ' || SCREEN_COLS - at <= 4)
            return false;
        if (tail < 0)
            tail = blank_tail(grid_row(r));
        return at >= tail;
    };
    int c = col;
    while (c < end) {
        // The unchanged cells before the next change: at most 4, and all plain.
        int next = c;
        while (next < end && word(cells[next]) == word(seen[next]) && next - c < 4 &&
               plain(word(cells[next])))
            ++next;
        if (next == end)
            break;
        std::uint32_t cell = word(cells[next]);
        if (cell == word(seen[next]) || !plain(cell) || blank_past_tail(next, cell))
            break;
        for (; c < next; ++c) // the gap's cells are the same as shown
            *out++ = static_cast<char>(cells[c].ch);
        // The changed cells from there on in one pass, each word read once, then
        // taken as shown together.
        const int from = c;
        do {
            *out++ = static_cast<char>(cell);
            ++c;
        } while (c < end && (cell = word(cells[c])) != word(seen[c]) && plain(cell) &&
                 !blank_past_tail(c, cell));
        std::memcpy(seen + from, cells + from, static_cast<std::size_t>(c - from) * sizeof *seen);
    }
    output.used = static_cast<size_t>(out - output.bytes);
    output.cursor_col = c;
    if (output.cursor_col >= size.width)
        output.cursor_row = output.cursor_col = -1; // at the margin the terminals differ
    return c;
}

// The scrolling corner's cell, written without the scroll: with autowrap off,
// else one column early with the cell before it inserted ahead of it. False when the terminal has neither.
[[gnu::cold]] bool put_corner(int row, int col, const screen_cell* cells)
{
    const screen_cell& before = cells[col - 1];
    bool inserts = usable(insert_character) || usable(parm_ich) ||
                   (usable(enter_insert_mode) && usable(exit_insert_mode));
    if (usable(exit_am_mode) && usable(enter_am_mode)) {
        move_to(row, col);
        use_colors(cells[col].fg, cells[col].bg);
        put_cap(exit_am_mode);
        put_character(cells[col].ch);
        put_cap(enter_am_mode);
    } else if (inserts) {
        put_cell(row, col - 1, cells[col]);
        move_to(row, col - 1);
        use_colors(before.fg, before.bg);
        if (usable(insert_character))
            put_cap(insert_character);
        else if (usable(parm_ich))
            put_cap(tiparm(parm_ich, 1));
        else
            put_cap(enter_insert_mode);
        put_character(before.ch);
        if (!usable(insert_character) && !usable(parm_ich))
            put_cap(exit_insert_mode);
        output.shown[row][col - 1] = before;
    } else {
        return false;
    }
    output.shown[row][col] = cells[col];
    output.cursor_row = output.cursor_col = -1;
    return true;
}

// The cells that changed; short unchanged gaps in the same colours are sent again, as cheaper than a move.
[[gnu::hot]] void send_changes()
{
    // Grid rows move to other terminal rows: each is compared, drawn on or not.
    if (output.left_out != output.left_out_sent)
        for (bool& drawn : screen.row_drawn)
            drawn = true;
    output.left_out_sent = output.left_out;
    for (int r = 0; r < rows_shown(); ++r) {
        // Only a row drawn on since the last update can differ from what the terminal shows.
        if (!screen.row_drawn[grid_row(r)])
            continue;
        const screen_cell* cells = screen.cells[grid_row(r)];
        const screen_cell* seen = output.shown[r];
        int tail = -1; // where the row's blank tail starts, once a changed blank asks
        for (int c = 0; c < SCREEN_COLS; ++c) {
            c = next_difference(cells, seen, c);
            if (c == SCREEN_COLS)
                break;
            const screen_cell& cell = cells[c];
            if (scrolling_corner(r, c)) {
                put_corner(r, c, cells);
                continue;
            }
            if (SCREEN_COLS - c > 4 && cell.ch == ' ' && tail < 0)
                tail = blank_tail(grid_row(r));
            if (SCREEN_COLS - c > 4 && cell.ch == ' ' && c >= tail) {
                move_to(r, c);
                use_colors(cell.fg, cell.bg);
                put_kept(kept_clear_line, [] { return clr_eol; });
                for (int g = c; g < SCREEN_COLS; ++g)
                    output.shown[r][g] = cells[g];
                break;
            }
            if (output.cursor_row == r && output.cursor_col < c && c - output.cursor_col <= 4) {
                bool gap_plain = true;
                for (int g = output.cursor_col; g < c && gap_plain; ++g)
                    gap_plain = same(cells[g], output.shown[r][g]) && cells[g].fg == cell.fg &&
                                cells[g].bg == cell.bg;
                for (int g = output.cursor_col; gap_plain && g < c; ++g)
                    put_cell(r, g, cells[g]);
            }
            put_cell(r, c, cell);
            if (output.cursor_row == r)
                c = put_changed_run(r, c + 1, cell, tail) - 1;
        }
    }
    for (bool& drawn : screen.row_drawn)
        drawn = false;
}

// A whole repaint: the terminal's state is taken as unknown (another program may
// have written to it), cleared, and every cell sent. On a terminal of just
// 80x25 that fills cleared cells with the current colours, the clear uses the
// colours most blank cells have, and those need not be sent again.
[[gnu::cold]] void clear_for_repaint()
{
    output.cursor_row = output.cursor_col = -1;
    if (output.modes_unknown) {
        reset_modes(true);
        reset_margins();
    } else {
        reset_scroll_region();
    }
    output.modes_unknown = false;
    reset_attributes();
    put_cap(cursor_normal);
    screen_cell blank{' ', 0, 0};
    blank.unused = 1; // matches no cell of the grid
    if (back_color_erase && size.width == SCREEN_COLS && size.height == rows_shown()) {
        int count[16][8] = {};
        int best = -1;
        for (const auto& row : screen.cells) {
            for (const screen_cell& cell : row) {
                if (cell.ch != ' ')
                    continue;
                int n = ++count[cell.fg & 15][cell.bg & 7];
                if (n > best) {
                    best = n;
                    blank = cell;
                }
            }
        }
        if (best > 0)
            use_blank_colors(blank);
    }
    put_cap(clear_screen);
    output.cursor_row = output.cursor_col = 0;
    for (auto& row : output.shown)
        for (screen_cell& cell : row)
            cell = blank;
    for (bool& drawn : screen.row_drawn)
        drawn = true;
    output.shown_valid = true;
}

} // namespace

// Shows the grid: the cells that changed, then the cursor, in one write. On a
// terminal of 24 rows a blank row is left out; with none, the size notice shows.
[[gnu::hot]] void flush()
{
    if (!display.active || display.left)
        return;
    output.left_out = -1;
    if (!size.too_small && size.height < SCREEN_ROWS)
        output.left_out = row_to_leave_out();
    if (size.too_small || (size.height < SCREEN_ROWS && output.left_out < 0)) {
        if (!size.notice_shown)
            show_notice();
        return;
    }
    if (size.notice_shown)
        output.shown_valid = false;
    size.notice_shown = false;
    if (!output.shown_valid)
        clear_for_repaint();
    send_changes();
    move_to(terminal_row(screen.cursor_row - 1), screen.cursor_col - 1);
    send_output();
    output.drawn = true;
}

// Only the size notice, until the terminal is large enough again; keys are held meanwhile.
[[gnu::cold]] void show_notice()
{
    output.cursor_row = output.cursor_col = -1;
    reset_attributes();
    put_cap(clear_screen);
    char notice[80];
    std::snprintf(notice, sizeof notice, "Tallymar needs 80x24: the window is %dx%d", size.width,
                  size.height);
    move_to(0, 0);
    put_text(notice);
    output.cursor_row = output.cursor_col = -1;
    send_output();
    output.drawn = true;
    size.notice_shown = true;
    output.shown_valid = false;
}

} // namespace tty
