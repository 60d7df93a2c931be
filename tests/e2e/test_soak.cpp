// Random keys over every menu, in a real terminal: the program answers every
// key, keeps its frame, writes only well-formed files and hands the terminal back.
//
// A fixed seed in CI; TALLYMAR_SOAK_KEYS sets the number of keys and
// TALLYMAR_SOAK_SEED another seed (`make soak` runs a long one).
#include "e2e_test.h"
#include "written_files.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const long default_keys = 3000;
const uint64_t default_seed = 19930101;
const int key_timeout_ms = 5000; // a key that takes longer than this counts as a hang

long setting(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// A small generator of its own, so a seed gives the same keys with any library.
struct key_dice {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Replies as a user types them after a prompt, by the kind of prompt (and, typed
// at a menu, as keys there). None holds a q, so a reply typed at the main menu
// never ends the program.
const std::vector<std::string> number_replies = {
    "1000", "100", "12", "360", "7.5", "0.5", "0", "-5", "99999", "250000", "1500.75", "1e3", "20",
    "55", "121", "19.9", "0.001", "999999999999.99", "1e309", "nan", "0x10", "  42  ", "abc", "",
};
const std::vector<std::string> interval_replies = {
    "1 m", "2 weeks", "0.25 months", "0.5 M", "4 w", "3 x", "0 m", "0.1 m", "12", "monthly", "",
};
const std::vector<std::string> date_replies = {
    "Jan 95", "dec 99", "Feb 29", "mar 05 extra", "JAN 95", "Mar05", "Nov 1993", "",
};
const std::vector<std::string> name_replies = {
    "loan.sch", "loan.prf", "b.prf", "c.sch", "Big Loan", "",
    "a name that is rather longer than the field shows on the menu row",
};

// The replies that fit the prompt on the message line; any reply at all otherwise.
const std::vector<std::string>& replies_for(const std::string& prompt, key_dice& dice)
{
    if (prompt.find("interval") != std::string::npos)
        return interval_replies;
    if (prompt.find("Month/Year") != std::string::npos)
        return date_replies;
    if (prompt.find("Name") != std::string::npos || prompt.find("name") != std::string::npos)
        return name_replies;
    if (prompt.compare(0, 6, "Enter ") == 0)
        return number_replies;
    static const std::vector<std::string>* const all[] = {&number_replies, &interval_replies,
                                                         &date_replies, &name_replies};
    return *all[dice.below(4)];
}

// Whole requests typed in one go, as a user who knows the menus does: in the
// schedule menu (or from the main menu, with a loan loaded) most of them write a schedule.
const std::vector<std::string> whole_commands = {
    "L1000\rP100\rI12\rSy",           "L250000\rP2000\rI7.5\rSy",     "L5000\rP200\rI9\r$100\r#6\rSy",
    "L1000\rP100\rI12\rT2 weeks\rSy", "L20000\rP300\rI6\rT0.5 m\rSy", "L1000\rP100\rI12\r$500\r#0.5\rSy",
    "sL1000\rP100\rI12\rSy",          "sL3000\rP70\rI4\rT1 w\rSy",   "sSy",
    "fw",                              "fwy",                           "fr",
};

const char menu_letters[] = "LPICNTSDHFVERWAGMY$#";

struct soak_key {
    std::string bytes;
    std::string name; // for the failure report
};

// A key drawn over the whole alphabet; at a prompt, mostly a whole reply that fits it.
soak_key draw_key(key_dice& dice, e2e_session* s, const std::string& message)
{
    uint32_t r = dice.below(100);
    if (message.compare(0, 6, "Enter ") == 0 && dice.below(10) < 7)
        r = 60;
    auto plain = [](std::string b, std::string n) { return soak_key{std::move(b), std::move(n)}; };
    if (r < 48) {
        char c = menu_letters[dice.below(sizeof menu_letters - 1)];
        if (c >= 'A' && c <= 'Z' && dice.below(2))
            c = static_cast<char>(c - 'A' + 'a');
        return plain(std::string(1, c), std::string(1, c));
    }
    if (r < 54) {
        char c = "0123456789."[dice.below(11)];
        return plain(std::string(1, c), std::string(1, c));
    }
    if (r < 68) {
        const std::vector<std::string>& choice = replies_for(message, dice);
        std::string reply = choice[dice.below(static_cast<uint32_t>(choice.size()))];
        return plain(reply + "\r", "\"" + reply + "\"+Enter");
    }
    if (r < 73)
        return plain("\r", "Enter");
    if (r < 76)
        return plain(e2e_key_bytes(s, E2E_ESC), "Esc");
    if (r < 78)
        return plain("Q", "Q");
    if (r < 81)
        return plain(e2e_key_bytes(s, E2E_F1), "F1");
    if (r < 84)
        return plain("`", "`");
    if (r < 87)
        return plain("~", "~");
    if (r < 91)
        return plain(dice.below(2) ? "y" : "n", "y/n");
    if (r < 92)
        return plain(e2e_key_bytes(s, E2E_BACKSPACE), "Backspace");
    if (r < 94) {
        static const e2e_key others[] = {E2E_LEFT, E2E_UP, E2E_DEL, E2E_F2, E2E_F10, E2E_PGDN, E2E_KP_ENTER};
        // Sequences no key of the program's has: Ctrl-Up, an unknown function key, Alt-x.
        static const char* const unknown[] = {"\033[1;5A", "\033[99~", "\033x"};
        uint32_t pick = dice.below(sizeof others / sizeof others[0] + 3);
        if (pick >= sizeof others / sizeof others[0])
            return plain(unknown[pick - sizeof others / sizeof others[0]], "sequence " + std::to_string(pick));
        e2e_key k = others[pick];
        return plain(e2e_key_bytes(s, k), "key " + std::to_string(static_cast<int>(k)));
    }
    if (r < 95) {
        char c = static_cast<char>(' ' + dice.below(95)); // any printable character
        return plain(std::string(1, c), std::string("'") + c + "'");
    }
    const std::string& m = whole_commands[dice.below(static_cast<uint32_t>(whole_commands.size()))];
    std::string shown;
    for (char c : m)
        shown += c == '\r' ? std::string("\\r") : std::string(1, c);
    return plain(m, "\"" + shown + "\"");
}

bool is_quit_key(const std::string& bytes) { return bytes == "Q" || bytes == "q" || bytes == "\033"; }

// One counter of /proc/<pid>/io; -1 when unreadable.
long long io_counter(int pid, const char* name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char key[32];
    long long value = 0, found = -1;
    while (std::fscanf(f, "%31[^:]: %lld\n", key, &value) == 2)
        if (std::string(key) == name)
            found = value;
    std::fclose(f);
    return found;
}

// The program sits in a read of its terminal, or in its wait for the terminal (a poll without a timeout).
bool reading_terminal(int pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    long nr = -1;
    unsigned long fd = 1, count = 0, timeout = 0;
    int got = std::fscanf(f, "%ld %lx %lx %lx", &nr, &fd, &count, &timeout);
    std::fclose(f);
    return (got >= 2 && nr == SYS_read && fd == 0) ||
           (got >= 4 && nr == SYS_poll && static_cast<int>(timeout) < 0);
}

long long now_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class e2e_soak : public e2e_test {
protected:
    uint64_t seed = 0;
    long keys_sent = 0;
    std::vector<std::string> recent; // the latest keys, for the failure report
    int terminal = -1;               // the program's terminal, to see what input waits in it
    long long input_needed = 0;      // the program's read count once every key sent is taken
    int sessions = 0, schedules_written = 0, profiles_written = 0;
    std::string last_message;

    void TearDown() override
    {
        if (terminal >= 0)
            close(terminal);
        e2e_test::TearDown();
    }

    void send(const std::string& bytes)
    {
        long long read_so_far = io_counter(e2e_pid(session), "rchar");
        input_needed = (read_so_far > input_needed ? read_so_far : input_needed) +
                       static_cast<long long>(bytes.size());
        e2e_send(session, bytes.data(), bytes.size());
    }

    // The program took every key and reads its terminal again, and its output has
    // come through: a quick form of e2e_wait_idle, which after the program has
    // written files waits for a quiet line on every call. Any doubt the caller
    // settles with e2e_wait_idle itself.
    bool quick_idle(int timeout_ms)
    {
        int pid = e2e_pid(session);
        long long deadline = now_us() + 1000LL * timeout_ms;
        auto taken = [&] {
            int queued = 0;
            return reading_terminal(pid) && ioctl(terminal, FIONREAD, &queued) == 0 && queued == 0 &&
                   io_counter(pid, "rchar") >= input_needed;
        };
        for (;;) {
            if (e2e_wait_exit(session, 0).ended)
                return false;
            if (taken()) {
                std::size_t bytes = e2e_output_bytes(session);
                for (int quiet = 0; quiet < 3; ++quiet) {
                    usleep(300);
                    std::size_t now = e2e_output_bytes(session);
                    if (now != bytes) {
                        bytes = now;
                        quiet = -1;
                    }
                }
                if (taken())
                    return true;
            }
            if (now_us() >= deadline)
                return false;
            usleep(200);
        }
    }

    e2e_options soak_options()
    {
        return options({"EDITOR=/bin/true", "PAGER=/bin/true", "COMSPEC=/bin/true", "SHELL=/bin/true"});
    }

    std::string where()
    {
        std::ostringstream out;
        out << "seed " << seed << " (TALLYMAR_SOAK_SEED=" << seed << "), key " << keys_sent
            << "; the latest keys:";
        for (const std::string& k : recent)
            out << ' ' << k;
        out << "\n" << screen();
        return out.str();
    }

    // The title row, the command line and the message line, as every screen of the program has them.
    bool frame_holds()
    {
        return row(1).find("Tallymar v2.4c3 (") != std::string::npos &&
               row(24).compare(0, 17, "Command        : ") == 0 &&
               row(25).compare(0, 17, "Prompt/Response: ") == 0;
    }

    // Runs of the program start in turn with no profile, the worked loan and the
    // worked loan with additional payments, so that schedules get written early and often.
    bool start_session()
    {
        if (terminal >= 0)
            close(terminal);
        terminal = -1;
        input_needed = 0;
        static const char* const profiles[] = {nullptr, "start.prf", "extra.prf"};
        const char* args[] = {profiles[sessions++ % 3], nullptr};
        e2e_options o = soak_options();
        o.args = args;
        e2e_session* s = start(o);
        if (!s || !e2e_wait_text(s, "Prompt/Response: ", 25, 1, key_timeout_ms) ||
            !e2e_wait_idle(s, key_timeout_ms))
            return false;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/fd/0", e2e_pid(s));
        terminal = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
        return terminal >= 0;
    }

    // After the program ended by itself: from the main menu, with status 0 and the terminal as it was.
    bool ended_well(bool was_main_menu)
    {
        e2e_status st = e2e_wait_exit(session, key_timeout_ms);
        if (!st.exited || st.code != 0 || !was_main_menu) {
            ADD_FAILURE() << "the program ended: exit " << st.exited << " code " << st.code
                          << " signal " << st.signal << (was_main_menu ? "" : ", not from the main menu")
                          << "\n" << where();
            return false;
        }
        expect_terminal_restored(normal_screen::either);
        return !HasFailure();
    }

    // Back to the main menu (Enter ends a reply or closes a page or a question,
    // Esc leaves a menu), then Q: status 0 and the terminal as it was.
    void quit_from_anywhere()
    {
        for (int i = 0; i < 20; ++i) {
            e2e_type(session, "\r");
            ASSERT_TRUE(e2e_wait_idle(session, key_timeout_ms)) << "no answer to Enter\n" << where();
            if (row(1).find("Main Menu") != std::string::npos)
                break;
            e2e_type(session, "\033");
            ASSERT_TRUE(e2e_wait_idle(session, key_timeout_ms)) << "no answer to Esc\n" << where();
        }
        ASSERT_NE(row(1).find("Main Menu"), std::string::npos) << where();
        e2e_type(session, "Q");
        e2e_status st = e2e_wait_exit(session, key_timeout_ms);
        ASSERT_TRUE(st.exited) << "Q did not end the program\n" << where();
        EXPECT_EQ(st.code, 0);
        expect_terminal_restored(normal_screen::either);
    }

    // Sends keys until count are sent; false (with a failure) at the first fault.
    bool run_keys(long count)
    {
        key_dice dice{seed};
        if (!start_session()) {
            ADD_FAILURE() << "the program did not start\n" << where();
            return false;
        }
        while (keys_sent < count) {
            bool main_menu = row(1).find("Main Menu") != std::string::npos;
            soak_key key = draw_key(dice, session, message());
            // Most quits at the main menu are passed over, so that sessions get deep into the menus.
            if (main_menu && is_quit_key(key.bytes) && dice.below(3) != 0)
                continue;
            ++keys_sent;
            recent.push_back(key.name);
            if (recent.size() > 40)
                recent.erase(recent.begin());
            send(key.bytes);
            if (!quick_idle(key_timeout_ms) && !e2e_wait_idle(session, key_timeout_ms)) {
                if (e2e_wait_exit(session, 200).ended) {
                    if (!ended_well(main_menu))
                        return false;
                    recent.push_back("(program ended)");
                    if (!start_session()) {
                        ADD_FAILURE() << "the program did not start again\n" << where();
                        return false;
                    }
                    continue;
                }
                ADD_FAILURE() << "no answer within " << key_timeout_ms << " ms\n" << where();
                return false;
            }
            if (!frame_holds() && !(e2e_wait_idle(session, key_timeout_ms) && frame_holds())) {
                ADD_FAILURE() << "the screen lost its frame\n" << where();
                return false;
            }
            // A file just written is checked at once, before later keys replace it.
            std::string said = message();
            bool wrote_schedule = said.compare(0, 32, "Amortization schedule written to") == 0;
            bool wrote_profile = said.compare(0, 18, "Profile written to") == 0;
            bool news = said != last_message || key.bytes.find_first_of("SsWwYy") != std::string::npos;
            last_message = said;
            if ((wrote_schedule || wrote_profile) && news) {
                schedules_written += wrote_schedule;
                profiles_written += wrote_profile;
                if (!files_well_formed())
                    return false;
            }
        }
        quit_from_anywhere();
        return !HasFailure();
    }

    static bool is_profile(const std::string& bytes) { return bytes.compare(0, 8, "Tallymar") == 0; }

    // Every file in the folder is a well-formed profile or schedule (the
    // program writes nothing else, and leaves no unfinished file behind).
    bool files_well_formed()
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            std::string bytes = whole_file(entry.path().string());
            std::string fault = !entry.is_regular_file() ? "no file"
                                : is_profile(bytes)      ? profile_fault(bytes)
                                                         : schedule_fault(bytes);
            if (!fault.empty()) {
                ADD_FAILURE() << "\"" << name << "\": " << fault << "\n" << where();
                return false;
            }
        }
        return true;
    }

    // After the run: the files are well formed, and each profile loads in the program.
    void check_written_files()
    {
        if (!files_well_formed())
            return;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (!is_profile(whole_file(entry.path().string())))
                continue;
            e2e_options o = soak_options();
            const char* args[] = {name.c_str(), nullptr};
            o.args = args;
            e2e_session* s = start(o);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(e2e_wait_text(s, "Prompt/Response: ", 25, 1, key_timeout_ms));
            ASSERT_TRUE(wait_idle());
            EXPECT_EQ(message().substr(0, 18), "Profile read from ") << "profile \"" << name << "\"";
            e2e_type(s, "q");
            EXPECT_EQ(e2e_wait_exit(s, key_timeout_ms).code, 0);
        }
        // The fixed seed's run writes files; a soak that wrote none would prove nothing about them.
        if (setting("TALLYMAR_SOAK_SEED", 0) == 0 && keys_sent >= default_keys) {
            EXPECT_GT(profiles_written, 0);
            EXPECT_GT(schedules_written, 0);
        }
    }
};

