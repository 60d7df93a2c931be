// The viewer and the shell run on the terminal's normal screen, which
// con_clear_outside clears white on blue before they start; after a listing,
// con_prompt_outside puts "[Strike any key to continue]" under what it wrote.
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
    const char* first_row; // what row 1 starts with
    int prompt_row;
};

const listing_case listing_cases[] = {
    {"a listing ending in a line end", "cat \"$1\"\n", true, "first line of the schedule", 3},
    {"a listing without a last line end", "printf 'no line end'\n", true, "no line end", 2},
    {"a missing file's complaint", "cat \"$1\"\n", false, "cat: loan.sch: No such file or directory", 2},
};

} // namespace

TEST_P(e2e_test, a_listing_shows_on_a_white_on_blue_screen_with_the_prompt_under_it)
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
        EXPECT_EQ(row(1).substr(0, std::string(c.first_row).size()), c.first_row) << screen();
        EXPECT_EQ(text_at(c.prompt_row, 1, 28), "[Strike any key to continue]") << screen();
        for (int r : {1, c.prompt_row, 10, 25}) {
            e2e_cell cell = e2e_cell_at(s, r, 1);
            EXPECT_EQ(cell.pc_bg, 1) << "row " << r;
            EXPECT_EQ(cell.pc_fg, 15) << "row " << r;
        }
        EXPECT_EQ(row(c.prompt_row + 1).find_first_not_of(' '), std::string::npos) << screen();
        ASSERT_TRUE(type("x"));
        EXPECT_TRUE(e2e_alternate_screen(s));
        EXPECT_NE(row(1).find("Amortization Schedule Menu"), std::string::npos) << screen();
        EXPECT_EQ(message(), c.schedule_exists ? "EDITOR environment var not set - used TYPE"
                                               : "DOS error while attempting to view file");
        expect_program_fine(normal_screen::cleared_for_outside_program);
    }
}

TEST_P(e2e_test, the_shell_starts_on_a_screen_cleared_white_on_blue)
{
    write_file("shell.sh", "#!/bin/sh\necho 'in the shell'\nread line\n");
    chmod((folder + "/shell.sh").c_str(), 0755);
    e2e_session* s = start(options({"COMSPEC=" + folder + "/shell.sh"}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "d");
    ASSERT_TRUE(e2e_wait_text(s, "in the shell", 1, 1, E2E_TIMEOUT_MS)) << screen();
    EXPECT_FALSE(e2e_alternate_screen(s));
    // Nothing of what the terminal showed before: the shell's lines from the start are gone.
    EXPECT_EQ(screen().find("user@host"), std::string::npos) << screen();
    for (int r : {1, 2, 13, 25}) {
        e2e_cell cell = e2e_cell_at(s, r, 1);
        EXPECT_EQ(cell.pc_bg, 1) << "row " << r;
        EXPECT_EQ(cell.pc_fg, 15) << "row " << r;
    }
    e2e_type(s, "\r");
    ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
    ASSERT_TRUE(wait_idle());
    expect_program_fine(normal_screen::cleared_for_outside_program);
}

// TERM or HUP while the viewer runs, or while its listing waits for a key,
// ends the program (the viewer with it) and gives the terminal back.
TEST_P(e2e_test, a_signal_while_the_viewer_runs_or_its_prompt_waits_ends_the_program)
{
    write_file("loan.sch", "a schedule\n");
    // The viewer that never ends by itself notes that it was asked to.
    write_file("endless.sh", "#!/bin/sh\ntrap 'echo ended > ended; exit 0' TERM\n"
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
            if (!at_prompt) {
                // The viewer's own trap may finish just after this program has ended.
                for (int i = 0; i < 200 && read_whole_file(folder + "/ended").empty(); ++i)
                    usleep(10000);
                EXPECT_EQ(read_whole_file(folder + "/ended"), "ended\n");
            }
            expect_terminal_restored(normal_screen::cleared_for_outside_program);
        }
    }
}
