// The program as one of several on a real terminal: repairing what others
// wrote over it, keys the menus do not know, a terminal too small or larger
// than the screen, the cursor an outside program hid, and what each update costs.
#include "e2e_test.h"

#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace {

struct shown_cell {
    char ch;
    int fg, bg; // the terminal's colour indices, -1 for its own colours
    bool operator==(const shown_cell&) const = default;
};

// Every cell of the 80x25 screen, characters and colours.
std::vector<shown_cell> cells_of(e2e_session* s)
{
    std::vector<shown_cell> out;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            e2e_cell cell = e2e_cell_at(s, r, c);
            out.push_back({cell.ch, cell.fg, cell.bg});
        }
    return out;
}

// What another program might write over the screen: text in its own colours,
// a cleared row, the cursor moved away.
const char garbage[] = "\033[5;10H\033[1;31;42mWRITTEN BY SOMEONE ELSE\033[12;1H\033[2K\033[0;7mxx"
                       "\033[22;60Hmore\033[m\033[3;3H";

} // namespace

// One backquote brings back every cell, in a menu and under a help page (from
// F1 and from H), and the program goes on waiting where it was.
TEST_P(e2e_test, backquote_repairs_what_another_program_wrote)
{
    static const struct {
        const char* name;
        const char* keys; // from the main menu; nullptr: F1
        const char* shown;
    } places[] = {
        {"main menu", "", "Main Menu"},
        {"help page from F1", nullptr, "Main Menu Help"},
        {"help page from H", "h", "Main Menu Help"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        if (p.keys)
            e2e_type(s, p.keys);
        else
            e2e_press(s, E2E_F1);
        ASSERT_TRUE(e2e_wait_text(s, p.shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        std::string text = screen();
        std::vector<shown_cell> cells = cells_of(s);
        int cursor_row = 0, cursor_col = 0;
        e2e_cursor(s, &cursor_row, &cursor_col);

        e2e_feed_terminal(s, garbage);
        ASSERT_NE(screen(), text);
        e2e_type(s, "`");
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(screen(), text);
        EXPECT_TRUE(cells_of(s) == cells) << "colours differ after the repair";
        int row_now = 0, col_now = 0;
        e2e_cursor(s, &row_now, &col_now);
        bool page = p.shown == std::string("Main Menu Help");
        // The cursor where the wait put it: at a menu after the command line's label.
        EXPECT_EQ(row_now, page ? cursor_row : 24);
        EXPECT_EQ(col_now, page ? cursor_col : 18);
        EXPECT_EQ(e2e_bells(s), 0);

        if (page) {
            e2e_type(s, "x"); // the page still waits for its key
            ASSERT_TRUE(e2e_wait_gone(s, "Main Menu Help", E2E_TIMEOUT_MS)) << screen();
        }
        ASSERT_TRUE(wait_idle());
        e2e_type(s, "~m");
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(message(), "Mode is now Debug") << screen();
    }
}

// Alt and a letter, a sequence the terminal's description does not know and a
// key the PC keyboard has no code for are keys no item holds: the invalid
// selection message and a bell. In a typed reply they are ignored.
TEST_P(e2e_test, keys_no_item_holds_are_refused_with_a_bell)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    static const struct {
        const char* bytes;
        const char* name;
    } keys[] = {
        {"\033p", "Alt+P"},           {"\033P", "Alt+Shift+P"},       {"\033q", "Alt+Q"},
        {"\033[99~", "unknown key"},  {"\033[1;5A", "Ctrl+Up"},       {"\033[Z", "Shift+Tab"},
    };
    int bells = 0;
    for (const auto& k : keys) {
        e2e_type(s, "~x");
        ASSERT_TRUE(wait_idle());
        ASSERT_EQ(message(), "Say what, Dudes?");
        e2e_type(s, k.bytes);
        ASSERT_TRUE(wait_idle()) << k.name;
        EXPECT_EQ(message(), "Invalid menu selection - Again, please?") << k.name;
        EXPECT_EQ(e2e_bells(s), ++bells) << k.name;
        EXPECT_NE(row(1).find("Main Menu"), std::string::npos) << k.name << "\n" << screen();
    }
    e2e_type(s, "lP12");
    ASSERT_TRUE(e2e_wait_text(s, "12", 24, 18, E2E_TIMEOUT_MS)) << screen();
    for (const auto& k : keys)
        e2e_type(s, k.bytes);
    e2e_type(s, "3\r");
    ASSERT_TRUE(e2e_wait_text(s, "123.00", 0, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(e2e_bells(s), bells);
    // Esc alone is still Quit this level, and Esc with a known key still two keys.
    e2e_press(s, E2E_ESC);
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    std::string esc_f2 = std::string("\033") + e2e_key_bytes(s, E2E_F2);
    e2e_type(s, esc_f2.c_str());
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
}

// Below 80x24 only a notice of the size shows and keys are held; large enough
// again the screen is back as it was, and the keys typed at the notice act
// then, as if typed after. Ctrl-C and signals still end the program.
TEST_P(e2e_test, a_terminal_made_too_small_shows_a_notice_and_holds_the_keys)
{
    static const struct {
        const char* keys; // from the main menu, before the shrink
        const char* shown;
        const char* then; // typed at the notice
        const char* after;
    } places[] = {
        {"", "Main Menu", "l", "Loan Size Menu"},
        {"sh", "<< Press any key to continue >>", " ", "Generate Amortization Schedule"},
        {"lP12", "Enter Payment Size", "3\r", "123.00"},
        {"", "Main Menu", "lq\033OP", "Main Menu Help"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(std::string("after ") + p.keys + ", then " + p.then);
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        e2e_type(s, p.keys);
        ASSERT_TRUE(e2e_wait_text(s, p.shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        std::string text = screen();
        std::vector<shown_cell> cells = cells_of(s);

        e2e_resize(s, 20, 70);
        ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24: the window is 70x20", 1, 1, E2E_TIMEOUT_MS))
            << screen();
        ASSERT_TRUE(wait_idle());
        for (int r = 2; r <= 20; ++r)
            EXPECT_EQ(text_at(r, 1, 70), std::string(70, ' ')) << "row " << r;
        EXPECT_EQ(e2e_cell_at(s, 1, 1).bg, -1);
        e2e_resize(s, 25, 80);
        ASSERT_TRUE(e2e_wait_text(s, p.shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(screen(), text);
        EXPECT_TRUE(cells_of(s) == cells) << "colours differ after growing back";

        // Typed at the notice, through a size still too small: held, nothing shown, no bell.
        e2e_resize(s, 20, 70);
        ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24: the window is 70x20", 1, 1, E2E_TIMEOUT_MS))
            << screen();
        ASSERT_TRUE(wait_idle());
        e2e_type(s, p.then);
        ASSERT_TRUE(wait_idle());
        e2e_resize(s, 23, 79);
        ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24: the window is 79x23", 1, 1, E2E_TIMEOUT_MS))
            << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(e2e_bells(s), 0);
        e2e_resize(s, 25, 80);
        ASSERT_TRUE(e2e_wait_text(s, p.after, 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(e2e_bells(s), 0);
    }
    // Ctrl-C, in a menu and in a typed reply alike, and a signal end the program from the notice.
    for (const char* keys : {"", "lP1"}) {
        SCOPED_TRACE(std::string("Ctrl-C after ") + keys);
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        e2e_type(s, keys);
        ASSERT_TRUE(wait_idle());
        e2e_resize(s, 20, 70);
        ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24", 1, 1, E2E_TIMEOUT_MS)) << screen();
        e2e_press(s, E2E_CTRL_C);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        EXPECT_TRUE(st.exited);
        EXPECT_EQ(st.code, 1);
        EXPECT_FALSE(e2e_alternate_screen(s));
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_resize(s, 20, 70);
    ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24", 1, 1, E2E_TIMEOUT_MS)) << screen();
    e2e_signal(s, SIGTERM);
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.signaled);
    EXPECT_EQ(st.signal, SIGTERM);
    EXPECT_TRUE(e2e_modes_as_started(s));
}

// On a larger terminal the screen stands at the top left and the rest keeps
// the terminal's own colours, at start, after a repaint and after a resize.
TEST_P(e2e_test, a_larger_terminal_keeps_its_own_colours_outside_the_screen)
{
    static const struct {
        int rows, cols;
    } sizes[] = {{40, 120}, {40, 80}, {25, 120}};
    auto check = [this](int rows, int cols, const char* when) {
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                e2e_cell cell = e2e_cell_at(session, r, c);
                if (r > 25 || c > 80) {
                    ASSERT_TRUE(cell.fg == -1 && cell.bg == -1 && cell.ch == ' ')
                        << when << ": row " << r << " column " << c << " colours " << cell.fg << "/" << cell.bg;
                } else {
                    ASSERT_EQ(cell.pc_bg, (r == 1 || r >= 24) ? 4 : 3)
                        << when << ": row " << r << " column " << c;
                }
            }
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        e2e_options o = options();
        o.rows = size.rows;
        o.cols = size.cols;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        check(size.rows, size.cols, "at start");
        e2e_type(s, "`");
        ASSERT_TRUE(wait_idle());
        check(size.rows, size.cols, "after a backquote");
        e2e_type(s, "l");
        ASSERT_TRUE(e2e_wait_text(s, "Loan Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "q");
        ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        check(size.rows, size.cols, "after another menu");
    }
    e2e_resize(session, 30, 100);
    ASSERT_TRUE(wait_idle());
    e2e_type(session, "`");
    ASSERT_TRUE(wait_idle());
    check(30, 100, "after growing");
}

// A viewer that hides the cursor leaves it hidden neither in the menus nor after the end.
TEST_P(e2e_test, the_cursor_shows_again_after_a_viewer_that_hid_it)
{
    write_file("hide.sh", "#!/bin/sh\nprintf '\\033[?25l'\nexit 0\n");
    chmod((folder + "/hide.sh").c_str(), 0755);
    write_file("loan.sch", "a schedule\r\n");
    e2e_session* s = start(options({"EDITOR=" + folder + "/hide.sh"}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_TRUE(e2e_cursor_visible(s));
    e2e_type(s, "s");
    ASSERT_TRUE(e2e_wait_text(s, "Amortization Schedule Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    size_t before = e2e_output_bytes(s);
    e2e_type(s, "v");
    ASSERT_TRUE(wait_idle());
    size_t n = 0;
    const char* out = e2e_output(s, &n);
    ASSERT_NE(std::string(out + before, n - before).find("\033[?25l"), std::string::npos)
        << "the viewer did not run";
    EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(e2e_cursor_visible(s)) << "hidden in the menu";
    e2e_type(s, "v");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "q");
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "q");
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
    EXPECT_TRUE(e2e_cursor_visible(s)) << "hidden after the end";
    expect_terminal_restored(normal_screen::after_outside_program);
}

// Each update goes out in one write: a menu change, a message, and a character
// of a typed reply, which costs that one byte.
TEST_P(e2e_test, each_update_is_one_write)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    static const struct {
        const char* keys;
        const char* shown;
    } steps[] = {
        {"l", "Loan Size Menu"},
        {"p", "Enter Payment Size"},
        {"1", "1"},
        {"2", "12"},
        {"\r", "12.00"},
        {"z", "Invalid menu selection - Again, please?"}, // the bell goes with it
        {"`", "Loan Size Menu"},
        {"q", "Main Menu"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        long long writes = e2e_write_calls(s);
        size_t bytes = e2e_output_bytes(s);
        ASSERT_GE(writes, 0);
        e2e_type(s, step.keys);
        ASSERT_TRUE(wait_idle());
        EXPECT_NE(screen().find(step.shown), std::string::npos) << screen();
        EXPECT_EQ(e2e_write_calls(s) - writes, 1);
        if (step.keys[0] >= '0' && step.keys[0] <= '9') {
            EXPECT_EQ(e2e_output_bytes(s) - bytes, 1u);
        }
    }
}

// A refused display: the refusal on standard output as always, and one line on
// standard error with every cause that applies.
TEST_P(e2e_test, a_refused_display_names_its_cause)
{
    static const char refusal[] = "\nTallymar requires 80 column color VGA to run...Sorry!\n";
    static const struct {
        const char* term; // nullptr: TERM unset
        int rows, cols;
        bool stdin_null, stdout_pipe;
        const char* cause;
    } cases[] = {
        {nullptr, 25, 80, false, false, "TERM is not set"},
        {"no-such-terminal", 25, 80, false, false, "terminal type 'no-such-terminal' is not known"},
        {"xterm-256color", 25, 80, true, false, "standard input is not a terminal"},
        {"xterm-256color", 25, 80, false, true, "standard output is not a terminal"},
        {"vt100", 25, 80, false, false, "the terminal shows no colours; 8 are needed"},
        {"dumb", 25, 80, false, false, "the terminal shows no colours; 8 are needed"},
        {nullptr, 25, 80, true, true, "TERM is not set; standard input is not a terminal; "
                                "standard output is not a terminal"},
        {"no-such-terminal", 25, 80, true, false, "terminal type 'no-such-terminal' is not known; "
                                           "standard input is not a terminal"},
        {"vt100", 20, 70, false, true, "standard output is not a terminal; the terminal shows no colours; "
                                "8 are needed"},
        {"xterm-256color", 20, 70, true, true, "standard input is not a terminal; "
                                         "standard output is not a terminal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        e2e_options o = options();
        o.term = c.term;
        o.rows = c.rows;
        o.cols = c.cols;
        o.exact_output = true;
        o.stdout_to_pipe = c.stdout_pipe;
        o.stderr_to_pipe = true;
        const char* const args[] = {"-c", "exec \"$0\" </dev/null", GetParam(), nullptr};
        if (c.stdin_null) {
            o.program = "/bin/sh";
            o.args = args;
        }
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        EXPECT_TRUE(st.exited);
        EXPECT_EQ(st.code, 1);
        size_t n = 0;
        const char* out = c.stdout_pipe ? e2e_captured_stdout(s, &n) : e2e_output(s, &n);
        EXPECT_EQ(std::string(out, n), refusal);
        const char* err = e2e_captured_stderr(s, &n);
        EXPECT_EQ(std::string(err, n), std::string("tallymar: ") + c.cause + "\n");
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
}

// Each cursor key in both its forms (a program may have left the terminal in
// the other cursor-key mode), Ctrl-@, a character of several bytes and a mouse
// report: each is one key, at a menu one refusal and one bell, and the Left
// arrow in either form deletes in a typed reply.
TEST_P(e2e_test, every_key_form_is_one_key)
{
    static const struct {
        std::string bytes;
        const char* name;
    } keys[] = {
        {"\033[A", "Up"},   {"\033OA", "Up, application form"},   {"\033[B", "Down"},
        {"\033OB", "Down, application form"},   {"\033[C", "Right"},  {"\033OC", "Right, application form"},
        {"\033[D", "Left"}, {"\033OD", "Left, application form"}, {"\033[H", "Home"},
        {"\033OH", "Home, application form"},   {"\033[F", "End"},    {"\033OF", "End, application form"},
        {std::string(1, '\0'), "Ctrl-@"},
        {"\xc3\xa9", "e acute"}, {"\xe2\x82\xac", "euro sign"}, {"\xf0\x9f\x98\x80", "an emoji"},
        {"\033[M !!", "a mouse report"}, {"\033[<0;10;5M", "a mouse press, decimal form"},
        {"\033[<0;10;5m", "a mouse release, decimal form"},
    };
    for (const char* term : {"xterm-256color", "screen-256color"}) {
        SCOPED_TRACE(term);
        e2e_options o = options();
        o.term = term;
        o.utf8 = 1;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        int bells = 0;
        for (const auto& k : keys) {
            ASSERT_TRUE(type("~x"));
            e2e_send(s, k.bytes.data(), k.bytes.size());
            ASSERT_TRUE(wait_idle()) << k.name;
            EXPECT_EQ(message(), "Invalid menu selection - Again, please?") << k.name;
            EXPECT_EQ(e2e_bells(s), ++bells) << k.name;
        }
        ASSERT_TRUE(type("lP123"));
        ASSERT_TRUE(type("\033[D"));
        ASSERT_TRUE(type("\033OD"));
        e2e_send(s, "\0", 1);
        ASSERT_TRUE(type("4\r"));
        EXPECT_EQ(text_at(4, 60, 20), "               14.00") << screen();
        EXPECT_EQ(e2e_bells(s), bells);
    }
}

// The bottom right cell is painted on every terminal type, also where writing
// it would scroll the terminal (ansi wraps at once), on 25 rows and on 24.
TEST_P(e2e_test, the_bottom_right_cell_is_painted)
{
    for (const char* term : {"ansi", "xterm-256color", "linux", "screen-256color"}) {
        for (int rows : {25, 24}) {
            SCOPED_TRACE(std::string(term) + " " + std::to_string(rows) + " rows");
            e2e_options o = options();
            o.term = term;
            o.rows = rows;
            e2e_session* s = start(o);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", rows, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(e2e_cell_at(s, rows, 80).pc_bg, 4);
            EXPECT_EQ(e2e_cell_at(s, rows, 79).pc_bg, 4);
            EXPECT_EQ(text_at(1, 26, 28), "Tallymar v2.4c3 () Main Menu") << "the terminal scrolled";
            // A message that reaches the last column: "Couldn't open profile " and a name of 41 characters.
            ASSERT_TRUE(type("fF" + std::string(37, 'a') + ".prf\rr"));
            EXPECT_EQ(text_at(rows, 72, 9), "aaaaa.prf") << screen();
            EXPECT_EQ(e2e_cell_at(s, rows, 80).pc_bg, 4);
            EXPECT_NE(row(1).find("Profile Menu"), std::string::npos) << "the terminal scrolled\n" << screen();
        }
    }
}
