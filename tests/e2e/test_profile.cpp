// The profile file and its menu, the viewer and the command shell, in the real terminal.
#include "e2e_test.h"
#include "written_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

} // namespace

// Drives the program in a terminal through its profile menu, its command shell and its schedule
// viewer, checking screen rows, colours and the files left in the test's folder. Small scripts,
// named through COMSPEC and PAGER, stand in for the outside programs. Each test starts a session,
// sends keys, and reads the screen only after the expected text shows or the program is idle,
// since an earlier read could catch a half-drawn screen.
class e2e_profile : public e2e_test {
protected:
    // Starts the program with extra environment entries and waits for the main menu.
    e2e_session* start_with_env(const std::vector<std::string>& env)
    {
        e2e_session* s = start(options(env));
        // The order matters: a failed start stops the chain before the null session is used, and
        // the idle wait comes last because the prompt can show before the program is ready for a
        // key.
        if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS) || !wait_idle())
            return nullptr;
        return s;
    }
    // Types keys and waits until the program asks for the next one.
    bool type(const char* keys)
    {
        e2e_type(session, keys);
        return wait_idle();
    }
    // The menu row that holds the label.
    std::string row_with(const std::string& label)
    {
        // Rows 1, 24 and 25 are the title and status lines, so a label there is no match. With no
        // match the result is empty, and a find in it fails the caller's check.
        for (int r = 2; r <= 23; ++r)
            if (row(r).find(label) != std::string::npos)
                return row(r);
        return "";
    }
    void write_script(const std::string& name, const std::string& body)
    {
        write_file(name, "#!/bin/sh\n" + body);
        chmod((folder + "/" + name).c_str(), 0755);
    }
};

// A parameterized suite runs only when instantiated under its own name; the base fixture's
// instantiation does not cover this one.
E2E_PROGRAMS(e2e_profile);

TEST_P(e2e_profile, profile_named_at_start_then_viewed_erased_written_and_read)
{
    write_file("given.prf", profile_bytes(1000));
    e2e_session* s = start_main_menu({"given.prf"});
    ASSERT_NE(s, nullptr);
    EXPECT_NE(row(1).find("Tallymar v2.4c3 (given.prf) Main Menu"), std::string::npos) << screen();
    EXPECT_EQ(message(), "Profile read from given.prf");

    ASSERT_TRUE(type("f"));
    EXPECT_NE(row(1).find("(given.prf) Profile Menu"), std::string::npos) << screen();
    EXPECT_NE(row_with("Filename to Read From/Write To").find("given.prf"), std::string::npos)
        << screen();

    ASSERT_TRUE(type("v"));
    // The title is centred in the 60 columns: 15 blanks, 29 characters and 16 blanks.
    EXPECT_EQ(text_at(8, 11, 60), std::string(15, ' ') + "Loan Profile Data (given.prf)" +
                                      std::string(16, ' '))
        << screen();
    const char* const popup_rows[] = {
        " Loan Size:       1000.00     Payment Size:          0.00   ",
        " # Payments:         0.00     Interest Rate:         0.00   ",
        " Payment Int: 1.00 Months     Compounds:            12.00   ",
        "",
        " Princ. Amt:         0.00     Princ. Freq:           0.00   ",
        "",
        " Start Date:       Jan 93     Schedule File:     loan.sch   ",
    };
    // Entry i belongs on screen row 10 + i, so the last, i = 6, is row 16. Empty entries are
    // skipped, which leaves rows 13 and 15 unchecked.
    for (int i = 0; i < 7; ++i)
        if (popup_rows[i][0]) {
            EXPECT_EQ(text_at(10 + i, 11, 60), popup_rows[i]) << screen();
        }
    EXPECT_EQ(text_at(18, 25, 31), "<< Press any key to continue >>") << screen();
    EXPECT_EQ(e2e_cell_at(s, 10, 12).pc_bg, 1);
    EXPECT_EQ(e2e_cell_at(s, 10, 12).pc_fg, 7);
    EXPECT_EQ(e2e_cell_at(s, 8, 30).pc_bg, 4);

    ASSERT_TRUE(type("x"));
    EXPECT_EQ(row(10).find("Loan Size:"), std::string::npos) << screen();
    ASSERT_TRUE(type("e"));
    EXPECT_EQ(message(), "Loan profile reset to default values");
    EXPECT_NE(row(1).find("Tallymar v2.4c3 () Profile Menu"), std::string::npos) << screen();
    EXPECT_NE(row_with("Filename to Read From/Write To").find("loan.prf"), std::string::npos)
        << screen();

    // One string drives two commands: f takes the name up to the return, then w writes under it.
    ASSERT_TRUE(type("fcopy.prf\rw"));
    EXPECT_EQ(message(), "Profile written to copy.prf");
    EXPECT_NE(row(1).find("(copy.prf) Profile Menu"), std::string::npos) << screen();
    std::string expected = profile_bytes(1000);
    // The erase came before the write, so the copy differs from the file given at start only in
    // its loan size, now 0 instead of 1000.
    put_le_double(expected, 42, 0);
    EXPECT_EQ(whole_file(folder + "/copy.prf"), expected);

    ASSERT_TRUE(type("fgiven.prf\rr"));
    EXPECT_EQ(message(), "Profile read from given.prf");
    ASSERT_TRUE(type("v"));
    EXPECT_EQ(text_at(10, 11, 60), popup_rows[0]) << screen();
    // The space closes the pop-up; only then does q reach the menu and leave it.
    ASSERT_TRUE(type(" q"));
    EXPECT_NE(row(1).find("(given.prf) Main Menu"), std::string::npos) << screen();
}

