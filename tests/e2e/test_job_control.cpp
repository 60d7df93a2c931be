// Job control as a shell does it, under a small job-control shell that plays the
// user's: Ctrl-Z in an outside program stops it and this program, a suspend at
// the program's own waits hands the terminal back, and "fg" brings either back.
#include "e2e_test.h"

#include <csignal>
#include <sys/stat.h>

namespace {

const char ctrl_z[] = "\x1a";

// The last row of the screen with text on it.
std::string last_text_row(e2e_session* s)
{
    char line[81];
    for (int r = 25; r >= 1; --r) {
        e2e_text_at(s, r, 1, 80, line);
        std::string text(line);
        if (text.find_first_not_of(' ') != std::string::npos)
            return text.erase(text.find_last_not_of(' ') + 1);
    }
    return "";
}

} // namespace

// Ctrl-Z in the viewer stops it and this program with it: the user's shell has
// the terminal, its own screen and modes; "fg" continues both, the viewer shows
// again, and its end brings the menu back.
TEST_P(e2e_test, ctrl_z_in_the_viewer_hands_the_terminal_to_the_shell_until_fg)
{
    static const struct {
        const char* what;
        const char* editor; // EDITOR
        const char* pager;  // PAGER, a script's body; nullptr: the default lister
        const char* leave;  // the keys that end the viewer
        bool listing;       // "[Strike any key to continue]" follows the viewer
        bool at_prompt;     // Ctrl-Z at that prompt rather than in the viewer
    } viewers[] = {
        {"vi", "vi", nullptr, ":q\r", false, false},
        {"the default lister", "", nullptr, "q", true, false},
        {"the listing's prompt", "", "cat \"$1\"\n", "", true, true},
    };
    write_file("loan.sch", "first line of the schedule\nsecond line\n");
    write_file("lister.sh", "#!/bin/sh\ncat \"$1\"\n");
    chmod((folder + "/lister.sh").c_str(), 0755);
    for (const auto& v : viewers) {
        SCOPED_TRACE(v.what);
        // less as installed: no options of the user's (-X would keep it off its own screen).
        e2e_options o = options({std::string("EDITOR=") + v.editor,
                                 std::string("PAGER=") + (v.pager ? folder + "/lister.sh" : ""),
                                 "LESS=", "LESSOPEN="});
        o.job_control = 1;
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(type("s"));
        e2e_type(s, "v");
        const char* shown = v.at_prompt ? "[Strike any key to continue]" : "first line of the schedule";
        ASSERT_TRUE(e2e_wait_text(s, shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
        // Typed once the viewer waits for a key, as a user types it (less may miss a signal that comes sooner).
        ASSERT_TRUE(e2e_wait_foreground_waiting(s, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, ctrl_z);
        ASSERT_TRUE(e2e_wait_stopped(s, E2E_TIMEOUT_MS)) << screen();
        EXPECT_FALSE(e2e_alternate_screen(s));
        EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
        e2e_type(s, "fg\r");
        if (v.at_prompt) {
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(last_text_row(s), shown) << "the prompt again, under the shell's lines\n" << screen();
        } else {
            ASSERT_TRUE(e2e_wait_text(s, shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
            EXPECT_TRUE(e2e_alternate_screen(s)) << "the viewer did not show again";
            e2e_type(s, v.leave);
        }
        if (v.listing) {
            if (!v.at_prompt) {
                ASSERT_TRUE(e2e_wait_text(s, "[Strike any key to continue]", 0, 0, E2E_TIMEOUT_MS)) << screen();
            }
            ASSERT_TRUE(wait_idle());
            e2e_type(s, "x");
        }
        ASSERT_TRUE(e2e_wait_text(s, "Amortization Schedule Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        expect_program_fine(normal_screen::after_outside_program);
    }
}

// Ctrl-Z typed at a menu, a page or a reply, and SIGTSTP from outside, stop the
// program with the terminal handed back; SIGSTOP, which cannot be caught, stops
// it where it is. On "fg" the screen is back at once, as it was, without a key,
// and the wait goes on where it was.
TEST_P(e2e_test, suspended_and_continued_the_screen_comes_back_at_once)
{
    static const struct {
        const char* what;
        const char* keys; // from the main menu
        const char* shown;
        int signal; // 0: Ctrl-Z typed
        const char* then;
        const char* after;
    } cases[] = {
        {"Ctrl-Z at a menu", "~m", "Mode is now Debug", 0, "l", "Loan Size Menu"},
        {"Ctrl-Z at a page", "h", "Main Menu Help", 0, " ", "Compute Loan Size"},
        {"Ctrl-Z in a reply", "lP12", "Enter Payment Size", 0, "3\r", "123.00"},
        {"Ctrl-Z at the profile pop-up", "fv", "Loan Profile Data", 0, " ", "Profile Menu"},
        {"SIGTSTP at a menu", "~m", "Mode is now Debug", SIGTSTP, "l", "Loan Size Menu"},
        {"SIGTSTP in a reply", "lP12", "Enter Payment Size", SIGTSTP, "3\r", "123.00"},
        {"SIGSTOP at a menu", "~m", "Mode is now Debug", SIGSTOP, "l", "Loan Size Menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e_options o = options();
        o.job_control = 1;
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(type(c.keys));
        ASSERT_NE(screen().find(c.shown), std::string::npos) << screen();
        std::string before = screen();
        if (c.signal)
            e2e_signal(s, c.signal);
        else
            e2e_type(s, ctrl_z);
        ASSERT_TRUE(e2e_wait_stopped(s, E2E_TIMEOUT_MS)) << screen();
        if (c.signal != SIGSTOP) {
            EXPECT_FALSE(e2e_alternate_screen(s));
            EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
            EXPECT_TRUE(e2e_modes_as_started(s)) << "the shell has not the terminal's own modes";
        }
        e2e_type(s, "fg\r");
        ASSERT_TRUE(e2e_wait_text(s, c.shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(wait_idle());
        EXPECT_TRUE(e2e_alternate_screen(s));
        EXPECT_EQ(screen(), before);
        ASSERT_TRUE(type(c.then));
        EXPECT_NE(screen().find(c.after), std::string::npos) << screen();
    }
}

// With no shell to hand the terminal to, Ctrl-Z and SIGTSTP change nothing: the
// program goes on at once with its screen as it was; where SIGTSTP was ignored
// at start (a shell without job control), Ctrl-Z is a key no item holds.
TEST_P(e2e_test, with_no_job_control_a_suspend_changes_nothing)
{
    for (int sig : {0, SIGTSTP}) {
        SCOPED_TRACE(sig ? "SIGTSTP" : "Ctrl-Z");
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(type("~m"));
        std::string before = screen();
        if (sig)
            e2e_signal(s, sig);
        else
            e2e_type(s, ctrl_z);
        ASSERT_TRUE(wait_idle());
        EXPECT_TRUE(e2e_alternate_screen(s));
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(e2e_bells(s), 0);
        ASSERT_TRUE(type("l"));
        EXPECT_NE(row(1).find("Loan Size Menu"), std::string::npos) << screen();
    }
    e2e_session* s = start_through_shell("trap '' TSTP");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(type(ctrl_z));
    EXPECT_EQ(message(), "Invalid menu selection - Again, please?");
    EXPECT_EQ(e2e_bells(s), 1);
}

// Ctrl-Z at the size notice stops the job at once, though the keys typed there
// are held: "fg" brings the notice back, and the window made large enough, the
// key typed before the Ctrl-Z acts.
TEST_P(e2e_test, ctrl_z_at_the_size_notice_suspends_and_the_held_keys_act_after)
{
    e2e_options o = options();
    o.job_control = 1;
    e2e_session* s = start(o);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    e2e_resize(s, 20, 70);
    const char notice[] = "Tallymar needs 80x24: the window is 70x20";
    ASSERT_TRUE(e2e_wait_text(s, notice, 1, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "l");
    e2e_type(s, ctrl_z);
    ASSERT_TRUE(e2e_wait_stopped(s, E2E_TIMEOUT_MS)) << screen();
    EXPECT_FALSE(e2e_alternate_screen(s));
    EXPECT_TRUE(e2e_modes_as_started(s));
    e2e_type(s, "fg\r");
    ASSERT_TRUE(e2e_wait_text(s, notice, 1, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    e2e_resize(s, 25, 80);
    ASSERT_TRUE(e2e_wait_text(s, "Loan Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(e2e_bells(s), 0);
}
