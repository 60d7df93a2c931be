// The backquote at every wait: it repaints what another program wrote over the
// screen, resets the modes a stray write changed, and the wait goes on.
#include "e2e_test.h"

#include <sys/stat.h>

namespace {

// Text in other colours, a cleared row and the cursor moved away, as another program writes them.
const char garbage[] = "\033[5;10H\033[1;31;42mWRITTEN BY SOMEONE ELSE\033[12;1H\033[2K\033[0;7mxx"
                       "\033[22;60Hmore\033[m\033[3;3H";

// Every cell: its character and its colours as the terminal's indices.
std::string cells_of(e2e_session* s)
{
    std::string out;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            e2e_cell cell = e2e_cell_at(s, r, c);
            out += cell.ch;
            out += std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + " ";
        }
    return out;
}

// Keys from the main menu to a loan the schedule menu can write.
const char schedule_keys[] = "sL1000\rP100\rI12\r";

} // namespace

// At the profile pop-up, the overwrite question, the schedule menu with its
// payout summary and the listing's prompt, a backquote repaints and the wait
// goes on: the question still wants its answer, the summary stays.
TEST_P(e2e_test, the_backquote_repaints_at_every_one_key_wait)
{
    static const struct {
        const char* what;
        std::string keys; // from the main menu
        const char* shown;
        const char* answer;
        const char* after;
    } waits[] = {
        {"the profile pop-up", "fv", "Loan Profile Data", " ", "Profile Menu"},
        {"the overwrite question", std::string(schedule_keys) + "s", "loan.sch already exists - overwrite [y/n]?",
         "n", "Cannot open loan.sch"},
        {"the payout summary", std::string(schedule_keys) + "s", "Payout Summary", "l", "Enter Loan Size"},
        {"a help page", "h", "Main Menu Help", " ", "Compute Loan Size"},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        if (w.shown == std::string("Payout Summary"))
            std::remove((folder + "/loan.sch").c_str());
        else
            write_file("loan.sch", "a schedule\n");
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(type(w.keys));
        ASSERT_NE(screen().find(w.shown), std::string::npos) << screen();
        std::string text = screen();
        std::string cells = cells_of(s);
        e2e_feed_terminal(s, garbage);
        ASSERT_NE(screen(), text);
        ASSERT_TRUE(type("`"));
        if (w.shown == std::string("Payout Summary")) {
            // At a menu the message line shows only its label again; the rest is as it was.
            EXPECT_EQ(message(), "");
            EXPECT_EQ(screen().substr(0, 24 * 81), text.substr(0, 24 * 81));
        } else {
            EXPECT_EQ(screen(), text);
            EXPECT_EQ(cells_of(s), cells) << "colours differ after the repaint";
        }
        EXPECT_EQ(e2e_bells(s), 0);
        ASSERT_TRUE(type(w.answer));
        EXPECT_NE(screen().find(w.after), std::string::npos) << screen();
    }
}