TEST_P(e2e_profile, shell_gets_the_terminal_and_keys_typed_meanwhile_are_kept)
{
    write_script("shell.sh", "echo 'in the shell'\nread line\necho \"$line\" > typed.txt\n");
    e2e_session* s = start_with_env({"COMSPEC=" + folder + "/shell.sh"});
    ASSERT_NE(s, nullptr);
    // Sent without the idle wait, because the shell, not the program, takes the next key; the
    // shell's own text is the sign to go on.
    e2e_type(s, "d");
    ASSERT_TRUE(e2e_wait_text(s, "in the shell", 0, 0, E2E_TIMEOUT_MS)) << screen();
    EXPECT_FALSE(e2e_alternate_screen(s));
    EXPECT_TRUE(e2e_modes_as_started(s)) << "the shell did not get the terminal's own modes";
    // The line ends the shell; "~m" after it is for the menu once it is back, and counts once.
    e2e_type(s, "hello\r~m");
    // The shell's read takes the input up to the return and leaves the rest. Column 18 is the
    // first after the 17 characters of the prompt label.
    ASSERT_TRUE(e2e_wait_text(s, "Mode is now Debug", 25, 18, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    EXPECT_NE(row(1).find("() Main Menu"), std::string::npos) << screen();
    // The menu is back only after the shell ended, so its file is complete by now.
    EXPECT_EQ(whole_file(folder + "/typed.txt"), "hello\n");
    e2e_type(s, "q");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}

TEST_P(e2e_profile, ctrl_c_in_the_shell_ends_only_the_shell)
{
    // The trap is set before the text shows, so the interrupt ends the shell wherever it lands.
    write_script("shell.sh", "trap 'exit 130' INT\necho 'waiting'\nwhile :; do sleep 0.1; done\n");
    e2e_session* s = start_with_env({"COMSPEC=" + folder + "/shell.sh"});
    ASSERT_NE(s, nullptr);
    // Starting the shell from the profile menu shows that its end leads back there and not to the
    // main menu.
    ASSERT_TRUE(type("f"));
    e2e_type(s, "d");
    ASSERT_TRUE(e2e_wait_text(s, "waiting", 0, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_press(s, E2E_CTRL_C);
    ASSERT_TRUE(e2e_wait_text(s, "Profile Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    ASSERT_TRUE(type("q"));
    EXPECT_NE(row(1).find("Main Menu"), std::string::npos) << screen();
}

TEST_P(e2e_profile, schedule_file_is_listed_by_the_pager_without_an_editor)
{
    write_file("loan.sch", "first line of the schedule\n");
    write_script("pager.sh", "cat \"$1\"\n");
    e2e_session* s = start_with_env({"PAGER=" + folder + "/pager.sh", "EDITOR="});
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(type("s"));
    ASSERT_TRUE(type("v"));
    // The user's earlier shell lines fill rows 1 to 3, so the one-line listing lands on row 4 and
    // its prompt on row 5.
    EXPECT_EQ(text_at(4, 1, 26), "first line of the schedule") << screen();
    EXPECT_EQ(text_at(5, 1, 28), "[Strike any key to continue]") << screen();
    // A background of -1 is the terminal's own colour.
    EXPECT_EQ(e2e_cell_at(s, 5, 1).bg, -1);
    ASSERT_TRUE(type("x"));
    EXPECT_EQ(message(), "EDITOR environment var not set - used TYPE");
    EXPECT_NE(row(1).find("Schedule"), std::string::npos) << screen();
}
