// An idle program uses no processor time: whatever keys came before and
// whatever size the window has, the key wait blocks until something happens.
#include "e2e_test.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The processor time the process used so far, in clock ticks (user and system).
long long cpu_ticks(int pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    long long user = -1, system = -1;
    int got = std::fscanf(f, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &user,
                          &system);
    std::fclose(f);
    return got == 2 ? user + system : -1;
}

// The share of one core the process used over the next interval, from 0 to 1.
double core_share_over(int pid, std::chrono::milliseconds interval)
{
    long long before = cpu_ticks(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(interval);
    long long after = cpu_ticks(pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before < 0 || after < 0)
        return 1.0;
    return static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

// Bursts of keys a random run typed, ending on the Profile Menu's help page:
// split and unknown sequences, pastes, titles, Esc and key prefixes pushed back.
const char* const bursts[] = {
    "WWF\x1b[\x1b[6~9.5\r\x1bO",
    "C\x1b[6~1sched.txt\rP\x1b[C",
    "M\x1b[B\x1b]0;PWNED\x07\r\x7f",
    "../esc.txt\r\x1b[5~1SnW\x1b[D",
    "\x9b\x1b[F`DVE",
    "12\r\x1b]0;PWNED\x07\r9I\x1bOQ\xc3\xa9",
    "\x1bOP\x04\x1bN\x1b[F\x0cN",
    "-../esc.txt\rEX.\x1b[\x1b[15~",
    "\x1b[200~x\x1b[201~ S\x1b[Bsched.txt\r\x1bOU",
    "\x7f\x1b[3~SL",
    "\x1b[200~x\x1b[201~%\x1b[999999999999999999~W\x1c\x1b]0;x\x07H",
};

} // namespace

// The keys at three paces (how the bytes are grouped as they are read matters),
// then a window of one column and the full size again.
TEST_P(e2e_test, the_key_wait_uses_no_processor_time_after_any_keys_and_sizes)
{
    write_file("TALLYMAR.INI", "menu_item_fg " + std::string(300000, 'B') + "\n");
    e2e_options o = options({"SHELL=/bin/true", "EDITOR=/bin/true", "PAGER=/bin/true"});
    o.term = "screen-256color";
    o.utf8 = true;
    for (int pause_ms : {5, 30, 100}) {
        SCOPED_TRACE("keys " + std::to_string(pause_ms) + " ms apart");
        e2e_session* s = start(o);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        for (const char* keys : bursts) {
            e2e_type(s, keys);
            e2e_take_output_for(s, pause_ms);
        }
        const int pid = e2e_pid(s);
        const struct {
            int rows, cols;
            const char* name;
        } sizes[] = {{24, 1, "1x24"}, {25, 80, "80x25 again"}};
        for (const auto& size : sizes) {
            e2e_resize(s, size.rows, size.cols);
            e2e_signal(s, SIGWINCH); // once more, as a window manager may send it
            e2e_take_output_for(s, 300);
            EXPECT_LT(core_share_over(pid, std::chrono::milliseconds(700)), 0.1)
                << "while idle at " << size.name;
        }
        // Still answering: a signal ends it with the terminal handed back.
        ASSERT_TRUE(wait_idle()) << screen();
        e2e_signal(s, SIGTERM);
        e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
        EXPECT_TRUE(st.signaled);
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
}

// The key wait blocks until a key or a signal comes: the keyboard's flags are as
// found afterwards, and a keyboard another program made non-blocking is waited on
// without spinning.
TEST_P(e2e_test, the_key_wait_blocks_on_a_keyboard_left_blocking_or_made_non_blocking)
{
    for (bool non_blocking : {false, true}) {
        SCOPED_TRACE(non_blocking ? "made non-blocking" : "left blocking");
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        const int found = e2e_keyboard_flags(s);
        ASSERT_GE(found, 0);
        ASSERT_EQ(found & O_NONBLOCK, 0);
        if (non_blocking)
            e2e_set_keyboard_flags(s, found | O_NONBLOCK);
        const int pid = e2e_pid(s);
        for (const char* key : {"P", "Q"}) {
            e2e_signal(s, SIGWINCH); // the wait woken with no key
            ASSERT_TRUE(wait_idle()) << screen();
            EXPECT_EQ(e2e_keyboard_flags(s) & O_NONBLOCK, non_blocking ? O_NONBLOCK : 0);
            EXPECT_LT(core_share_over(pid, std::chrono::milliseconds(300)), 0.1);
            e2e_type(s, key);
            ASSERT_TRUE(wait_idle()) << screen();
        }
        EXPECT_TRUE(e2e_wait_text(s, "Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "P");
        EXPECT_TRUE(e2e_wait_text(s, "Payment Size Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        e2e_signal(s, SIGTERM);
        EXPECT_TRUE(e2e_wait_exit(s, E2E_TIMEOUT_MS).signaled);
        EXPECT_EQ(e2e_keyboard_flags(s) & O_NONBLOCK, non_blocking ? O_NONBLOCK : 0);
        EXPECT_TRUE(e2e_modes_as_started(s));
    }
}
