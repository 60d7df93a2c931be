// The schedule as the user meets it, against the plain C floor writing the same bytes.
//   schedule_keys PROGRAM FLOOR [pairs]          the S key, from the key to the message on the screen
//   schedule_keys --batch PROGRAM FLOOR [pairs]  the batch run of 32,767 payments, as whole processes
//   schedule_keys --check PROGRAM FLOOR...       the floor's files equal the program's, byte for byte
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "pair_figures.h"
#include "written_files.h"

namespace {

const char schedule_name[] = "bench.sch";
const char profile_name[] = "bench.prf";
const char written_message[] = "Amortization schedule written to bench.sch";

struct bench_loan {
    const char* label;
    int rows;
    double loan_size, rate;
    double target = 0; // the ratio the S key should stay within
    int lines_per_page = 55;
    int start_month = 0;
    int weeks = 0; // 0: one month between payments
};

// Monthly loans repaid in the given number of rows; the level payment makes the program's
// own count come out at exactly that many.
const bench_loan timed_loans[] = {
    {"12 rows", 12, 1000, 12},
    {"360 rows", 360, 100000, 9.5, 1.5},
    {"3,600 rows", 3600, 100000, 2},
    {"32,767 rows", 32767, 1000000, 0.1, 2.0},
};

// Besides those, pages of 20 lines from a December start, and payments every two weeks.
const bench_loan check_loans[] = {
    {"20 lines a page from Dec", 360, 100000, 9.5, 0, 20, 11},
    {"every 2 weeks", 700, 250000, 4.25, 0, 55, 3, 2},
};

double level_payment(const bench_loan& l)
{
    double per_year = l.weeks ? 52.0 / l.weeks : 12.0;
    double i = l.rate / 100 / per_year;
    return l.loan_size * i / (1 - std::pow(1 + i, -l.rows));
}

std::string bench_profile(const bench_loan& l)
{
    std::string r = profile_bytes(l.loan_size, level_payment(l), l.rate, schedule_name);
    put_le16(r, 384, static_cast<unsigned>(l.lines_per_page));
    put_le16(r, 206, static_cast<unsigned>(l.start_month));
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    r.replace(210, 3, months[l.start_month]);
    if (l.weeks) {
        put_le_double(r, 106, l.weeks);
        r[123] = 'W';
        std::string text = std::to_string(l.weeks) + ".00 Weeks";
        r.replace(124, 82, std::string(82, '\0'));
        r.replace(124, text.size(), text);
    }
    return r;
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "schedule_keys: %s\n", why.c_str());
    std::exit(1);
}

// A new folder under TMPDIR, or /tmp: the files are written where the user's would be, on a disk.
std::string temp_folder()
{
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base && *base ? base : "/tmp") + "/tallymar-bench.XXXXXX";
    if (!mkdtemp(name.data()))
        fail("no temporary folder under " + name);
    return name;
}

// Where two files part, as the lines that differ; "" when they are the same.
std::string difference(const std::string& program, const std::string& floor)
{
    if (program == floor)
        return "";
    std::size_t at = 0;
    while (at < program.size() && at < floor.size() && program[at] == floor[at])
        ++at;
    std::size_t start = program.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    auto line = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "files of " + std::to_string(program.size()) + " and " + std::to_string(floor.size()) +
           " bytes part at byte " + std::to_string(at) + ":\n  program: " + line(program) +
           "\n  floor:   " + line(floor);
}

// A program session idle in folder; for tallymar, in its schedule menu with the profile loaded.
e2e_session* start_idle(const char* program, const std::string& folder, const char* const* args,
                        bool enter_schedule_menu)
{
    e2e_options o = e2e_default_options(program);
    o.cwd = folder.c_str();
    o.args = args;
    e2e_session* s = e2e_start(&o);
    if (!s || !e2e_wait_idle(s, E2E_TIMEOUT_MS))
        fail(std::string(program) + " did not start");
    if (enter_schedule_menu) {
        e2e_type(s, "S");
        if (!e2e_wait_text(s, "Amortization Schedule Menu", 1, 0, E2E_TIMEOUT_MS) ||
            !e2e_wait_idle(s, E2E_TIMEOUT_MS))
            fail(std::string(program) + ": no schedule menu");
    }
    return s;
}

// Microseconds from the S key to the completion message on the screen.
double time_s_key(e2e_session* s)
{
    int master = terminal_master();
    if (master < 0)
        fail("no terminal to wait on");
    long long start = press_keys(s, master, "S");
    if (start < 0 || !wait_for_text(s, master, 25, written_message, 60000))
        fail("no completion message");
    double took = static_cast<double>(clock_us() - start);
    if (!e2e_wait_idle(s, 60000))
        fail("no wait for the next key after the schedule");
    return took;
}

