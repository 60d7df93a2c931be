// TERM or HUP while the editor or the command shell runs: the outside program's
// whole job is asked to end and waited for, and only then is the terminal
// restored, so nothing it writes late lands on the user's screen.
#include "e2e_test.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "test_files.h"

namespace {

// An editor on a screen of its own, run by the shell as a child of its own: asked
// to end, it saves for a while, clears its screen and switches back to the normal one.
const char saving_editor[] =
    "#!/bin/sh\n"
    "late() { sleep 0.3; printf '\\033[2J\\033[Hlate write\\033[?1049l'; echo saved > saved; exit 0; }\n"
    "trap late TERM HUP\n"
    "echo $$ > pid\n"
    "printf '\\033[?1049h\\033[Hediting %s' \"$1\"\n"
    "while :; do sleep 0.05; done\n";

// One that will not end when asked, and keeps writing.
const char deaf_editor[] =
    "#!/bin/sh\n"
    "trap '' TERM HUP\n"
    "echo $$ > pid\n"
    "printf '\\033[?1049h\\033[Hediting %s' \"$1\"\n"
    "while :; do sleep 0.05; printf '\\033[2J\\033[Hstill here'; done\n";

// A command shell with job control that outlives a TERM, as an interactive one
// does, and runs the editor as a job of its own (its own process group, with the terminal).
const char job_shell[] =
    "#!/bin/sh\n"
    "set -m\n"
    "trap : TERM\n"
    "./editor.sh\n";

struct outside_case {
    const char* what;
    const char* variable; // the setting that names the stand-in
    const char* script;   // the stand-in it names
    const char* keys;     // from the main menu
};

const outside_case outside_cases[] = {
    {"the editor", "EDITOR", "editor.sh", "sv"},
    {"the command shell", "COMSPEC", "editor.sh", "d"},
    {"a job of the command shell", "COMSPEC", "job_shell.sh", "d"},
};

// Whether the process is gone (or only waits to be reaped).
bool process_ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    std::size_t state = line.rfind(')');
    return state == std::string::npos || line.compare(state, 3, ") Z") == 0;
}

// Among the resets this program sends at its end whatever the outside program
// left (autowrap on): what comes after them was written after the restore.
constexpr const char* end_resets = "\033[?7h";

std::string all_output(e2e_session* s)
{
    size_t count = 0;
    const char* bytes = e2e_output(s, &count);
    return std::string(bytes, count);
}

} // namespace

class outside_signals : public e2e_test {
protected:
    // The program with the stand-in as the outside program that keys start,
    // once the stand-in shows; nullptr when it did not.
    e2e_session* start_stand_in(const char* editor, const char* variable, const char* keys,
                                const char* stand_in = "editor.sh")
    {
        write_file("editor.sh", editor);
        write_file("job_shell.sh", job_shell);
        chmod((folder + "/editor.sh").c_str(), 0755);
        chmod((folder + "/job_shell.sh").c_str(), 0755);
        e2e_session* s = start(options({std::string(variable) + "=" + folder + "/" + stand_in}));
        if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, E2E_TIMEOUT_MS) || !wait_idle())
            return nullptr;
        e2e_type(s, keys);
        return e2e_wait_text(s, "editing", 1, 1, E2E_TIMEOUT_MS) ? s : nullptr;
    }
};

E2E_PROGRAMS(outside_signals);

TEST_P(outside_signals, a_signal_during_the_outside_program_restores_the_terminal_after_the_program_ends)
{
    for (const outside_case& c : outside_cases) {
        for (int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", " + strsignal(sig));
            std::remove((folder + "/saved").c_str());
            e2e_session* s = start_stand_in(saving_editor, c.variable, c.keys, c.script);
            ASSERT_NE(s, nullptr) << screen();
            e2e_signal(s, sig);
            e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
            ASSERT_TRUE(st.ended) << screen();
            EXPECT_EQ(st.signal, sig);
            // The editor finished its saving before this program ended, not after.
            EXPECT_EQ(read_whole_file(folder + "/saved"), "saved\n");
            for (int i = 0; i < 100 && read_whole_file(folder + "/saved").empty(); ++i)
                usleep(10000);
            const std::string output = all_output(s);
            const std::string late = "late write\033[?1049l";
            size_t late_at = output.rfind(late);
            ASSERT_NE(late_at, std::string::npos);
            EXPECT_NE(output.find(end_resets, late_at + late.size()), std::string::npos)
                << "the editor wrote after the terminal was restored";
            expect_terminal_restored(normal_screen::after_outside_program);
        }
    }
}

// An outside program that does not end when asked is killed after a while: the
// program still ends, with the terminal restored, and leaves nothing running.
TEST_P(outside_signals, an_outside_program_deaf_to_the_signal_is_killed_before_the_restore)
{
    e2e_session* s = start_stand_in(deaf_editor, "EDITOR", "sv");
    ASSERT_NE(s, nullptr) << screen();
    const pid_t editor = static_cast<pid_t>(std::stol(read_whole_file(folder + "/pid")));
    e2e_signal(s, SIGTERM);
    e2e_status st = e2e_wait_exit(s, 2 * E2E_TIMEOUT_MS);
    ASSERT_TRUE(st.ended) << screen();
    EXPECT_EQ(st.signal, SIGTERM);
    EXPECT_TRUE(process_ended(editor)) << "the outside program outlived this one";
    if (!process_ended(editor))
        kill(editor, SIGKILL);
    const std::string output = all_output(s);
    EXPECT_NE(output.find(end_resets, output.rfind("still here")), std::string::npos)
        << "the outside program wrote after the terminal was restored";
    expect_terminal_restored(normal_screen::after_outside_program);
}
