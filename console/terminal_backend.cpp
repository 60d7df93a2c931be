// The terminal backend: shows the grid through ncurses, sending only the cells
// that changed, and turns what the terminal sends into DOS keyboard bytes.
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include "console/console.h"

// PC colour numbers 0-7 as the terminal's: blue and red, cyan and brown swap places.
static const short terminal_colors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// PC scan codes of the keys a terminal reports through keypad().
struct key_translation {
    int curses_key;
    unsigned char scan_code;
};
static const key_translation extended_keys[] = {
    {KEY_F(1), 59},  {KEY_F(2), 60},   {KEY_F(3), 61},   {KEY_F(4), 62},  {KEY_F(5), 63},
    {KEY_F(6), 64},  {KEY_F(7), 65},   {KEY_F(8), 66},   {KEY_F(9), 67},  {KEY_F(10), 68},
    {KEY_F(11), 133}, {KEY_F(12), 134}, {KEY_UP, 72},    {KEY_DOWN, 80},  {KEY_LEFT, 75},
    {KEY_RIGHT, 77}, {KEY_HOME, 71},   {KEY_END, 79},    {KEY_PPAGE, 73}, {KEY_NPAGE, 81},
    {KEY_IC, 82},    {KEY_DC, 83},
};

static int bright_colors; // the terminal has 16 or more colours
static short pair_of[16][8];
static short pairs_used;
static screen_cell shown[SCREEN_ROWS][SCREEN_COLS];
static int shown_valid;
static int active;
static int queued_scan_code = -1;
static volatile sig_atomic_t pending_signal;
static volatile sig_atomic_t in_key_read;
static sigjmp_buf key_read_left;

// A signal during the key wait leaves it at once: one that came just before the
// wait began would otherwise go unseen until the next key.
static void note_signal(int sig)
{
    pending_signal = sig;
    if (in_key_read) {
        in_key_read = 0;
        siglongjmp(key_read_left, 1);
    }
}

// The terminal goes back to how it was before the signal's own action ends the process.
static void end_by_signal()
{
    in_key_read = 0;
    int sig = pending_signal;
    if (active) {
        endwin();
        active = 0;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

// A size set in the environment, as curses reads it; otherwise the one given.
static int size_from_environment(const char* name, int size)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return size;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    return (*end == '\0' && n > 0 && n < 10000) ? static_cast<int>(n) : size;
}

int con_display_ok()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return 0;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return 0;
    int colors = tigetnum("colors");
    int width = tigetnum("cols");
    int height = tigetnum("lines");
    del_curterm(cur_term); // curses loads its own when it starts
    cur_term = nullptr;
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        width = size.ws_col;
        height = size.ws_row;
    }
    // LINES and COLUMNS override the terminal's own size in curses too.
    width = size_from_environment("COLUMNS", width);
    height = size_from_environment("LINES", height);
    return colors >= 8 && width >= SCREEN_COLS && height >= SCREEN_ROWS;
}

// The handler goes in before curses starts, so that curses leaves these four signals alone.
void con_start()
{
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the key wait is left by the handler itself
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaction(sig, &action, nullptr);
    set_escdelay(25);
    if (!newterm(nullptr, stdout, stdin)) {
        std::exit(1);
    }
    active = 1;
    start_color();
    // Pair 0 is the terminal's own colours, so the reset after each update is short.
    use_default_colors();
    bright_colors = COLORS >= 16;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    define_key("\033OM", KEY_ENTER); // the keypad Enter under screen and tmux
    con_reset_model();
    shown_valid = 0;
}

void con_stop()
{
    if (!active)
        return;
    endwin();
    active = 0;
}

// The curses attribute of a PC colour pair, allocating its pair on first use.
static attr_t cell_attr(unsigned char fg, unsigned char bg)
{
    short& pair = pair_of[fg & 15][bg & 7];
    if (pair == 0 && pairs_used + 1 < COLOR_PAIRS) {
        short cfg = terminal_colors[fg & 7];
        if ((fg & 8) && bright_colors)
            cfg = static_cast<short>(cfg + 8);
        pair = ++pairs_used;
        init_pair(pair, cfg, terminal_colors[bg & 7]);
    }
    attr_t attr = static_cast<attr_t>(COLOR_PAIR(pair));
    if ((fg & 8) && !bright_colors)
        attr |= A_BOLD;
    return attr;
}

static chtype shown_char(unsigned char ch)
{
    return (ch >= 32 && ch < 127) ? ch : static_cast<chtype>('?');
}