// The S key of one loan: pairs of the program and the floor, each from its own start.
// The floor is a process like the program, idle in an identical terminal and read by the same
// harness; on the key it computes the rows, writes the file with one write, then sends the
// program's screen update for the S key with one write. Its time covers the same span: the key's
// way in, all of its work, and the screen update's way out to the same message.
bool s_key_figure(const char* program, const char* floor, const bench_loan& l, int pairs)
{
    std::string root = temp_folder();
    std::string sides[2] = {root + "/program", root + "/floor"};
    for (const std::string& side : sides)
        if (mkdir(side.c_str(), 0700) != 0 || !write_file(side + "/" + profile_name, bench_profile(l)))
            fail("cannot set up " + side);
    const char* const program_args[] = {profile_name, nullptr};
    std::string screen_path = root + "/screen.bytes";
    const char* const floor_args[] = {"--key", profile_name, screen_path.c_str(), nullptr};

    // A first run of the program gives the file's bytes and the screen update to replay.
    e2e_session* s = start_idle(program, sides[0], program_args, true);
    std::size_t before = e2e_output_bytes(s);
    time_s_key(s);
    std::string screen = output_since(s, before);
    e2e_end(s);
    std::string program_file = sides[0] + "/" + schedule_name;
    std::string floor_file = sides[1] + "/" + schedule_name;
    std::string expected = whole_file(program_file);
    write_file(screen_path, screen);
    std::string rows_fault = schedule_fault(expected);
    char payments[64];
    std::snprintf(payments, sizeof payments, "# Payments:%12.2f", static_cast<double>(l.rows));
    if (rows_fault.empty() && expected.find(payments) == std::string::npos)
        rows_fault = std::string("its payout summary does not read \"") + payments + "\"";
    bool ok = rows_fault.empty() && !screen.empty();

    std::vector<double> program_us, floor_us;
    int screens_differing = 0;
    for (int i = 0; ok && i < pairs; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            bool floor_turn = (turn == 0) == (i % 2 == 0);
            const std::string& file = floor_turn ? floor_file : program_file;
            unlink(file.c_str());
            s = floor_turn ? start_idle(floor, sides[1], floor_args, false)
                           : start_idle(program, sides[0], program_args, true);
            before = e2e_output_bytes(s);
            double us = time_s_key(s);
            if (!floor_turn && output_since(s, before) != screen)
                ++screens_differing;
            e2e_end(s);
            std::string fault = difference(expected, whole_file(file));
            if (!fault.empty()) {
                std::printf("S key, %s: %s's %s\n", l.label, floor_turn ? "the floor" : "the program",
                            fault.c_str());
                ok = false;
                break;
            }
            (floor_turn ? floor_us : program_us).push_back(us);
        }
    }
    if (!rows_fault.empty())
        std::printf("S key, %s: the program's schedule is not well formed: %s\n", l.label,
                    rows_fault.c_str());
    if (ok) {
        std::string name = "S key to message, " + std::string(l.label);
        print_pairs(name.c_str(), program_us, floor_us, "us", l.target);
        if (screens_differing)
            std::printf("  (the program's screen update differed from the replayed one in %d runs)\n",
                        screens_differing);
    }
    unlink(program_file.c_str());
    unlink(floor_file.c_str());
    unlink(screen_path.c_str());
    for (const std::string& side : sides) {
        unlink((side + "/" + profile_name).c_str());
        rmdir(side.c_str());
    }
    rmdir(root.c_str());
    return ok;
}

