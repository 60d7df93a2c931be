// The terminal backend: curses reads the terminal's description and its keys;
// the grid goes out through the description's own strings (terminal_output.cpp),
// keys come in through terminal_keys.cpp, sizes and signals are terminal_signals.cpp's,
// outside programs terminal_outside.cpp's. Here the display is taken and given back.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/terminal_state.h"

namespace tty {

display_state display;

namespace {

// One more cause of the refusal, after those found before it.
void add_problem(const char* text)
{
    std::size_t used = std::strlen(display.problem_text);
    std::snprintf(display.problem_text + used, sizeof display.problem_text - used, "%s%s", used ? "; " : "",
                  text);
    display.problem = display.problem_text;
}

// What the terminal's description lacks for the screen, in text; false when nothing.
bool description_problem(const char* term, char* text, std::size_t room)
{
    display.colors = tigetnum("colors");
    if (display.colors < 1)
        std::snprintf(text, room, "the terminal shows no colours; 8 are needed");
    else if (display.colors < 8)
        std::snprintf(text, room, "the terminal shows %d colour%s; 8 are needed", display.colors,
                      display.colors == 1 ? "" : "s");
    else if (!usable(set_a_foreground) || !usable(set_a_background) || !usable(cursor_address) ||
             !usable(clear_screen))
        std::snprintf(text, room, "terminal type '%.60s' cannot set colours or place the cursor", term);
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
        signals.suspend_key = modes.c_cc[VSUSP];
    char lacking[128] = "";
    bool known = false;
    if (have_term && input_terminal && output_terminal) {
        display.terminal = newterm(nullptr, stdout, stdin);
        known = display.terminal != nullptr;
        // LINES and COLUMNS in the environment count as curses counts them.
        if (known) {
            size.width = COLS;
            size.height = LINES;
        }
    } else if (have_term) {
        // Read only to name the causes: nothing is written to the terminal.
        int error = 0;
        known = setupterm(term, STDOUT_FILENO, &error) == OK;
    }
    bool lacks = known && description_problem(term, lacking, sizeof lacking);
    if (known && !display.terminal)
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
    if (display.problem && have_modes)
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes); // curses set its modes as it started
    return display.problem ? nullptr : "";
}

} // namespace

} // namespace tty

using namespace tty;

bool con_display_ok()
{
    static const bool ok = check_display() != nullptr; // the description is read once, so is the answer
    return ok;
}

const char* con_display_problem() { return display.problem; }

void con_start()
{
    if (!con_display_ok())
        std::exit(1);
    install_handlers();
    typeahead(-1);
    raw();
    noecho();
    nonl();
    // The screen's bytes go out as sent, not looked through one by one by the terminal
    // driver's output processing; the mode kept as the program's, for its returns.
    struct termios modes;
    if (tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST)) {
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    start_keys();
    display.active = true;
    con_reset_model();
    size.too_small = smaller_than_usable(size.width, size.height); // the size notice waits for a resize
    output.shown_valid = false;
}

void con_stop()
{
    if (!display.active)
        return;
    // The user's shell gets a sane terminal, whatever was written to it.
    reset_modes(false);
    // Where the terminal shows this program's screen, its margins too, and a
    // terminal without a screen of its own for programs keeps what was drawn:
    // cleared in its own colours. An outside program's lines and the cursor under them stay.
    bool own_screen = !display.left && (usable(exit_ca_mode) || output.drawn);
    if (own_screen) {
        reset_margins();
        if (!usable(exit_ca_mode)) {
            reset_attributes();
            put_cap(clear_screen);
        }
    }
    if (display.left && display.outside_killed && usable(exit_ca_mode))
        put_cap(exit_ca_mode);
    send_output();
    if (!display.left)
        endwin();
    else
        reset_shell_mode(); // the keyboard's modes as the shell had them, whatever the outside program left
    hand_back();
    display.active = false;
}

void con_exit_failure()
{
    con_stop();
    std::exit(1);
}

void con_repaint()
{
    output.shown_valid = false;
    output.modes_unknown = true;
}

// The bell goes out with the next update.
void con_tone(int, int)
{
    if (display.active)
        put_cap(bell);
}