// Before a full repaint: the screen is cleared in the colours most of its blank
// cells have and taken as shown so, and only the other cells are sent.
static void clear_to_background()
{
    int count[16][8] = {};
    int best_fg = 7, best_bg = 0, best = -1;
    for (const auto& row : screen.cells) {
        for (const screen_cell& cell : row) {
            if (cell.ch != ' ')
                continue;
            int n = ++count[cell.fg & 15][cell.bg & 7];
            if (n > best) {
                best = n;
                best_fg = cell.fg & 15;
                best_bg = cell.bg & 7;
            }
        }
    }
    const screen_cell blank{' ', static_cast<unsigned char>(best_fg), static_cast<unsigned char>(best_bg)};
    // The colour pair alone: other attributes of a background would spread to every
    // character (a blank shows its background only, so bold makes no difference to it).
    bkgdset(' ' | (cell_attr(blank.fg, blank.bg) & A_COLOR));
    erase();
    for (auto& row : shown)
        for (screen_cell& cell : row)
            cell = blank;
    shown_valid = 1;
}

// Hands ncurses the cells that changed since the last flush, then one refresh.
static void flush()
{
    if (!active)
        return;
    if (!shown_valid)
        clear_to_background();
    int rows = LINES < SCREEN_ROWS ? LINES : SCREEN_ROWS;
    int cols = COLS < SCREEN_COLS ? COLS : SCREEN_COLS;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const screen_cell& cell = screen.cells[r][c];
            screen_cell& was = shown[r][c];
            if (cell.ch == was.ch && cell.fg == was.fg && cell.bg == was.bg)
                continue;
            mvaddch(r, c, shown_char(cell.ch) | cell_attr(cell.fg, cell.bg));
            was = cell;
        }
    }
    if (screen.cursor_row <= rows && screen.cursor_col <= cols)
        move(screen.cursor_row - 1, screen.cursor_col - 1);
    refresh();
}

// Sends the whole screen again, as after a resize or an outside program.
static void repaint()
{
    clearok(curscr, TRUE);
    shown_valid = 0;
    flush();
}

static int translate(int ch)
{
    if (ch == KEY_BACKSPACE || ch == 127)
        return 8;
    if (ch == KEY_ENTER || ch == '\n')
        return 13;
    if (ch >= 0 && ch < 256)
        return ch;
    for (const key_translation& k : extended_keys) {
        if (k.curses_key == ch) {
            queued_scan_code = k.scan_code;
            return 0;
        }
    }
    return -1; // a key the PC keyboard has no code for
}

// After an Esc: 1 when more bytes came with it, a key the terminal's description
// does not know (Alt and a letter, a shifted function key...). Its bytes are
// dropped, so it is not taken for Esc followed by letters.
static int unknown_sequence_dropped()
{
    nodelay(stdscr, TRUE);
    int next = getch();
    int dropped = next != ERR;
    if (next == 27 || next >= KEY_MIN) {
        ungetch(next); // Esc, then another Esc or a key of its own
        dropped = 0;
    } else if (next == '[') {
        // Parameters and intermediates up to the final byte; the console's "\e[[A" has one more.
        int ch = getch();
        if (ch == '[')
            ch = getch();
        while (ch != ERR && !(ch >= 0x40 && ch <= 0x7e))
            ch = getch();
    } else if (next == 'O') {
        getch();
    }
    nodelay(stdscr, FALSE);
    return dropped;
}

int con_read_byte()
{
    if (queued_scan_code >= 0) {
        int scan = queued_scan_code;
        queued_scan_code = -1;
        return scan;
    }
    flush();
    for (;;) {
        if (sigsetjmp(key_read_left, 1))
            end_by_signal();
        in_key_read = 1;
        if (pending_signal)
            end_by_signal();
        errno = 0;
        int ch = getch();
        in_key_read = 0;
        if (pending_signal)
            end_by_signal();
        if (ch == ERR) {
            if (errno == EINTR)
                continue;
            con_stop(); // the keyboard is gone: hang up
            std::exit(1);
        }
        if (ch == KEY_RESIZE) {
            repaint();
            continue;
        }
        if (ch == 27 && unknown_sequence_dropped())
            continue;
        int byte = translate(ch);
        if (byte >= 0)
            return byte;
    }
}

int con_read_raw_key()
{
    int byte = con_read_byte();
    if (byte == 0)
        con_read_byte(); // the scan code belongs to the same key
    return byte;
}

void con_tone(int, int)
{
    if (active)
        beep();
}

void con_leave()
{
    flush();
    def_prog_mode();
    endwin();
}

void con_return()
{
    reset_prog_mode();
    repaint();
}