// Runs a program to its end in folder, without a terminal; its exit code, or -1 when it did not
// end within timeout_ms (it is then killed). us gets the time from its fork to its end.
int run_process(const char* program, const std::vector<std::string>& args, const std::string& folder,
                int timeout_ms, double* us)
{
    // A relative program path names a file from here, not from folder.
    char path[PATH_MAX];
    if (!realpath(program, path))
        return -1;
    std::vector<char*> argv;
    argv.push_back(path);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    long long start = clock_us();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execv(path, argv.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    long long deadline = start + 1000LL * timeout_ms;
    while (waitpid(pid, &status, timeout_ms > 0 ? WNOHANG : 0) == 0) {
        if (clock_us() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(200);
    }
    *us = static_cast<double>(clock_us() - start);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The batch run of the 32,767-payment loan against the floor computing the same rows and
// writing them with one write, both as whole processes from fork to exit.
bool batch_figure(const char* program, const char* floor, int pairs)
{
    const bench_loan& l = timed_loans[3];
    char payment[64];
    std::snprintf(payment, sizeof payment, "--payment=%.17g", level_payment(l));
    char loan_size[64];
    std::snprintf(loan_size, sizeof loan_size, "--loan=%.17g", l.loan_size);
    char rate[64];
    std::snprintf(rate, sizeof rate, "--rate=%.17g", l.rate);
    std::vector<std::string> args = {"--schedule", loan_size, payment, rate, "--output=batch.sch"};
    std::string root = temp_folder();
    std::string file = root + "/batch.sch";
    double us = 0;
    bool wrote = run_process(program, args, root, 5000, &us) == 0 && !whole_file(file).empty();
    std::string program_bytes = whole_file(file);
    unlink(file.c_str());
    bool ok = true;
    if (!wrote) {
        std::printf("batch figure: the program's --schedule wrote no schedule\n");
        ok = false;
    } else if (run_process(floor, args, root, 0, &us) != 0) {
        std::printf("batch figure: the floor did not write the schedule\n");
        ok = false;
    } else {
        std::string floor_bytes = whole_file(file);
        unlink(file.c_str());
        if (floor_bytes.size() != program_bytes.size()) {
            std::printf("batch figure: no floor, the sizes differ: %s\n",
                        difference(program_bytes, floor_bytes).c_str());
            ok = false;
        } else {
            std::vector<double> program_us, floor_us;
            for (int i = 0; i < pairs; ++i) {
                for (int turn = 0; turn < 2; ++turn) {
                    bool floor_turn = (turn == 0) == (i % 2 == 0);
                    if (run_process(floor_turn ? floor : program, args, root, 0, &us) != 0)
                        fail("a batch run failed");
                    (floor_turn ? floor_us : program_us).push_back(us);
                    unlink(file.c_str());
                }
            }
            print_pairs("batch schedule, 32,767 rows, whole process", program_us, floor_us, "us", 2.0);
            if (floor_bytes != program_bytes)
                std::printf("  (same size, other bytes: %s)\n",
                            difference(program_bytes, floor_bytes).c_str());
        }
    }
    unlink(file.c_str());
    rmdir(root.c_str());
    return ok;
}

// The floor's file for each loan, written from the same profile, against the program's
// file after the S key; false on the first that differs.
bool check_floor(const char* program, const char* floor)
{
    std::vector<bench_loan> loans(std::begin(timed_loans), std::end(timed_loans));
    loans.insert(loans.end(), std::begin(check_loans), std::end(check_loans));
    for (const bench_loan& l : loans) {
        std::string folder = temp_folder();
        if (!write_file(folder + "/" + profile_name, bench_profile(l)))
            fail("cannot write the profile");
        const char* const args[] = {profile_name, nullptr};
        e2e_session* s = start_idle(program, folder, args, true);
        time_s_key(s);
        e2e_end(s);
        std::string program_bytes = whole_file(folder + "/" + schedule_name);
        double us = 0;
        std::string profile_arg = std::string("--profile=") + profile_name;
        int code = run_process(floor, {profile_arg, "--output=floor.sch"}, folder, 30000, &us);
        std::string floor_bytes = whole_file(folder + "/floor.sch");
        for (const char* name : {profile_name, schedule_name, "floor.sch"})
            unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
        std::string fault = code == 0 ? difference(program_bytes, floor_bytes) : "the floor failed";
        std::string rows_fault = schedule_fault(program_bytes);
        if (!fault.empty() || !rows_fault.empty()) {
            std::printf("%s, %s: %s%s\n", program, l.label, fault.c_str(), rows_fault.c_str());
            return false;
        }
        std::printf("%s, %s: %zu bytes, the same\n", program, l.label, program_bytes.size());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--check") == 0) {
        bool ok = true;
        for (int a = 2; a + 1 < argc; a += 2)
            ok = check_floor(argv[a], argv[a + 1]) && ok;
        return ok ? 0 : 1;
    }
    bool batch = argc >= 2 && std::strcmp(argv[1], "--batch") == 0;
    int first = batch ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--batch] PROGRAM FLOOR [pairs] | --check PROGRAM FLOOR...\n",
                     argv[0]);
        return 2;
    }
    int pairs = argc > first + 2 ? std::atoi(argv[first + 2]) : 30;
    if (pairs < 1)
        pairs = 1;
    if (batch)
        return batch_figure(argv[first], argv[first + 1], pairs) ? 0 : 1;
    bool ok = true;
    for (const bench_loan& l : timed_loans)
        ok = s_key_figure(argv[first], argv[first + 1], l, pairs) && ok;
    return ok ? 0 : 1;
}
