// The program on a real terminal: accepting or refusing it, leaving it as it was
// found, keys in the forms terminals send them, colours, signals and resizing.
#include "e2e_test.h"

#include <chrono>
#include <csignal>
#include <cstring>

namespace {

const char refusal[] = "\nTallymar requires 80 column color VGA to run...Sorry!\n";

} // namespace

TEST_P(e2e_test, refuses_a_display_it_cannot_use)
{
    static const struct {
        int rows, cols;
        const char* term;
    } cases[] = {
        {25, 80, "vt100"}, // no colour
        {25, 80, "dumb"},
        {20, 70, "dumb"},  // too small as well: the refusal still, not the size notice
    };
    for (const auto& c : cases) {
        e2e_options o = options();
        o.rows = c.rows;
        o.cols = c.cols;
        o.term = c.term;
        o.exact_output = true;
        o.stderr_to_pipe = true; // its own test reads the cause given there
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        EXPECT_TRUE(st.exited) << c.cols << "x" << c.rows << " " << c.term;
        EXPECT_EQ(st.code, 1) << c.cols << "x" << c.rows << " " << c.term;
        size_t n = 0;
        const char* out = e2e_output(s, &n);
        // Exactly the text: not one control sequence reached the terminal.
        EXPECT_EQ(std::string(out, n), refusal) << c.cols << "x" << c.rows << " " << c.term;
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
}

TEST_P(e2e_test, refuses_an_output_that_is_no_terminal)
{
    e2e_options o = options();
    o.stdout_to_pipe = true;
    o.stderr_to_pipe = true; // its own test reads the cause given there
    e2e_session* s = start(o);
    ASSERT_NE(s, nullptr);
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 1);
    size_t n = 0;
    const char* out = e2e_captured_stdout(s, &n);
    EXPECT_EQ(std::string(out, n), refusal);
    EXPECT_EQ(e2e_output_bytes(s), 0u);
    EXPECT_TRUE(e2e_modes_as_started(s));
}

TEST_P(e2e_test, a_larger_terminal_shows_the_screen_at_the_top_left)
{
    e2e_options o = options();
    o.rows = 30;
    o.cols = 100;
    e2e_session* s = start_main_menu_with(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_at(1, 26, 28), "Tallymar v2.4c3 () Main Menu");
    EXPECT_EQ(text_at(16, 1, 20), "   Q - Quit Tallymar");
    EXPECT_EQ(e2e_cell_at(s, 25, 80).pc_bg, 4);
    EXPECT_EQ(text_at(26, 1, 100), std::string(100, ' '));
    EXPECT_EQ(text_at(1, 81, 20), std::string(20, ' '));
}

TEST_P(e2e_test, quitting_leaves_the_terminal_as_it_was)
{
    static const struct {
        const char* keys;
        int status;
    } cases[] = {
        {"\033", 0}, // Esc, a key of its own after a short wait
        {"Q", 0},
        {"q", 0},
        {"\003", 1}, // Ctrl-C
        {"~x\003", 1},
    };
    for (const auto& c : cases) {
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_alternate_screen(s));
        auto sent = std::chrono::steady_clock::now();
        e2e_type(s, c.keys);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        // A lone Esc is taken as a key after a short wait, not after a whole second.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
        EXPECT_TRUE(st.exited) << screen();
        EXPECT_EQ(st.code, c.status);
        expect_terminal_restored();
    }
}

// Esc followed at once by another key still quits: the two are not taken as one sequence.
TEST_P(e2e_test, esc_then_a_key_in_one_write)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "~x");
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "z\033");
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
    EXPECT_EQ(e2e_bells(s), 1);
}

TEST_P(e2e_test, signals_restore_the_terminal_then_end_the_program)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        e2e_signal(s, sig);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        ASSERT_TRUE(st.ended) << strsignal(sig);
        EXPECT_TRUE(st.signaled) << strsignal(sig);
        EXPECT_EQ(st.signal, sig) << strsignal(sig);
        expect_terminal_restored();
    }
}

