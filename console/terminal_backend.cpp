// The terminal backend: curses reads the terminal's description and its keys;
// the grid goes out through the description's own strings, each update in one
// write, sending only the cells that changed.
#include <bit>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <curses.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <initializer_list>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "core/text/utf8_text.h"

namespace {

// PC colour numbers 0-7 as the terminal's: blue and red, cyan and brown swap places.
const short terminal_colors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

} // namespace

// PC scan codes of the keys a terminal reports through keypad().
struct key_translation {
    int curses_key;
    unsigned char scan_code;
};
namespace {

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

} // namespace

enum : int { CTRL_C = 3, OUTPUT_SIZE = 1 << 16 };

namespace {

char problem_text[256];
const char* problem;
SCREEN* terminal;
WINDOW* keys;   // a pad: reading keys from it never makes curses draw
bool active;
int colors;     // the terminal's colours
int queued_scan_code = -1;
bool fifo_may_hold; // curses may hold bytes of a key already read from the terminal
int width, height; // the terminal's size
bool too_small;     // smaller than 80x24: only the size notice shows
bool notice_shown;  // the size notice is what the terminal shows; keys wait
// On a terminal of 24 rows, the grid row left out (one blank on the screen of
// the moment); -1 when every row shows.
int left_out = -1;
bool display_left;  // an outside program has the display
bool at_line_start; // while it is left: the cursor is known to stand at the start of a line
bool modes_unknown; // the next whole repaint first resets the modes a stray write changes
bool job_control;   // SIGTSTP was not ignored at start: the program can be suspended
int suspend_key = -1; // the terminal's suspend character (Ctrl-Z), -1 for none

// What the terminal shows, as far as this backend knows, by the terminal's rows.
constinit screen_cell shown[SCREEN_ROWS][SCREEN_COLS]{};
bool shown_valid;
int cursor_row = -1, cursor_col = -1; // -1: unknown
int attr_fg = -1, attr_bg = -1; // -1: the terminal's own colour; -2: unknown
bool attr_bold;

char output[OUTPUT_SIZE];
size_t output_used;

// Keys typed before the terminal's report of the cursor came, kept for the key wait after it.
char typed_ahead[64];
std::size_t typed_ahead_count;

int signal_pipe[2] = {-1, -1};
volatile sig_atomic_t pending_signal;
volatile sig_atomic_t pending_resize;
volatile sig_atomic_t pending_suspend;  // SIGTSTP
volatile sig_atomic_t pending_continue; // SIGCONT: stopped by someone else, the screen is to be repainted

} // namespace

// ---- Signals: the handler only notes the signal; the key wait acts on it.

