// The viewer and the command shell, run as stand-in scripts that note their arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/memory_console.h"
#include "screens/outside_programs.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"

namespace {

// Each of these is saved and cleared before a test and put back after it, so settings of the
// person running the tests have no effect. A test that sets another variable must add it here or
// restore it itself, as one below does with PATH.
const char* const touched_variables[] = {"EDITOR", "PAGER", "COMSPEC", "SHELL",
                                         "TALLYMAR_ARGUMENTS_FILE", "TALLYMAR_EXIT_STATUS",
                                         "TALLYMAR_INTERRUPT_PID"};

// The script stands in for editor, pager and shell. What it notes is the number of arguments, then
// each one in brackets on its own line, so a split or altered file name shows at once.
const std::string recorder = std::string(TALLYMAR_TEST_DATA) + "/record_arguments.sh";

// What the prompt and the grid showed while the program waited for the key after a listing.
std::string prompt_while_waiting;
// The callback takes no arguments, so it hands over what it saw through these two variables.
std::vector<std::string> rows_while_waiting;

// Runs at the moment the program wants a key and none is queued, which is the only time the
// waiting screen can be seen.
void note_screen_then_press_key()
{
    prompt_while_waiting = memory_outside_prompt();
    rows_while_waiting.clear();
    for (int row = 1; row <= 25; ++row)
        rows_while_waiting.push_back(row_text(row));
    // Without this key the wait would have nothing to end it.
    memory_push_key('x');
}

class outside_programs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values are kept in the order of the list, because TearDown pairs them by index. Each is
        // copied into a string before unsetenv, as the pointer from getenv may not outlive the
        // change.
        for (const char* name : touched_variables) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        start_program_state();
        folder = enter_temp_folder();
        // This needs the temporary folder's path, so it comes after the folder is entered.
        setenv("TALLYMAR_ARGUMENTS_FILE", (folder + "/arguments").c_str(), 1);
        show_menu(menus.schedule_menu);
        rows_while_waiting.clear();
    }
    void TearDown() override
    {
        leave_temp_folder();
        for (std::size_t i = 0; i < saved.size(); ++i) {
            // A variable that was not set is removed again, which is not the same as setting it to
            // an empty text.
            if (saved[i])
                setenv(touched_variables[i], saved[i]->c_str(), 1);
            else
                unsetenv(touched_variables[i]);
        }
    }
    std::string recorded() { return read_whole_file(folder + "/arguments"); }
    std::string title() { return row_text(1); }

    std::vector<std::optional<std::string>> saved;
    std::string folder;
};

TEST_F(outside_programs, editor_gets_the_file_name_as_one_unchanged_argument)
{
    setenv("EDITOR", recorder.c_str(), 1);
    // Spaces, both kinds of quotes, command substitutions, a semicolon and a variable: if a shell
    // read any part of this name, the argument would change or a file named pwned or pwned2 would
    // appear in the temporary folder.
    const std::string tricky = "my loan 'x' \"y\" $(touch pwned) `touch pwned2`; rm -f z $HOME.sch";
    // Nothing should read this key. It is still queued at the end, which proves that no wait took
    // place.
    push_keys("Z");
    view_file(tricky.c_str(), menus.schedule_menu);
    EXPECT_EQ(recorded(), "1\n[" + tricky + "]\n");
    EXPECT_EQ(access("pwned", F_OK), -1);
    EXPECT_EQ(access("pwned2", F_OK), -1);
    // No key is awaited after an editor, the menu is back and no message is shown.
    EXPECT_EQ(memory_keys_left(), 1u);
    EXPECT_NE(title().find("Amortization Schedule"), std::string::npos) << title();
    EXPECT_EQ(message_text(), "");
    // The console was given up to the editor exactly once.
    EXPECT_EQ(memory_leave_count(), 1);
}

TEST_F(outside_programs, editor_setting_may_carry_options)
{
    setenv("EDITOR", (recorder + " -R +1").c_str(), 1);
    // The setting is split into words and the file name follows as the last argument, giving three
    // in all.
    view_file("loan.sch", menus.schedule_menu);
    EXPECT_EQ(recorded(), "3\n[-R]\n[+1]\n[loan.sch]\n");
}

