// Many loans in one run, as whole processes reading a loans file on standard
// input, against their floors, each output checked byte for byte on every run:
//   --loans=- --solve=P of 100,000 loans against a plain C program writing the same bytes;
//   the shell loop of one --solve=P run a loan (2,000 loans, scaled) against --loans;
//   --loans=- --schedule of 1,000 loans of 360 rows against one loan's schedule run
//   1,000 times inside one process.
// Usage: loans_figures [--check] FLOOR REPEATED REPEATED87 PROGRAM...; TALLYMAR_BENCH_PAIRS_N
// rounds (40). --check only runs each side once and compares the bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pair_figures.h"
#include "written_files.h"

namespace {

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "loans_figures: %s\n", why.c_str());
    std::exit(1);
}

// Runs args with standard input and output from and to files; the time from its start to its end.
double timed_run(const std::vector<std::string>& args, const std::string& in, const std::string& out)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    long long start = clock_us();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        fail("cannot run " + args[0]);
    double us = static_cast<double>(clock_us() - start);
    // A refused loan gives status 1 with its output complete; anything else is a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        fail(args[0] + " failed");
    return us;
}

bool check_only = false;

int rounds()
{
    if (check_only)
        return 0;
    const char* n = std::getenv("TALLYMAR_BENCH_PAIRS_N");
    int r = n ? std::atoi(n) : 40;
    return r > 0 ? r : 1;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Loans of every size, rate and term a book might hold, the same on every run.
std::string loans_file(int count)
{
    std::string text = "id,loan,rate,payments\n";
    unsigned state = 20261222;
    auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int i = 1; i <= count; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%d,%u,%u.%02u,%u\n", i, 1000 + next(900000),
                      1 + next(24), next(100), 12 + next(469));
        text += line;
    }
    return text;
}

// Sides measured in the same rounds, each in turn first; every run's output against the first.
std::vector<std::vector<double>> measure(const std::vector<std::vector<std::string>>& sides,
                                         const std::string& in, const std::string& folder)
{
    std::vector<std::string> expected;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        std::string out = folder + "/out";
        timed_run(sides[s], in, out);
        expected.push_back(whole_file(out));
        if (expected[s] != expected[0])
            fail(base_name(sides[s][0]) + " writes other bytes than " + base_name(sides[0][0]));
    }
    std::vector<std::vector<double>> times(sides.size());
    for (int i = 0; i < rounds(); ++i)
        for (std::size_t s : round_order(sides.size(), i)) {
            std::string out = folder + "/out";
            times[s].push_back(timed_run(sides[s], in, out));
            if (whole_file(out) != expected[s])
                fail(base_name(sides[s][0]) + "'s bytes changed");
        }
    return times;
}

std::vector<std::vector<double>> solve_figure(const std::string& floor,
                                              const std::vector<std::string>& programs,
                                              const std::string& folder)
{
    std::string in = folder + "/loans.csv";
    write_file(in, loans_file(100000));
    std::vector<std::vector<std::string>> sides{{floor}};
    for (const std::string& p : programs)
        sides.push_back({p, "--loans=-", "--solve=P"});
    std::vector<std::vector<double>> times = measure(sides, in, folder);
    for (std::size_t p = 0; p < programs.size() && !check_only; ++p) {
        std::string name = "--loans --solve=P, 100,000 loans: " + base_name(programs[p]);
        print_pairs(name.c_str(), times[p + 1], times[0], "us", 3.0);
    }
    return times;
}

// The loop a user without --loans writes, on 2,000 loans, scaled to 100,000.
void loop_figure(const std::vector<std::string>& programs,
                 const std::vector<std::vector<double>>& solve_times, const std::string& folder)
{
    std::string in = folder + "/loans2k.csv";
    write_file(in, loans_file(2000));
    const char* loop = "tail -n +2 | while IFS=, read -r id loan rate payments; do "
                       "\"$0\" --solve=P --loan=\"$loan\" --rate=\"$rate\" --payments=\"$payments\"; "
                       "done";
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> loop_us;
        for (int i = 0; i < 3; ++i)
            loop_us.push_back(timed_run({"/bin/sh", "-c", loop, programs[p]}, in, folder + "/out"));
        double scaled = median_of(loop_us) * 50;
        double loans = median_of(solve_times[p + 1]);
        std::printf("%-48s %9.0f us against --loans %9.1f us: %.0f times faster  target >= 100 %s\n",
                    ("shell loop, 2,000 runs scaled to 100,000: " + base_name(programs[p])).c_str(),
                    scaled, loans, scaled / loans, scaled / loans >= 100 ? "met" : "missed");
        std::fflush(stdout);
    }
}

void schedule_figure(const std::string& repeated, const std::string& repeated87,
                     const std::vector<std::string>& programs, const std::string& folder)
{
    // A level payment that the schedule closes in exactly 360 rows.
    double i = 9.5 / 100 / 12;
    double payment = 100000 * i / (1 - std::pow(1 + i, -360));
    char payment_text[64];
    std::snprintf(payment_text, sizeof payment_text, "%.17g", payment);
    std::string text = "id,loan,payment,rate\n";
    for (int id = 1; id <= 1000; ++id)
        text += std::to_string(id) + ",100000," + payment_text + ",9.5\n";
    std::string in = folder + "/schedules.csv";
    write_file(in, text);
    for (const std::string& program : programs) {
        bool x87 = base_name(program).find("87") != std::string::npos;
        std::vector<std::vector<std::string>> sides{
            {x87 ? repeated87 : repeated, "100000", payment_text, "9.5", "1000"},
            {program, "--loans=-", "--schedule", "--format=csv"}};
        std::vector<std::vector<double>> times = measure(sides, in, folder);
        std::string name = "--loans --schedule, 1,000 x 360 rows: " + base_name(program);
        if (check_only)
            std::printf("%s: the same bytes as the floor\n", name.c_str());
        else
            print_pairs(name.c_str(), times[1], times[0], "us", 1.3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        check_only = true;
        --argc;
        ++argv;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s [--check] FLOOR REPEATED REPEATED87 PROGRAM...\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> programs(argv + 4, argv + argc);
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/tallymar-loans.XXXXXX";
    if (!mkdtemp(folder.data()))
        fail("no scratch folder");
    std::vector<std::vector<double>> solve_times = solve_figure(argv[1], programs, folder);
    if (check_only)
        std::printf("--loans --solve=P, 100,000 loans: the same bytes as the floor\n");
    else
        loop_figure(programs, solve_times, folder);
    schedule_figure(argv[2], argv[3], programs, folder);
    for (const char* name : {"loans.csv", "loans2k.csv", "schedules.csv", "out"})
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return 0;
}
