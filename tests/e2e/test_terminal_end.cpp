// The end by a signal while an outside program has the terminal: the user's
// screen is left as it stands, with the outside program's lines (under the
// shell's where the terminal keeps a screen for programs) and the cursor
// where the outside program left it; the keyboard's modes as the shell had them.
#include "e2e_test.h"

#include <csignal>
#include <string>
#include <sys/stat.h>

TEST_P(e2e_test, a_signal_while_an_outside_program_runs_leaves_the_users_screen_as_it_stands)
{
    const std::string line = "a line of the outside program";
    // It leaves the keyboard in modes of its own, as an editor ended by the signal would.
    write_file("shell.sh", "#!/bin/sh\nstty -echo -icanon\necho '" + line + "'\nread reply\n");
    chmod((folder + "/shell.sh").c_str(), 0755);
    for (const char* term : {"xterm-256color", "screen", "tmux-256color", "linux"}) {
        for (int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(term) + (sig == SIGTERM ? ", TERM" : ", HUP"));
            const bool own_screen = std::string(term) != "linux";
            e2e_options o = options({"SHELL=" + folder + "/shell.sh"});
            o.term = term;
            e2e_session* s = start(o);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_TRUE(wait_idle());
            e2e_type(s, "d");
            ASSERT_TRUE(e2e_wait_text(s, line.c_str(), 0, 1, E2E_TIMEOUT_MS)) << screen();
            ASSERT_EQ(e2e_wait_foreground_waiting(s, E2E_TIMEOUT_MS), 1);
            const std::string before = screen();
            int row = 0, col = 0;
            e2e_cursor(s, &row, &col);
            if (own_screen) {
                EXPECT_EQ(row, 5);
                EXPECT_EQ(text_at(4, 1, static_cast<int>(line.size())), line) << screen();
            }
            e2e_signal(s, sig);
            e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
            ASSERT_TRUE(st.ended);
            EXPECT_EQ(screen(), before);
            int row_after = 0, col_after = 0;
            e2e_cursor(s, &row_after, &col_after);
            EXPECT_EQ(row_after, row) << "the cursor is not where the outside program left it";
            EXPECT_EQ(col_after, col);
            EXPECT_TRUE(e2e_modes_as_started(s));
        }
    }
}
