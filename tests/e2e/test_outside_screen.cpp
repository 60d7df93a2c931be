// The viewer's listing and the command shell on the terminal's own screen, as
// the user left it: under the shell's lines, in the terminal's own colours, and
// for a listing "[Strike any key to continue]" at the start of the line under it.
#include "e2e_test.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "test_files.h"

namespace {

// The viewer's screen after V in the schedule menu, with the lister given as PAGER.
struct listing_case {
    const char* what;
    const char* lister; // the script's body; "$1" is the schedule file
    bool schedule_exists;
    const char* first_row; // what row 4, under the shell's three lines, starts with
    int prompt_row;
};

const listing_case listing_cases[] = {
    {"a listing ending in a line end", "cat \"$1\"\n", true, "first line of the schedule", 6},
    {"a listing without a last line end", "printf 'no line end'\n", true, "no line end", 5},
    {"a missing file's complaint", "cat \"$1\"\n", false, "cat: loan.sch: No such file or directory", 5},
};

// No cell of the screen in any colours but the terminal's own.
int coloured_cells(e2e_session* s)
{
    int n = 0;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            n += e2e_cell_at(s, r, c).fg != -1 || e2e_cell_at(s, r, c).bg != -1;
    return n;
}

} // namespace

TEST_P(e2e_test, a_listing_shows_under_the_users_lines_with_the_prompt_under_it)
{
    for (const listing_case& c : listing_cases) {
        SCOPED_TRACE(c.what);
        if (c.schedule_exists)
            write_file("loan.sch", "first line of the schedule\nsecond line\n");
        else
            std::remove((folder + "/loan.sch").c_str());
        write_file("lister.sh", std::string("#!/bin/sh\n") + c.lister);
        chmod((folder + "/lister.sh").c_str(), 0755);
        e2e_session* s = start(options({"PAGER=" + folder + "/lister.sh", "EDITOR="}));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
        ASSERT_TRUE(type("sv"));
        EXPECT_FALSE(e2e_alternate_screen(s)) << "the listing is not on the terminal's own screen";
        EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
        EXPECT_EQ(row(4).substr(0, std::string(c.first_row).size()), c.first_row) << screen();
        EXPECT_EQ(text_at(c.prompt_row, 1, 28), "[Strike any key to continue]") << screen();
        EXPECT_EQ(coloured_cells(s), 0) << screen();
        EXPECT_EQ(row(c.prompt_row + 1).find_first_not_of(' '), std::string::npos) << screen();
        ASSERT_TRUE(type("x"));
        EXPECT_TRUE(e2e_alternate_screen(s));
        EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
        EXPECT_EQ(message(), c.schedule_exists ? "EDITOR environment var not set - used TYPE"
                                               : "DOS error while attempting to view file");
        expect_program_fine(normal_screen::after_outside_program);
        // The listing and its prompt stay on the normal screen, as any command's output does.
        EXPECT_EQ(row(4).substr(0, std::string(c.first_row).size()), c.first_row) << screen();
        EXPECT_EQ(text_at(c.prompt_row, 1, 28), "[Strike any key to continue]") << screen();
    }
}

TEST_P(e2e_test, the_shell_starts_under_the_users_lines_in_the_terminals_colours)
{
    write_file("shell.sh", "#!/bin/sh\necho 'in the shell'\nread line\n");
    chmod((folder + "/shell.sh").c_str(), 0755);
    e2e_session* s = start(options({"COMSPEC=" + folder + "/shell.sh"}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "d");
    ASSERT_TRUE(e2e_wait_text(s, "in the shell", 4, 1, E2E_TIMEOUT_MS)) << screen();
    EXPECT_FALSE(e2e_alternate_screen(s));
    EXPECT_EQ(row(1).substr(0, 15), "user@host:~$ ls") << screen();
    EXPECT_EQ(row(2).substr(0, 18), "loan.prf  loan.sch") << screen();
    EXPECT_EQ(coloured_cells(s), 0) << screen();
    e2e_type(s, "\r");
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    expect_program_fine(normal_screen::after_outside_program);
    EXPECT_EQ(row(4).substr(0, 12), "in the shell") << screen();
}

// TERM or HUP while the viewer runs, or while its listing waits for a key,
// ends the program (the viewer first, by the same signal) and gives the terminal back.
TEST_P(e2e_test, a_signal_while_the_viewer_runs_or_its_prompt_waits_ends_the_program)
{
    write_file("loan.sch", "a schedule\n");
    // The viewer that never ends by itself notes how it was asked to.
    write_file("endless.sh", "#!/bin/sh\ntrap 'echo TERM > ended; exit 0' TERM\n"
                             "trap 'echo HUP > ended; exit 0' HUP\n"
                             "echo viewing\nwhile :; do sleep 0.05; done\n");
    write_file("lister.sh", "#!/bin/sh\ncat \"$1\"\n");
    chmod((folder + "/endless.sh").c_str(), 0755);
    chmod((folder + "/lister.sh").c_str(), 0755);
    for (int sig : {SIGTERM, SIGHUP}) {
        for (bool at_prompt : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (at_prompt ? " at the prompt" : " in the viewer"));
            std::remove((folder + "/ended").c_str());
            std::string viewer = folder + (at_prompt ? "/lister.sh" : "/endless.sh");
            e2e_session* s = start(options({"PAGER=" + viewer, "EDITOR="}));
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(type("s"));
            e2e_type(s, "v");
            const char* shown = at_prompt ? "[Strike any key to continue]" : "viewing";
            ASSERT_TRUE(e2e_wait_text(s, shown, 0, 0, E2E_TIMEOUT_MS)) << screen();
            e2e_signal(s, sig);
            e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
            ASSERT_TRUE(st.ended) << screen();
            EXPECT_EQ(st.signal, sig);
            // The viewer's own trap finished before this program ended.
            if (!at_prompt) {
                EXPECT_EQ(read_whole_file(folder + "/ended"), std::string(sig == SIGHUP ? "HUP" : "TERM") + "\n");
            }
            expect_terminal_restored(normal_screen::after_outside_program);
        }
    }
}
