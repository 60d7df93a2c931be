// The main menu as the user sees it, and its commands.
#include "e2e_test.h"

#include <cstring>

E2E_PROGRAMS(e2e_test);

namespace {

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

} // namespace

TEST_P(e2e_test, main_menu_as_drawn)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    const char* rows[26] = {};
    rows[1] = "                         Tallymar v2.4c3 () Main Menu";
    rows[4] = "   L - Compute Loan Size";
    rows[5] = "   P - Compute Payment Size";
    rows[6] = "   I - Compute Interest Rate";
    rows[7] = "   N - Compute Number of Payments";
    rows[8] = "   S - Compute Amortization Schedule";
    rows[10] = "   F - Read/Write Loan Profile File";
    rows[12] = "   A - About Tallymar";
    rows[14] = "   D - DOS Shell";
    rows[15] = "   H - Help";
    rows[16] = "   Q - Quit Tallymar";
    rows[24] = "Command        : ";
    rows[25] = "Prompt/Response: ";
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(row(r), padded(rows[r] ? rows[r] : "")) << "row " << r << "\n" << screen();
        // Black on red for the title and the status rows, black on cyan between them.
        int bg = (r == 1 || r >= 24) ? 4 : 3;
        for (int c = 1; c <= 80; ++c) {
            e2e_cell cell = e2e_cell_at(s, r, c);
            ASSERT_EQ(cell.pc_fg, 0) << "row " << r << " column " << c;
            ASSERT_EQ(cell.pc_bg, bg) << "row " << r << " column " << c;
        }
    }
    int cursor_row = 0, cursor_col = 0;
    e2e_cursor(s, &cursor_row, &cursor_col);
    EXPECT_EQ(cursor_row, 24);
    EXPECT_EQ(cursor_col, 18);
    EXPECT_EQ(e2e_bells(s), 0);
}

// Hidden switches and unlisted keys after '~', typed one after another in one run.
TEST_P(e2e_test, tilde_commands_answer_on_the_message_line)
{
    static const struct {
        const char* keys;
        const char* message;
    } steps[] = {
        {"~m", "Mode is now Debug"},
        {"~M", "Mode is now Normal"},
        {"~R", "Help = Rude: Don't blame me, you asked for it!"},
        {"~r", "Help = Normal"},
        {"~x", "Say what, Dudes?"},
        {"~m", "Mode is now Debug"},
        {"~B", "Say what, Dudes?"},
        {"~~", "Say what, Dudes?"},
    };
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    for (const auto& step : steps) {
        e2e_type(s, step.keys);
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(message(), step.message) << "after " << step.keys << "\n" << screen();
        EXPECT_EQ(e2e_cell_at(s, 25, 18).pc_bg, 4);
    }
    EXPECT_EQ(e2e_bells(s), 0);
    EXPECT_EQ(text_at(1, 26, 28), "Tallymar v2.4c3 () Main Menu");
}

// Keys that are no item of the main menu: the message and one bell each, and the program goes on.
TEST_P(e2e_test, unlisted_keys_are_refused_with_a_bell)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    const char* keys[] = {"z", "m", "r", "`~", "\r", " "};
    int bells = 0;
    for (const char* k : keys) {
        e2e_type(s, k);
        ASSERT_TRUE(wait_idle());
        if (std::strcmp(k, "`~") == 0) {
            e2e_type(s, "x"); // '~' escapes the next key, so it is no refusal
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(message(), "Say what, Dudes?");
            continue;
        }
        EXPECT_EQ(message(), "Invalid menu selection - Again, please?") << "key " << k;
        EXPECT_EQ(e2e_bells(s), ++bells) << "key " << k;
    }
    e2e_type(s, "~m"); // a plain m toggled nothing
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(message(), "Mode is now Debug");
}

// F1 shows the main menu's help over the menu; any key closes it and the menu is back whole.
TEST_P(e2e_test, f1_shows_the_help_page_and_any_key_closes_it)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    std::string menu = screen();
    e2e_press(s, E2E_F1);
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu Help", 0, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(e2e_wait_text(s, "<< Press any key to continue >>", 0, 0, E2E_TIMEOUT_MS));
    ASSERT_TRUE(wait_idle());
    EXPECT_NE(screen().find("Use the Main Menu to select one of Tallymar's functions."),
              std::string::npos) << screen();
    e2e_type(s, "x");
    ASSERT_TRUE(e2e_wait_gone(s, "Main Menu Help", E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(screen(), menu);
}

// A backquote redraws the menu: the message goes; a second one sends the whole screen again, unchanged.
TEST_P(e2e_test, backquote_redraws_the_menu)
{
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    std::string menu = screen();
    e2e_type(s, "~x");
    ASSERT_TRUE(wait_idle());
    ASSERT_EQ(message(), "Say what, Dudes?");
    e2e_type(s, "`");
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(screen(), menu);
    int cursor_row = 0, cursor_col = 0;
    e2e_cursor(s, &cursor_row, &cursor_col);
    EXPECT_EQ(cursor_row, 24); // after the command line's label, where the wait put it
    EXPECT_EQ(cursor_col, 18);
    size_t before = e2e_output_bytes(s);
    e2e_type(s, "`");
    ASSERT_TRUE(wait_idle());
    EXPECT_GT(e2e_output_bytes(s), before + 80 * 2); // every row at least
    EXPECT_EQ(screen(), menu);
    e2e_type(s, "~m");
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(message(), "Mode is now Debug");
}