TEST_F(outside_programs, without_editor_the_pager_lists_and_a_key_is_awaited)
{
    setenv("PAGER", recorder.c_str(), 1);
    // No key is queued, so the wait after the listing triggers the callback, which looks at the
    // screen and then supplies the key.
    memory_on_keys_exhausted(note_screen_then_press_key);
    view_file("a b.sch", menus.schedule_menu);
    // The hook is taken out again so that it cannot act in a later test.
    memory_on_keys_exhausted(nullptr);
    EXPECT_EQ(recorded(), "1\n[a b.sch]\n");
    EXPECT_EQ(prompt_while_waiting, "[Strike any key to continue]");
    // The listing is on the terminal's own screen: the menu's grid is not drawn over.
    ASSERT_EQ(rows_while_waiting.size(), 25u);
    EXPECT_NE(rows_while_waiting[0].find("Amortization Schedule"), std::string::npos);
    EXPECT_EQ(rows_while_waiting[1].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(memory_keys_left(), 0u);
    EXPECT_NE(title().find("Amortization Schedule"), std::string::npos) << title();
    // The reminder that EDITOR is not set appears once the key has been pressed and the menu is
    // back.
    EXPECT_EQ(message_text(), "EDITOR environment var not set - used TYPE");
}

TEST_F(outside_programs, failing_viewer_is_reported)
{
    struct viewer_case {
        const char* variable;
        std::string program;
        const char* exit_status;
    };
    // The viewer can fail in two ways: it runs and ends with a status other than 0, or it cannot
    // be started at all. Both give the same message.
    const viewer_case cases[] = {
        {"EDITOR", recorder, "3"},
        {"PAGER", recorder, "1"}, // takes the place of the EDITOR message
        {"EDITOR", "/no/such/viewer", "0"},
    };
    for (const viewer_case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.program);
        // Both are cleared for each case, since an EDITOR left from the case before would be used
        // in place of the pager.
        unsetenv("EDITOR");
        unsetenv("PAGER");
        setenv(c.variable, c.program.c_str(), 1);
        setenv("TALLYMAR_EXIT_STATUS", c.exit_status, 1);
        // Only the pager waits for a key afterwards. The check for an empty queue below therefore
        // shows that the pager's key was used.
        push_keys(std::string(c.variable) == "EDITOR" ? "" : "x");
        view_file("loan.sch", menus.schedule_menu);
        EXPECT_EQ(message_text(), "DOS error while attempting to view file");
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

TEST_F(outside_programs, ctrl_c_in_the_outside_program_does_not_end_this_one)
{
    setenv("EDITOR", recorder.c_str(), 1);
    // The process to interrupt is this test program itself, so an interrupt that got through would
    // end the whole run instead of failing one check.
    setenv("TALLYMAR_INTERRUPT_PID", std::to_string(getpid()).c_str(), 1);
    view_file("loan.sch", menus.schedule_menu);
    EXPECT_EQ(recorded(), "1\n[loan.sch]\n");
    EXPECT_EQ(message_text(), "");
}

TEST_F(outside_programs, shell_is_comspec_else_shell)
{
    const std::string other = folder + "/other";
    struct shell_case {
        const char* comspec;
        const char* shell;
    };
    // In the first case SHELL is a program that records nothing, so the expected note can only
    // come from COMSPEC.
    const shell_case cases[] = {
        {recorder.c_str(), "/bin/false"},
        {nullptr, recorder.c_str()},
        {"", recorder.c_str()}, // an empty setting counts as none
    };
    // The program state is not restarted between cases, so the count of console leaves goes on and
    // must grow by one each time.
    int leaves = 0;
    for (const shell_case& c : cases) {
        SCOPED_TRACE(c.comspec ? c.comspec : "(no COMSPEC)");
        // Removes the note of the case before, which would otherwise pass for this one's.
        std::remove((folder + "/arguments").c_str());
        if (c.comspec)
            setenv("COMSPEC", c.comspec, 1);
        else
            unsetenv("COMSPEC");
        setenv("SHELL", c.shell, 1);
        // The menu on screen differs from the one handed to dos_shell, so finding "Profile Menu"
        // in the title proves that the given menu is drawn afterwards.
        show_menu(menus.main_menu);
        dos_shell(menus.profile_menu);
        EXPECT_EQ(recorded(), "0\n");
        EXPECT_EQ(memory_leave_count(), ++leaves);
        EXPECT_NE(title().find("Profile Menu"), std::string::npos) << title();
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

// A shell that cannot run is not started: the menu stays and the message line says why.
TEST_F(outside_programs, a_shell_that_cannot_run_is_named_with_its_cause)
{
    const std::string not_runnable = folder + "/not_runnable";
    write_whole_file(not_runnable, "#!/bin/sh\n");
    // A folder of PATH that cannot be searched (as a root's folder is for a user) hides nothing.
    const std::string closed = folder + "/closed";
    // Made before PATH is changed, so stopping here leaves the environment as it was.
    ASSERT_EQ(mkdir(closed.c_str(), 0), 0);
    // PATH is not among the variables the fixture restores, so this test keeps a copy and puts it
    // back at the end.
    const std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (closed + ":/usr/local/bin:/usr/bin:/bin").c_str(), 1);
    // A message names only the program, so the "-i" is dropped. A name with a slash is reported
    // with the system's reason, while a bare name that no folder of PATH holds is simply "not
    // found".
    const struct {
        const char* variable;
        std::string shell;
        std::string message; // empty: the shell runs
    } cases[] = {
        {"COMSPEC", "/no/such/shell", "Cannot shell -- /no/such/shell: No such file or directory"},
        {"SHELL", "/no/such/shell -i", "Cannot shell -- /no/such/shell: No such file or directory"},
        {"COMSPEC", "no-such-shell-anywhere", "Cannot shell -- no-such-shell-anywhere: not found"},
        {"COMSPEC", folder, "Cannot shell -- " + folder + ": Is a directory"},
        {"COMSPEC", not_runnable, "Cannot shell -- " + not_runnable + ": Permission denied"},
        {"COMSPEC", "sh -c true", ""},               // found in PATH
        {"COMSPEC", "\"" + recorder + "\"", ""},     // quoted: the shell's to work out
        {"COMSPEC", "TALLYMAR_X=1 " + recorder, ""}, // an assignment first: the same
    };
    int leaves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell);
        unsetenv("COMSPEC");
        unsetenv("SHELL");
        setenv(c.variable, c.shell.c_str(), 1);
        show_menu(menus.schedule_menu);
        dos_shell(menus.schedule_menu);
        // As the message line shows it: a longer text cut to 61 characters and '>'.
        EXPECT_EQ(message_text(), c.message.size() > 63 ? c.message.substr(0, 61) + ">" : c.message);
        // The console is left only when a shell is really started, so a refused one must not add
        // to the count.
        EXPECT_EQ(memory_leave_count(), leaves += c.message.empty() ? 1 : 0);
        EXPECT_NE(title().find("Amortization Schedule"), std::string::npos) << title();
    }
    setenv("PATH", path_before.c_str(), 1);
}

TEST_F(outside_programs, no_shell_named_leaves_the_screen_as_it_was)
{
    std::vector<char> before(memory_dump_size(true)), after(memory_dump_size(true));
    memory_dump_screen(before.data(), true);
    // SetUp has cleared both COMSPEC and SHELL, so there is no shell to choose.
    dos_shell(menus.schedule_menu);
    EXPECT_EQ(message_text(), "Cannot shell -- COMSPEC environment var not set");
    EXPECT_EQ(memory_leave_count(), 0);
    memory_dump_screen(after.data(), true);
    // Everything but the message line (the last three dump lines) is as it was.
    std::string b(before.data()), a(after.data());
    // Each dump line takes 80 columns and 3 more characters, so the part left out of the
    // comparison is 3 * 83 = 249 characters at the end.
    std::size_t cut = b.size() - 3 * (80 + 3);
    EXPECT_EQ(a.substr(0, cut), b.substr(0, cut));
}

} // namespace
