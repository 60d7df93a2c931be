// The main menu's loop as a user drives it, stopped wherever the keys run out.
#include <gtest/gtest.h>


#include "console/console.h"
#include "console/memory_console.h"
#include "screens/session.h"
#include "app/startup.h"
#include "key_wait.h"
#include "test_support.h"

namespace {

// Runs the program on the in-memory console with the given keys; returns the
// exit status, or -1 when the keys ran out first (the screen is left as it was).
int run_program(const std::string& keys, int argc = 1, const char* arg1 = nullptr)
{
    // The reset comes before the keys are queued, so a second run in the same test starts afresh
    // with just its own keys.
    memory_reset();
    push_keys(keys);
    char name[] = "tallymar";
    char arg[256] = "";
    if (arg1)
        std::snprintf(arg, sizeof arg, "%s", arg1);
    char* argv[] = {name, arg, nullptr};
    int status = -1;
    // The status is assigned only if tallymar_main returns. When the keys run out the call is
    // abandoned in the middle, and -1 tells that apart from an exit status.
    if (!run_until_key_wait([&] { status = tallymar_main(argc, argv); }))
        return -1;
    return status;
}

// Searches row by row, so a text that wraps onto the next row is not found.
bool screen_shows(const std::string& text)
{
    for (int row = 1; row <= 25; ++row)
        if (row_text(row).find(text) != std::string::npos)
            return true;
    return false;
}

// With no keys the loop stops at its first wait, leaving the menu as drawn. The two blanks at the
// end of the title text show that nothing follows it, and row 9 is empty as a separator would
// leave it.
TEST(main_loop, main_menu_as_started)
{
    EXPECT_EQ(run_program(""), -1);
    EXPECT_EQ(cells_text(26, 1, 30), "Tallymar v2.4c3 () Main Menu  ");
    EXPECT_EQ(cells_text(4, 4, 21), "L - Compute Loan Size");
    EXPECT_EQ(cells_text(4, 16, 17), "Q - Quit Tallymar");
    EXPECT_EQ(row_text(9), std::string(80, ' '));
    EXPECT_EQ(message_text(), "");
    EXPECT_EQ(debug_mode, 0);
}

struct command_case {
    std::string keys;
    std::string message;
    int tones;
};

class main_commands : public ::testing::TestWithParam<command_case> {};

TEST_P(main_commands, message_after_the_keys)
{
    const command_case& c = GetParam();
    EXPECT_EQ(run_program(c.keys), -1);
    EXPECT_EQ(message_text(), c.message);
    EXPECT_EQ(memory_tone_count(), c.tones);
}

// The tilde hands the next key to the loop unmatched, so '~m' reaches the debug switch while a
// plain 'm' is refused by the menu with a beep. An unknown key after the tilde gets its own answer
// and no beep. The F1 case needs an explicit length because its text contains a zero byte.
INSTANTIATE_TEST_SUITE_P(
    keys, main_commands,
    ::testing::Values(
        command_case{"~m", "Mode is now Debug", 0}, command_case{"~M~m", "Mode is now Normal", 0},
        command_case{"m", "Invalid menu selection - Again, please?", 1},
        command_case{"r", "Invalid menu selection - Again, please?", 1},
        command_case{"~r", "Help = Rude: Don't blame me, you asked for it!", 0},
        command_case{"~R~r", "Help = Normal", 0}, command_case{"~x", "Say what, Dudes?", 0},
        command_case{"~B", "Say what, Dudes?", 0},
        command_case{std::string("~\0;", 3), "Say what, Dudes?", 0},
        command_case{"~rh", "Tough noogies, twit face!", 0}));

TEST(main_loop, debug_switch_is_toggled_only_through_the_tilde)
{
    run_program("m");
    EXPECT_EQ(debug_mode, 0);
    run_program("~m");
    EXPECT_EQ(debug_mode, 1);
    run_program("~m"); // every start begins with the switch off
    // Had the switch carried over from the run before, this second toggle would have turned it off
    // and left 0.
    EXPECT_EQ(debug_mode, 1);
}

// Here the program really returns, so the result is its status and not -1. '~q' quits as well,
// although it skips the menu's own matching.
TEST(main_loop, quit_keys_restore_the_screen_with_status_0)
{
    for (const char* keys : {"q", "Q", "\x1b", "~q"}) {
        EXPECT_EQ(run_program(keys), 0) << keys;
        EXPECT_FALSE(memory_started());
        EXPECT_EQ(row_text(1), std::string(80, ' '));
        EXPECT_EQ(memory_bg_at(1, 1), 0);
    }
}

TEST(main_loop, help_shows_its_page_and_returns_to_the_menu)
{
    EXPECT_EQ(run_program(std::string("\0;", 2)), -1);
    EXPECT_TRUE(screen_shows("Main Menu Help"));
    // This is a whole new run: F1 opens the page again and 'x' closes it, after which the keys run
    // out at the menu.
    EXPECT_EQ(run_program(std::string("\0;x", 3)), -1);
    EXPECT_FALSE(screen_shows("Main Menu Help"));
    EXPECT_EQ(cells_text(4, 4, 21), "L - Compute Loan Size");
}

// Calls the program directly because run_program resets the console itself, and the refusal has to
// be set after the reset.
void start_with_refused_display()
{
    memory_reset();
    memory_set_display_ok(false);
    char name[] = "tallymar";
    char* argv[] = {name, nullptr};
    tallymar_main(1, argv);
}

TEST(main_loop, refused_display_prints_the_text_and_ends_with_1)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program.
    EXPECT_EXIT(start_with_refused_display(), ::testing::ExitedWithCode(1), "");
}

} // namespace