E2E_PROGRAMS(e2e_soak);

TEST_P(e2e_soak, random_keys)
{
    seed = static_cast<uint64_t>(setting("TALLYMAR_SOAK_SEED", static_cast<long>(default_seed)));
    long count = setting("TALLYMAR_SOAK_KEYS", default_keys);
    RecordProperty("seed", std::to_string(seed));
    write_file("start.prf", profile_bytes(1000, 100, 12));
    std::string extra = profile_bytes(1000, 100, 12);
    put_le_double(extra, 90, 50); // $50 after every 3 payments
    put_le_double(extra, 98, 3);
    write_file("extra.prf", extra);
    bool ran = run_keys(count);
    std::cout << "[ soak     ] " << keys_sent << " keys in " << sessions << " runs of the program, seed "
              << seed << "; saw " << schedules_written << " schedules and " << profiles_written
              << " profiles written\n";
    if (!ran)
        return;
    check_written_files();
}

// Ctrl-C, kept out of the random keys because it ends the program by design:
// where a menu or a page reads the key it ends with status 1 and the terminal
// as it was; where a reply or the profile pop-up reads it, it is a key like any other.
TEST_P(e2e_soak, ctrl_c_ends_the_program_where_keys_are_commands)
{
    static const struct {
        const char* keys;
        bool ends;
    } cases[] = {
        {"s", true}, {"sf", true}, {"ag", true}, {"h", true}, {"lP12", false}, {"fv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(start_session()) << screen();
        for (const char* k = c.keys; *k; ++k) {
            e2e_send(session, k, 1);
            ASSERT_TRUE(wait_idle());
        }
        e2e_press(session, E2E_CTRL_C);
        if (!c.ends) {
            ASSERT_TRUE(wait_idle());
            e2e_type(session, "\r");
            ASSERT_TRUE(wait_idle());
            EXPECT_TRUE(frame_holds()) << screen();
            e2e_press(session, E2E_CTRL_C);
        }
        e2e_status st = e2e_wait_exit(session, key_timeout_ms);
        ASSERT_TRUE(st.ended) << screen();
        EXPECT_TRUE(st.exited);
        EXPECT_EQ(st.code, 1);
        expect_terminal_restored(normal_screen::either);
    }
}