// Shrinking shows a notice of the size; growing back repaints the whole screen from the program's own copy.
TEST_P(e2e_test, resizing_repaints)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "~m");
    ASSERT_TRUE(wait_idle());
    std::string full = screen();
    e2e_resize(s, 20, 60);
    ASSERT_TRUE(e2e_wait_text(s, "Tallymar needs 80x24: the window is 60x20", 1, 1, E2E_TIMEOUT_MS))
        << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(e2e_cell_at(s, 20, 60).bg, -1);
    e2e_resize(s, 25, 80);
    ASSERT_TRUE(e2e_wait_text(s, "Mode is now Debug", 25, 18, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(screen(), full);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            ASSERT_EQ(e2e_cell_at(s, r, c).pc_bg, (r == 1 || r >= 24) ? 4 : 3)
                << "row " << r << " column " << c;
    e2e_type(s, "~m"); // still reading keys
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(message(), "Mode is now Normal");
}

// Each terminal type's own forms of the keys: every key arrives as one key.

TEST_P(e2e_test, keys_and_colours_on_each_terminal_type)
{
    static const e2e_key refused_keys[] = {
        E2E_ENTER, E2E_KP_ENTER, E2E_UP,    E2E_DOWN, E2E_LEFT, E2E_RIGHT, E2E_HOME, E2E_END,
        E2E_PGUP,  E2E_PGDN,     E2E_INS,   E2E_DEL,  E2E_F2,   E2E_F5,    E2E_F10,  E2E_F11,
        E2E_F12,   E2E_BACKSPACE,
    };
    for (const char* term : {"xterm-256color", "screen-256color", "linux"}) {
        SCOPED_TRACE(term);
        e2e_options o = options();
        o.term = term;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(e2e_cell_at(s, 1, 1).pc_bg, 4);
        EXPECT_EQ(e2e_cell_at(s, 1, 30).pc_fg, 0);
        EXPECT_EQ(e2e_cell_at(s, 4, 4).pc_bg, 3);
        EXPECT_EQ(e2e_cell_at(s, 4, 4).ch, 'L');
        int bells = 0;
        for (e2e_key k : refused_keys) {
            e2e_press(s, k);
            ASSERT_TRUE(wait_idle());
            std::string sent = e2e_key_bytes(s, k);
            EXPECT_EQ(message(), "Invalid menu selection - Again, please?") << "key " << sent.substr(1);
            EXPECT_EQ(e2e_bells(s), ++bells) << "key " << sent.substr(1);
        }
        e2e_press(s, E2E_F1);
        ASSERT_TRUE(e2e_wait_text(s, "Main Menu Help", 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        // The page's body: light grey on blue; its heading: the menu's outline colours.
        EXPECT_EQ(e2e_cell_at(s, 13, 40).pc_fg, 7);
        EXPECT_EQ(e2e_cell_at(s, 13, 40).pc_bg, 1);
        e2e_press(s, E2E_DOWN); // any key closes the page, an extended one too
        ASSERT_TRUE(e2e_wait_gone(s, "Main Menu Help", E2E_TIMEOUT_MS)) << screen();
        e2e_press(s, E2E_ESC);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        EXPECT_TRUE(st.exited);
        EXPECT_EQ(st.code, 0);
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
}

// Bright colours from the colour file: colour + 8 where the terminal has 16 colours, bold on 8.
TEST_P(e2e_test, bright_colours_on_16_and_8_colour_terminals)
{
    static const struct {
        const char* term;
        int item_fg, outline_fg; // the terminal's colour indices
        bool bold;
    } cases[] = {
        {"xterm-256color", 11, 15, false},
        {"screen-256color", 11, 15, false},
        {"linux", 3, 7, true},
    };
    write_file("TALLYMAR.INI", "menu_item_fg YELLOW\nmenu_outline_fg WHITE\nmenu_outline_bg BLUE\n"
                               "menu_item_bg LIGHTGREEN\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        e2e_options o = options();
        o.term = c.term;
        e2e_session* s = start_main_menu_with(o);
        ASSERT_NE(s, nullptr);
        e2e_cell item = e2e_cell_at(s, 4, 4);
        EXPECT_EQ(item.ch, 'L');
        EXPECT_EQ(item.fg, c.item_fg);
        EXPECT_EQ(item.bold, c.bold);
        EXPECT_EQ(item.pc_fg, 14);
        EXPECT_EQ(item.pc_bg, 2); // a background shows only the eight low colours
        e2e_cell title = e2e_cell_at(s, 1, 26);
        EXPECT_EQ(title.ch, 'T');
        EXPECT_EQ(title.fg, c.outline_fg);
        EXPECT_EQ(title.bold, c.bold);
        EXPECT_EQ(title.pc_fg, 15);
        EXPECT_EQ(title.pc_bg, 1);
        // The message line's text takes the outline colours too.
        e2e_type(s, "~x");
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(e2e_cell_at(s, 25, 18).pc_fg, 15);
        EXPECT_EQ(e2e_cell_at(s, 25, 18).pc_bg, 1);
    }
}

// Keys the terminal's description does not know arrive as Esc and more bytes at
// once; they are read whole, as one key no item holds, not taken for Esc (which
// would quit) and letters.
TEST_P(e2e_test, unknown_key_sequences_are_dropped_whole)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    int bells = 0;
    for (const char* keys : {"\033[99~", "\033z", "\033OZ", "\033[1;9Q", "\033[[Z"}) {
        e2e_type(s, "~x"); // a message of its own first, to see it replaced
        ASSERT_TRUE(wait_idle());
        e2e_type(s, keys);
        ASSERT_TRUE(wait_idle()) << "after " << keys + 1;
        EXPECT_EQ(message(), "Invalid menu selection - Again, please?") << "after " << keys + 1;
        EXPECT_EQ(e2e_bells(s), ++bells) << "after " << keys + 1;
        EXPECT_NE(row(1).find("Main Menu"), std::string::npos) << screen();
    }
    // Esc and a known key at once are two keys: the Esc is not dropped with the key's bytes.
    std::string esc_f2 = std::string("\033") + e2e_key_bytes(s, E2E_F2);
    e2e_type(s, esc_f2.c_str());
    e2e_status quit_first = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(quit_first.exited);
    EXPECT_EQ(quit_first.code, 0);
    s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, "\033\033"); // two Esc keys at once: the first still quits
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
    EXPECT_EQ(e2e_bells(s), 0);
}

// A typed reply on each terminal type: every form of Backspace, the Left arrow,
// and the keypad Enter ending the reply (on wsvt25 the terminal's Backspace is 8).
TEST_P(e2e_test, reply_editing_keys_on_each_terminal_type)
{
    for (const char* term : {"xterm-256color", "screen-256color", "linux", "wsvt25"}) {
        SCOPED_TRACE(term);
        e2e_options o = options();
        o.term = term;
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "l");
        ASSERT_TRUE(e2e_wait_text(s, "Loan Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "p");
        ASSERT_TRUE(e2e_wait_text(s, "Enter Payment Size", 25, 18, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "1234");
        ASSERT_TRUE(e2e_wait_text(s, "1234 ", 24, 18, E2E_TIMEOUT_MS)) << screen();
        static const struct {
            const char* bytes; // nullptr: a named key
            e2e_key key;
            const char* left;
        } edits[] = {
            {nullptr, E2E_BACKSPACE, "123 "}, // the terminal's own Backspace
            {"\177", E2E_KEY_COUNT, "12  "},
            {"\b", E2E_KEY_COUNT, "1   "},
            {nullptr, E2E_LEFT, "    "},
            {nullptr, E2E_LEFT, "    "}, // nothing left to remove
        };
        for (const auto& e : edits) {
            if (e.bytes)
                e2e_type(s, e.bytes);
            else
                e2e_press(s, e.key);
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(text_at(24, 18, 4), e.left);
        }
        e2e_type(s, "45.5");
        e2e_press(s, E2E_KP_ENTER);
        ASSERT_TRUE(e2e_wait_text(s, "45.50", 4, 75, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(text_at(4, 60, 20), "               45.50");
        EXPECT_EQ(e2e_bells(s), 0);
    }
}