// At "[Strike any key to continue]", on the terminal's own screen, the
// backquote writes the prompt again with the stray modes and colours reset; the key still ends the wait.
TEST_P(e2e_test, the_backquote_at_the_listings_prompt_writes_it_again)
{
    write_file("loan.sch", "a schedule\n");
    write_file("lister.sh", "#!/bin/sh\ncat \"$1\"\n");
    chmod((folder + "/lister.sh").c_str(), 0755);
    e2e_session* s = start(options({"PAGER=" + folder + "/lister.sh", "EDITOR="}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(type("sv"));
    ASSERT_EQ(text_at(5, 1, 28), "[Strike any key to continue]") << screen();
    e2e_feed_terminal(s, "\r\033[1;31;42mXXXXXXX\033(0\033[4h");
    ASSERT_NE(text_at(5, 1, 28), "[Strike any key to continue]") << screen();
    ASSERT_TRUE(type("`"));
    EXPECT_EQ(row(5), "[Strike any key to continue]" + std::string(52, ' ')) << screen();
    for (int c = 1; c <= 80; ++c)
        ASSERT_TRUE(e2e_cell_at(s, 5, c).fg == -1 && e2e_cell_at(s, 5, c).bg == -1) << "column " << c;
    EXPECT_FALSE(e2e_alternate_screen(s));
    ASSERT_TRUE(type("x"));
    EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
    expect_program_fine(normal_screen::after_outside_program);
}

// A stray write that switches the character set, insert mode or the cursor-key
// mode: each shows in the next update (or in the keys the terminal sends), and the backquote puts it right.
TEST_P(e2e_test, the_backquote_resets_each_stray_mode)
{
    static const struct {
        const char* what;
        const char* term;
        const char* stray;
        bool shows; // the next update shows it
    } modes[] = {
        {"line drawing", "xterm-256color", "\033(0", true},
        {"line drawing under screen", "screen-256color", "\033(0", true},
        {"insert mode", "xterm-256color", "\033[4h", true},
        {"insert mode under screen", "screen-256color", "\033[4h", true},
        {"cursor keys in normal mode", "xterm-256color", "\033[?1l", false},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        e2e_options o = options();
        o.term = m.term;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        std::string menu = screen();
        std::string cells = cells_of(s);
        std::string left = e2e_terminal_key(s, E2E_LEFT);
        ASSERT_TRUE(type("~m"));
        e2e_feed_terminal(s, m.stray);
        ASSERT_TRUE(type("~m")); // "Normal" written over "Debug"
        std::string normal = "Prompt/Response: Mode is now Normal";
        if (m.shows)
            EXPECT_NE(row(25), normal + std::string(80 - normal.size(), ' '))
                << "the stray mode did not show\n" << screen();
        else
            EXPECT_NE(e2e_terminal_key(s, E2E_LEFT), left) << "the stray mode did not change the keys";
        ASSERT_TRUE(type("`"));
        EXPECT_EQ(screen(), menu);
        EXPECT_EQ(cells_of(s), cells) << "colours differ after the repaint";
        EXPECT_EQ(e2e_terminal_key(s, E2E_LEFT), left);
        // The mode is off for good: the same update as before shows right now.
        ASSERT_TRUE(type("~m"));
        ASSERT_TRUE(type("~m"));
        EXPECT_EQ(row(25), normal + std::string(80 - normal.size(), ' ')) << screen();
    }
}

namespace {

// The modes a stray write changes, each looked at through what the terminal
// draws after it: text written over the screen as another program would.
struct probed_modes {
    bool ascii;     // "qx" shows as letters, not line-drawing glyphs
    bool autowrap;  // a third character after the last two columns goes to the next row
    bool replacing; // a character written over others replaces one, shifts none
    bool no_origin; // with a scroll region the cursor's row 1 is the terminal's
    std::string up; // what the Up key sends: the cursor-key mode
};

probed_modes probe_modes(e2e_session* s)
{
    probed_modes m;
    m.up = e2e_terminal_key(s, E2E_UP);
    e2e_feed_terminal(s, "\033[13;1Hqx");
    char32_t two[2];
    e2e_code_points_at(s, 13, 1, 2, two);
    m.ascii = two[0] == U'q' && two[1] == U'x';
    e2e_feed_terminal(s, "\033[10;79HABC");
    m.autowrap = e2e_cell_at(s, 10, 80).ch == 'B' && e2e_cell_at(s, 11, 1).ch == 'C';
    e2e_feed_terminal(s, "\033[12;1H123\033[12;1HZ");
    char three[4];
    e2e_text_at(s, 12, 1, 3, three);
    m.replacing = std::string(three) == "Z23";
    e2e_feed_terminal(s, "\033[15;20r\033[1;1HO\033[r");
    m.no_origin = e2e_cell_at(s, 1, 1).ch == 'O' && e2e_cell_at(s, 15, 1).ch != 'O';
    return m;
}

void expect_modes(const probed_modes& m, const std::string& up, const char* when)
{
    EXPECT_TRUE(m.ascii) << when << ": the character set is not ASCII";
    EXPECT_TRUE(m.autowrap) << when << ": autowrap is off";
    EXPECT_TRUE(m.replacing) << when << ": insert mode is on";
    EXPECT_TRUE(m.no_origin) << when << ": origin mode is on";
    EXPECT_EQ(m.up, up) << when << ": the cursor-key mode is not as it was";
}

} // namespace

// On each terminal type, after stray writes that change the character set,
// autowrap, origin mode, insert mode or the cursor-key mode: the backquote
// shows every cell as it was and leaves each mode as at start, and at the end
// the user's shell gets each mode back as before the program.
TEST_P(e2e_test, the_repaint_and_the_end_reset_the_modes_a_stray_write_changed)
{
    static const char* const strays[] = {
        "\033(0", "\033[?7l", "\033[?6h", "\033[4h", "\033[?1l\033>", "\016",
        "\033(0\033[?7l\033[?6h\033[4h\033[?1l\033>",
    };
    for (const char* term : {"xterm-256color", "screen", "tmux-256color", "linux"}) {
        for (const char* stray : strays) {
            SCOPED_TRACE(std::string(term) + ", after " + (stray[0] == '\033' ? stray + 1 : "SO"));
            e2e_options o = options();
            o.term = term;
            o.utf8 = true;
            e2e_session* s = start(o);
            ASSERT_NE(s, nullptr);
            const std::string shell_up = e2e_terminal_key(s, E2E_UP);
            ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(wait_idle());
            const std::string up = e2e_terminal_key(s, E2E_UP);
            const std::string text = screen();
            const std::string cells = cells_of(s);

            e2e_feed_terminal(s, stray);
            e2e_feed_terminal(s, garbage);
            ASSERT_TRUE(type("`"));
            EXPECT_EQ(screen(), text);
            EXPECT_EQ(cells_of(s), cells) << "colours differ after the repaint";
            expect_modes(probe_modes(s), up, "after the repaint");

            ASSERT_TRUE(type("`"));
            EXPECT_EQ(screen(), text);
            e2e_feed_terminal(s, stray);
            e2e_press(s, E2E_ESC);
            e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
            ASSERT_TRUE(st.exited);
            EXPECT_EQ(st.code, 0);
            expect_modes(probe_modes(s), shell_up, "at the end");
        }
    }
}

// After a backquote at a menu the cursor stands where the menu's wait put it,
// after "Command        : ", on 25 rows and on 24 (where that line is row 23).
TEST_P(e2e_test, the_cursor_after_a_repaint_is_where_the_wait_put_it)
{
    static const char* const menus[] = {"", "l", "p", "i", "n", "s", "f", "a"};
    for (int rows : {25, 24}) {
        e2e_options o = options();
        o.rows = rows;
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", rows, 1, E2E_TIMEOUT_MS)) << screen();
        for (const char* keys : menus) {
            SCOPED_TRACE(std::to_string(rows) + " rows, menu after \"" + keys + "\"");
            ASSERT_TRUE(type(keys));
            int row = 0, col = 0;
            e2e_cursor(s, &row, &col);
            EXPECT_EQ(row, rows - 1);
            EXPECT_EQ(col, 18);
            e2e_feed_terminal(s, garbage);
            ASSERT_TRUE(type("`"));
            int after_row = 0, after_col = 0;
            e2e_cursor(s, &after_row, &after_col);
            EXPECT_EQ(after_row, row) << screen();
            EXPECT_EQ(after_col, col);
            if (*keys) {
                ASSERT_TRUE(type("q"));
            }
        }
    }
}

// A backquote in a typed reply is a character of the reply, and its echo sends
// every cell again: what a stray write changed is repaired, and the reply's
// echo and its next characters stand in its field.
TEST_P(e2e_test, a_backquote_in_a_reply_repaints_around_its_echo)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(type("lP12"));
    const std::string text = screen();
    const std::string cells = cells_of(s);
    e2e_feed_terminal(s, garbage);
    ASSERT_TRUE(type("`"));
    EXPECT_EQ(text_at(24, 18, 4), "12` ") << screen();
    std::string repainted = screen();
    EXPECT_EQ(repainted.substr(0, 23 * 81), text.substr(0, 23 * 81));
    EXPECT_EQ(repainted.substr(24 * 81), text.substr(24 * 81));
    EXPECT_EQ(cells_of(s).substr(0, 100), cells.substr(0, 100));
    ASSERT_TRUE(type("\b"));
    ASSERT_TRUE(type("3"));
    EXPECT_EQ(text_at(24, 18, 4), "123 ") << screen();
    ASSERT_TRUE(type("\r"));
    EXPECT_NE(screen().find("123.00"), std::string::npos) << screen();
    EXPECT_EQ(e2e_bells(s), 0);
}