namespace {

void note_signal(int sig)
{
    int saved = errno;
    if (sig == SIGWINCH)
        pending_resize = 1;
    else if (sig == SIGTSTP)
        pending_suspend = 1;
    else if (sig == SIGCONT)
        pending_continue = 1;
    else
        pending_signal = sig;
    if (signal_pipe[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(signal_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void install_handlers()
{
    if (signal_pipe[0] < 0 && pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        signal_pipe[0] = signal_pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the key wait's poll is woken through the pipe
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGCONT})
        sigaction(sig, &action, nullptr);
    // A shell without job control starts its commands with SIGTSTP ignored; they are not to stop.
    struct sigaction old = {};
    sigaction(SIGTSTP, &action, &old);
    job_control = old.sa_handler != SIG_IGN;
    if (!job_control)
        sigaction(SIGTSTP, &old, nullptr);
}

void drain_signal_pipe()
{
    char bytes[64];
    while (signal_pipe[0] >= 0 && read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// One wait for the keyboard or the signal pipe: true when the keyboard has a
// byte for us, or is gone; false when a signal woke the wait.
bool keyboard_ready()
{
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
    int n = poll(fds, signal_pipe[0] >= 0 ? 2 : 1, -1);
    if (n < 0 && errno == EINTR)
        return false;
    if (fds[1].revents & POLLIN)
        drain_signal_pipe();
    return n < 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
}

} // namespace

// ---- Output: terminal strings gathered in one buffer, sent with one write.

namespace {

void send_output()
{
    size_t sent = 0;
    while (sent < output_used) {
        ssize_t n = write(STDOUT_FILENO, output + sent, output_used - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    output_used = 0;
}

int put_output_byte(int ch)
{
    if (output_used == OUTPUT_SIZE)
        send_output();
    output[output_used++] = static_cast<char>(ch);
    return ch;
}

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

// ---- Terminal strings worked out once: each string an update sends, with its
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

void keep(kept_string& kept, const char* cap)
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

// A move in the ANSI form most terminals describe theirs with ("\E[%i%p1%d;%p2%dH",
// "\E[%i%p1%dG", "\E[%i%p1%dd"): the bytes tiparm and tputs would make, from the
// digits of the row or column from 1. The form is known by its exact string.
bool ansi_move(const char* cap, const char* form) { return usable(cap) && std::strcmp(cap, form) == 0; }

void keep_ansi_move(kept_string& kept, int first, int second, char final)
{
    char* p = kept.bytes;
    *p++ = '\033';
    *p++ = '[';
    for (int n : {first, second}) {
        if (n < 0)
            continue;
        if (p != kept.bytes + 2)
            *p++ = ';';
        if (n + 1 >= 10)
            *p++ = static_cast<char>('0' + (n + 1) / 10);
        *p++ = static_cast<char>('0' + (n + 1) % 10);
    }
    *p++ = final;
    kept.length = static_cast<unsigned char>(p - kept.bytes);
    kept.how = kept_string::state::kept;
}

// The string make gives (a terminal string with its parameters), as tputs sends it.
template <typename Make> void put_kept(kept_string& kept, Make make)
{
    if (kept.how == kept_string::state::unmade)
        keep(kept, make());
    if (kept.how == kept_string::state::live) {
        put_cap(make());
        return;
    }
    // All the room copied at once, the bytes past the string's end overwritten next.
    if (output_used + sizeof kept.bytes > OUTPUT_SIZE)
        send_output();
    std::memcpy(output + output_used, kept.bytes, sizeof kept.bytes);
    output_used += kept.length;
}

// Plain text in the terminal's own colours; what the terminal showed after it is unknown.
void reset_attributes()
{
    put_cap(exit_attribute_mode);
    put_cap(orig_pair);
    attr_fg = attr_bg = -1;
    attr_bold = false;
}

// What a stray write may have changed, as at start: the character set back to
// ASCII, insert mode off, autowrap, and the keypad and cursor-key modes.
void reset_modes(bool keypad_on)
{
    put_cap(ena_acs);
    put_cap(exit_alt_charset_mode);
    put_cap(exit_insert_mode);
    if (auto_right_margin)
        put_cap(enter_am_mode);
    put_cap(keypad_on ? keypad_xmit : keypad_local);
}

[[gnu::noinline]] void set_colors(bool bold, int want_fg, int want_bg)
{
    if (attr_bold && !bold) {
        put_kept(kept_plain, [] { return exit_attribute_mode; });
        attr_fg = attr_bg = -2;
        attr_bold = false;
    }
    if (bold && !attr_bold) {
        put_kept(kept_bold, [] { return enter_bold_mode; });
        attr_bold = true;
    }
    if (want_fg != attr_fg) {
        put_kept(kept_foregrounds[want_fg], [&] { return tiparm(set_a_foreground, want_fg); });
        attr_fg = want_fg;
    }
    if (want_bg != attr_bg) {
        put_kept(kept_backgrounds[want_bg], [&] { return tiparm(set_a_background, want_bg); });
        attr_bg = want_bg;
    }
}

// The terminal's attributes for a cell's colours; most cells need no change.
inline void use_colors(int fg, int bg)
{
    bool bold = (fg & 8) && colors < 16;
    int want_fg = terminal_colors[fg & 7] + ((fg & 8) && colors >= 16 ? 8 : 0);
    int want_bg = terminal_colors[bg & 7];
    if (bold != attr_bold || want_fg != attr_fg || want_bg != attr_bg)
        set_colors(bold, want_fg, want_bg);
}

// The colours a cleared cell takes on: bold, where it stands for bright, is left out.
void use_blank_colors(const screen_cell& blank)
{
    use_colors(colors >= 16 ? blank.fg : blank.fg & 7, blank.bg);
}

// The shortest of the terminal's moves that needs no knowledge of its margins.
[[gnu::noinline]] void move_cursor(int row, int col)
{
    // Whether each move is in the ANSI form, found at the first move.
    static const bool ansi_columns = ansi_move(column_address, "\033[%i%p1%dG");
    static const bool ansi_rows = ansi_move(row_address, "\033[%i%p1%dd");
    static const bool ansi_moves = ansi_move(cursor_address, "\033[%i%p1%d;%p2%dH");
    const bool in_grid = row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS;
    if (!in_grid) {
        put_cap(tiparm(cursor_address, row, col));
    } else if (row == cursor_row && usable(column_address)) {
        if (ansi_columns && kept_columns[col].how == kept_string::state::unmade)
            keep_ansi_move(kept_columns[col], col, -1, 'G');
        put_kept(kept_columns[col], [&] { return tiparm(column_address, col); });
    } else if (col == cursor_col && usable(row_address)) {
        if (ansi_rows && kept_rows[row].how == kept_string::state::unmade)
            keep_ansi_move(kept_rows[row], row, -1, 'd');
        put_kept(kept_rows[row], [&] { return tiparm(row_address, row); });
    } else {
        if (ansi_moves && kept_moves[row][col].how == kept_string::state::unmade)
            keep_ansi_move(kept_moves[row][col], row, col, 'H');
        put_kept(kept_moves[row][col], [&] { return tiparm(cursor_address, row, col); });
    }
    cursor_row = row;
    cursor_col = col;
}

inline void move_to(int row, int col)
{
    if (row != cursor_row || col != cursor_col)
        move_cursor(row, col);
}

bool printable_ascii(char32_t ch) { return ch >= 32 && ch < 127; }

// In a UTF-8 locale a cell's character goes out as its UTF-8 bytes, when it
// takes one column; anything else shows as '?', so every cell stays one column.
[[gnu::noinline]] void put_other_character(char32_t ch)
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
// Which of the two cells at cells and seen are the same: a bit for each byte.
int same_bytes(const screen_cell* cells, const screen_cell* seen)
{
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b));
}
#endif

// The first column from col on where cells and seen differ, or SCREEN_COLS; four
// cells a step where SSE2 compares sixteen bytes at once.
int next_difference(const screen_cell* cells, const screen_cell* seen, int col)
{
#if defined(__SSE2__)
    for (; col + 4 <= SCREEN_COLS; col += 4) {
        // A bit for each byte that differs, over the four cells: the lowest names the cell.
        auto differ = ~(static_cast<unsigned>(same_bytes(cells + col, seen + col)) |
                        static_cast<unsigned>(same_bytes(cells + col + 2, seen + col + 2)) << 16);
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
    return row == height - 1 && col == width - 1 && auto_right_margin && !eat_newline_glitch;
}

// The rows the terminal shows: the whole grid, or on 24 rows all but the row left out.
int rows_shown() { return left_out < 0 ? SCREEN_ROWS : SCREEN_ROWS - 1; }

// The grid row a terminal row shows, and the terminal row a grid row is on.
int grid_row(int row) { return left_out >= 0 && row >= left_out ? row + 1 : row; }
int terminal_row(int row) { return left_out >= 0 && row > left_out ? row - 1 : row; }

// A grid row with no character in it, to be left out on a terminal of 24 rows:
// the one above the command line, else the one under the title, else the lowest; -1 when none.
int row_to_leave_out()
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
    shown[row][col] = cell;
    if (++cursor_col >= width)
        cursor_row = cursor_col = -1; // at the margin the terminals differ
}

// Where the grid row's blanks of one colour pair run to its end, when the
// terminal ends there too, so that clearing to the end of the line shows them
// from any column on; SCREEN_COLS when there are none or the terminal cannot.
int blank_tail(int row)
{
    if (width != SCREEN_COLS || !back_color_erase || !usable(clr_eol))
        return SCREEN_COLS;
    const screen_cell* cells = screen.cells[row];
    const screen_cell& last = cells[SCREEN_COLS - 1];
    if (last.ch != ' ')
        return SCREEN_COLS;
    // Every cell from there on is known to be the same as the last.
    int col = screen.same_as_last_from[row] < SCREEN_COLS - 1 ? screen.same_as_last_from[row] : SCREEN_COLS - 1;
#if defined(__SSE2__)
    std::uint64_t blank;
    std::memcpy(&blank, &last, sizeof blank);
    const __m128i blanks = _mm_set1_epi64x(static_cast<long long>(blank));
    for (; col >= 4; col -= 4) {
        // A bit for each byte of the four cells before col that differs from the blank.
        auto blank_bytes = [&](int at) {
            __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(pair, blanks)));
        };
        unsigned differ = ~(blank_bytes(col - 4) | blank_bytes(col - 2) << 16);
        if (differ != 0)
            return col - 4 + (31 - std::countl_zero(differ)) / static_cast<int>(sizeof(screen_cell)) + 1;
    }
    for (; col >= 2; col -= 2) {
        __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + col - 2));
        int equal = _mm_movemask_epi8(_mm_cmpeq_epi8(pair, blanks));
        if (equal != 0xffff)
            return (equal & 0xff00) == 0xff00 ? col - 1 : col;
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
int put_changed_run(int r, int col, const screen_cell& first, int& tail)
{
    const screen_cell* cells = screen.cells[grid_row(r)];
    screen_cell* seen = shown[r];
    if (OUTPUT_SIZE - output_used < SCREEN_COLS)
        send_output();
    char* out = output + output_used;
    const int end = scrolling_corner(r, SCREEN_COLS - 1) ? SCREEN_COLS - 1 : SCREEN_COLS;
    // Each cell read as one word: its character in the low half, its colours above.
    auto word = [](const screen_cell& cell) {
        std::uint64_t w;
        std::memcpy(&w, &cell, sizeof w);
        return w;
    };
    // A cell that may go out as it is: printable ASCII in the run's colours, one
    // compare of its word against the lowest such (a colour above, a borrow, or a
    // character past 0x7e make the difference larger).
    const std::uint64_t lowest = (word(first) >> 32 << 32) | 0x20;
    auto plain = [lowest](std::uint64_t cell) { return cell - lowest <= 0x7e - 0x20; };
    // A changed blank at or past the row's blank tail ends the run: a clear shows it.
    auto blank_past_tail = [&](int at, std::uint64_t cell) {
        if (static_cast<std::uint32_t>(cell) != ' ' || SCREEN_COLS - at <= 4)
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
        std::uint64_t cell = word(cells[next]);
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
    output_used = static_cast<size_t>(out - output);
    cursor_col = c;
    if (cursor_col >= width)
        cursor_row = cursor_col = -1; // at the margin the terminals differ
    return c;
}

// The scrolling corner's cell, written without the scroll: with autowrap off,
// else one column early with the cell before it inserted ahead of it. False when the terminal has neither.
bool put_corner(int row, int col, const screen_cell* cells)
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
        shown[row][col - 1] = before;
    } else {
        return false;
    }
    shown[row][col] = cells[col];
    cursor_row = cursor_col = -1;
    return true;
}

// The row left out at the last update: another one means other grid rows on the terminal's.
int left_out_sent = -1;

// The cells that changed; short unchanged gaps in the same colours are sent again, as cheaper than a move.
void send_changes()
{
    // Grid rows move to other terminal rows: each is compared, drawn on or not.
    if (left_out != left_out_sent)
        for (bool& drawn : screen.row_drawn)
            drawn = true;
    left_out_sent = left_out;
    for (int r = 0; r < rows_shown(); ++r) {
        // Only a row drawn on since the last update can differ from what the terminal shows.
        if (!screen.row_drawn[grid_row(r)])
            continue;
        const screen_cell* cells = screen.cells[grid_row(r)];
        const screen_cell* seen = shown[r];
        if (std::memcmp(cells, seen, sizeof shown[r]) == 0)
            continue;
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
                    shown[r][g] = cells[g];
                break;
            }
            if (cursor_row == r && cursor_col < c && c - cursor_col <= 4) {
                bool gap_plain = true;
                for (int g = cursor_col; g < c && gap_plain; ++g)
                    gap_plain = same(cells[g], shown[r][g]) && cells[g].fg == cell.fg &&
                                cells[g].bg == cell.bg;
                for (int g = cursor_col; gap_plain && g < c; ++g)
                    put_cell(r, g, cells[g]);
            }
            put_cell(r, c, cell);
            if (cursor_row == r)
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
void clear_for_repaint()
{
    cursor_row = cursor_col = -1;
    if (modes_unknown)
        reset_modes(true);
    modes_unknown = false;
    reset_attributes();
    put_cap(cursor_normal);
    if (usable(change_scroll_region))
        put_cap(tiparm(change_scroll_region, 0, height - 1));
    screen_cell blank{' ', 255, 255}; // matches no cell of the grid
    if (back_color_erase && width == SCREEN_COLS && height == rows_shown()) {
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
    cursor_row = cursor_col = 0;
    for (auto& row : shown)
        for (screen_cell& cell : row)
            cell = blank;
    for (bool& drawn : screen.row_drawn)
        drawn = true;
    shown_valid = true;
}

void show_notice();

// Shows the grid: the cells that changed, then the cursor, in one write. On a
// terminal of 24 rows a blank row is left out; with none, the size notice shows.
void flush()
{
    if (!active || display_left)
        return;
    left_out = -1;
    if (!too_small && height < SCREEN_ROWS)
        left_out = row_to_leave_out();
    if (too_small || (height < SCREEN_ROWS && left_out < 0)) {
        if (!notice_shown)
            show_notice();
        return;
    }
    if (notice_shown)
        shown_valid = false;
    notice_shown = false;
    if (!shown_valid)
        clear_for_repaint();
    send_changes();
    move_to(terminal_row(screen.cursor_row - 1), screen.cursor_col - 1);
    send_output();
}

} // namespace

// ---- The terminal's size.

namespace {

void read_size()
{
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        width = size.ws_col;
        height = size.ws_row;
    }
}

bool smaller_than_usable(int across, int down)
{
    return across < SCREEN_COLS || down < SCREEN_ROWS - 1;
}

// Only the size notice, until the terminal is large enough again; keys wait meanwhile.
void show_notice()
{
    cursor_row = cursor_col = -1;
    reset_attributes();
    put_cap(clear_screen);
    char notice[80];
    std::snprintf(notice, sizeof notice, "Tallymar needs 80x25: the window is %dx%d", width, height);
    move_to(0, 0);
    put_text(notice);
    cursor_row = cursor_col = -1;
    send_output();
    notice_shown = true;
    shown_valid = false;
}

// The terminal's size as it is now; the next show sends every cell again.
void take_size()
{
    read_size();
    resize_term(height, width); // curses' own idea of the size, for its moves at the end
    too_small = smaller_than_usable(width, height);
    shown_valid = false;
    notice_shown = false;
}

// The screen at the terminal's size as it is now, every cell sent again.
void show_size()
{
    take_size();
    flush();
}

} // namespace

// ---- Taking the terminal and giving it back.

namespace {

// One more cause of the refusal, after those found before it.
void add_problem(const char* text)
{
    std::size_t used = std::strlen(problem_text);
    std::snprintf(problem_text + used, sizeof problem_text - used, "%s%s", used ? "; " : "", text);
    problem = problem_text;
}

// What the terminal's description lacks for the screen, in text; false when nothing.
bool description_problem(const char* term, char* text, std::size_t size)
{
    colors = tigetnum("colors");
    if (colors < 1)
        std::snprintf(text, size, "the terminal shows no colours; 8 are needed");
    else if (colors < 8)
        std::snprintf(text, size, "the terminal shows %d colour%s; 8 are needed", colors,
                      colors == 1 ? "" : "s");
    else if (!usable(set_a_foreground) || !usable(set_a_background) || !usable(cursor_address) ||
             !usable(clear_screen))
        std::snprintf(text, size, "terminal type '%.60s' cannot set colours or place the cursor", term);
    else
        return false;
    return true;
}

// The terminal's description is read here, once: curses keeps it for the run.
// A refusal names every cause that applies; a terminal too small is no cause,
// it shows the size notice until it is made larger.
const char* check_display()
{
    // Only the character set: numbers keep the C locale's format.
    std::setlocale(LC_CTYPE, "");
    con_set_utf8(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    const char* term = std::getenv("TERM");
    bool have_term = term && *term;
    bool input_terminal = isatty(STDIN_FILENO);
    bool output_terminal = isatty(STDOUT_FILENO);
    struct termios modes;
    bool have_modes = tcgetattr(STDOUT_FILENO, &modes) == 0;
    if (have_modes && modes.c_cc[VSUSP] != _POSIX_VDISABLE)
        suspend_key = modes.c_cc[VSUSP];
    char lacking[128] = "";
    bool known = false;
    if (have_term && input_terminal && output_terminal) {
        terminal = newterm(nullptr, stdout, stdin);
        known = terminal != nullptr;
        // LINES and COLUMNS in the environment count as curses counts them.
        if (known) {
            width = COLS;
            height = LINES;
        }
    } else if (have_term) {
        // Read only to name the causes: nothing is written to the terminal.
        int error = 0;
        known = setupterm(term, STDOUT_FILENO, &error) == OK;
    }
    bool lacks = known && description_problem(term, lacking, sizeof lacking);
    if (known && !terminal)
        del_curterm(cur_term);
    if (!have_term) {
        add_problem("TERM is not set");
    } else if (!known) {
        char text[96];
        std::snprintf(text, sizeof text, "terminal type '%.60s' is not known", term);
        add_problem(text);
    }
    if (!input_terminal)
        add_problem("standard input is not a terminal");
    if (!output_terminal)
        add_problem("standard output is not a terminal");
    if (lacks)
        add_problem(lacking);
    if (problem && have_modes)
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes); // curses set its modes as it started
    return problem ? nullptr : "";
}

} // namespace

bool con_display_ok()
{
    static const bool ok = check_display() != nullptr; // the description is read once, so is the answer
    return ok;
}

const char* con_display_problem() { return problem; }

void con_start()
{
    if (!con_display_ok())
        std::exit(1);
    install_handlers();
    set_escdelay(25);
    typeahead(-1);
    raw();
    noecho();
    nonl();
    keys = newpad(1, 1);
    if (!keys)
        std::exit(1);
    keypad(keys, TRUE);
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
    active = true;
    con_reset_model();
    too_small = smaller_than_usable(width, height); // the size notice waits for a resize
    shown_valid = false;
}

namespace {

// After curses has left: the terminal's colours and a shown cursor, as the next
// program expects them (the normal screen may hold a cursor an outside program hid).
void hand_back()
{
    reset_attributes();
    put_cap(cursor_normal);
    send_output();
    cursor_row = cursor_col = -1;
}

} // namespace

void con_stop()
{
    if (!active)
        return;
    // A terminal without a screen of its own for programs keeps what was drawn: cleared in its own colours.
    if (!usable(exit_ca_mode)) {
        reset_attributes();
        put_cap(clear_screen);
    }
    send_output();
    endwin();
    hand_back();
    active = false;
}

void con_exit_failure()
{
    con_stop();
    std::exit(1);
}

void con_leave()
{
    flush();
    def_prog_mode();
    endwin();
    hand_back();
    display_left = true;
    at_line_start = false;
}

namespace {

// The display taken back; the next show sends every cell, the modes reset first.
void take_back()
{
    display_left = false;
    doupdate(); // curses takes its modes and the terminal back
    for (std::size_t i = typed_ahead_count; i-- > 0;)
        ungetch(static_cast<unsigned char>(typed_ahead[i]));
    fifo_may_hold = fifo_may_hold || typed_ahead_count > 0;
    typed_ahead_count = 0;
    pending_continue = 0; // every cell goes out again anyway
    pending_suspend = 0;  // one sent while the outside program had the terminal is dropped, as a shell drops it
    modes_unknown = true;
    take_size();
}

void to_line_start();

} // namespace

// The next program's lines, and the user's shell's at the end, begin on a line of their own.
void con_return()
{
    if (!at_line_start)
        to_line_start();
    send_output();
    take_back(); // the menu drawn again goes out with the next show, in one write
}

void con_repaint()
{
    shown_valid = false;
    modes_unknown = true;
}

namespace {

// Stops this program's job as the suspend key stops a job; returns once it is
// continued. Nothing stops where no shell could continue it (an orphaned job).
void stop_job()
{
    struct sigaction stop = {}, ours = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    pending_suspend = 0;
    pending_continue = 0;
}

} // namespace

void con_suspend()
{
    pending_suspend = 0;
    if (!job_control)
        return;
    if (display_left) {
        stop_job();
        return;
    }
    con_leave();
    stop_job();
    take_back();
    flush(); // the screen as it was, at once, not at the next key
}

namespace {

// Stopped and continued by someone else: the modes and the whole screen again.
void take_continue()
{
    pending_continue = 0;
    if (display_left)
        return;
    reset_prog_mode();
    modes_unknown = true;
    show_size();
}

} // namespace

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

namespace {

// The cursor's column from the terminal's report, 0 when it gives none.
int reported_column()
{
    const char* request = tigetstr("u7");
    if (!usable(request))
        return 0;
    raw_keyboard keyboard(3);
    put_cap(request);
    send_output();
    char* bytes = typed_ahead + typed_ahead_count;
    std::size_t room = sizeof typed_ahead - typed_ahead_count - 1;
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
                typed_ahead_count += at;
                return col;
            }
        }
    }
    typed_ahead_count += n;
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

int con_prompt_outside(const char* text)
{
    to_line_start();
    put_text(text);
    send_output();
    int key = -1;
    while (key < 0 && !pending_signal) {
        ssize_t n = 0;
        if (typed_ahead_count > 0) {
            key = static_cast<unsigned char>(typed_ahead[0]); // typed before the prompt showed
            n = static_cast<ssize_t>(typed_ahead_count);
            typed_ahead_count = 0;
        } else {
            raw_keyboard keyboard(0);
            while (!pending_signal && !pending_suspend && !keyboard_ready()) {
            }
            // The key, and the rest of a sequence it began, are taken whole.
            char bytes[64];
            for (ssize_t got; !pending_signal && !pending_suspend &&
                              (got = read(STDIN_FILENO, bytes, sizeof bytes)) > 0;) {
                if (n == 0)
                    key = static_cast<unsigned char>(bytes[0]);
                n += got;
                usleep(2000);
            }
        }
        if (n == 0 && !pending_signal && !pending_suspend)
            break; // the keyboard is gone
        if (pending_suspend || (key == suspend_key && job_control)) {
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
    at_line_start = true;
    if (pending_signal)
        con_end_by_signal();
    return key;
}

// ---- Signals seen by the program.

bool con_signal_pending() { return pending_signal != 0; }

void con_end_by_signal()
{
    int sig = pending_signal;
    if (sig == 0)
        return;
    con_stop();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

// ---- Keys.

namespace {

int translate(int ch)
{
    if (ch == KEY_BACKSPACE || ch == 127)
        return 8;
    if (ch == KEY_ENTER || ch == '\n')
        return 13;
    if (ch == 0) {
        queued_scan_code = unknown_key_code; // Ctrl-@ (the byte 0) is a key, not the prefix of one
        return 0;
    }
    if (ch >= 0 && ch < 256)
        return ch;
    queued_scan_code = unknown_key_code; // a key the PC keyboard has no code for
    for (const key_translation& k : extended_keys)
        if (k.curses_key == ch)
            queued_scan_code = k.scan_code;
    return 0;
}

int next_pending_key()
{
    nodelay(keys, TRUE);
    int ch = wgetch(keys);
    nodelay(keys, FALSE);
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

} // namespace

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
            fifo_may_hold = true;
            return;
        }
    }
}

namespace {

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
        fifo_may_hold = true;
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

// A resize noted by the handler: the notice, or the whole screen at the new size.
bool take_resize()
{
    if (!pending_resize)
        return false;
    pending_resize = 0;
    drain_signal_pipe();
    show_size();
    return true;
}

// Waits until a key can be read or a signal came; ends the program on a signal.
void wait_for_key()
{
    for (;;) {
        if (pending_signal)
            con_end_by_signal();
        if (pending_suspend) {
            con_suspend();
            continue;
        }
        if (pending_continue) {
            take_continue();
            continue;
        }
        if (take_resize())
            continue;
        bool ready = keyboard_ready();
        if (pending_signal || pending_resize || pending_suspend || pending_continue)
            continue;
        if (ready)
            return;
    }
}

// The next key from curses, or ERR when the keyboard is gone.
int next_key()
{
    if (fifo_may_hold) {
        int ch = next_pending_key();
        if (ch != ERR)
            return ch; // more may follow it there
        fifo_may_hold = false;
    }
    wait_for_key();
    errno = 0;
    int ch = wgetch(keys);
    if (pending_signal)
        con_end_by_signal();
    return ch;
}

} // namespace

int con_read_byte()
{
    if (queued_scan_code >= 0) {
        int scan = queued_scan_code;
        queued_scan_code = -1;
        return scan;
    }
    if (!take_resize()) // a resize while the program worked is shown at its new size at once
        flush();
    for (;;) {
        int ch = next_key();
        if (ch == ERR) {
            if (errno == EINTR || pending_resize || pending_suspend || pending_continue)
                continue;
            con_exit_failure(); // the keyboard is gone: hang up
        }
        if (ch == KEY_RESIZE)
            continue;
        if (ch == suspend_key && job_control) {
            con_suspend();
            continue;
        }
        if (ch == KEY_MOUSE)
            ch = mouse_report();
        if (too_small || notice_shown) {
            if (ch == CTRL_C)
                con_exit_failure();
            if (ch == 27) {
                escape_follower();
                fifo_may_hold = true;
            }
            continue;
        }
        if (ch == 27) {
            int code = escape_follower();
            fifo_may_hold = true; // curses may keep bytes it read past the Esc
            if (code >= 0) {
                queued_scan_code = code;
                return 0;
            }
        }
        return translate(ch);
    }
}

int con_read_raw_key()
{
    int byte = con_read_byte();
    if (byte == 0)
        con_read_byte(); // the scan code belongs to the same key
    return byte;
}

// The bell goes out with the next update.
void con_tone(int, int)
{
    if (active)
        put_cap(bell);
}
