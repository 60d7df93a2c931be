// Many loans in one run, as whole processes reading a loans file, against their floor (a plain
// C program reading the same file and writing the same records, bench/loans/loans_floor.c),
// each output checked byte for byte on every run, and tallymar87 against tallymar:
//   --loans=- --solve=P of 100,000 loans;
//   the shell loop of one --solve=P run a loan (2,000 loans, scaled) against --loans;
//   --loans=- --schedule --format=csv of 1,000 loans of 360 rows;
// and, program against program: the summary of 100,000 loans of 360 rows against their CSV
// rows, and GNU parallel with one job a core against one process, for schedules and solves.
// A figure whose option the program refuses (status 2) says so and the rest runs.
// Usage: loans_figures [--check] FLOOR PROGRAM...; TALLYMAR_BENCH_PAIRS_N rounds (40).
// --check only runs each side of the floor figures once and compares the bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

std::string folder;

// Runs args with standard input and output from and to files, standard error to errors (or
// nowhere); its exit status (-1 when it did not exit), and in us the time from its start to its end.
int run(const std::vector<std::string>& args, const std::string& in, const std::string& out,
        double* us, const char* errors = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errors, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    long long start = clock_us();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        fail("cannot run " + args[0]);
    *us = static_cast<double>(clock_us() - start);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run that must complete: 0, or 1 (older runs) or 3 when a loan was refused with every record
// written.
double timed_run(const std::vector<std::string>& args, const std::string& in, const std::string& out)
{
    double us = 0;
    int code = run(args, in, out, &us);
    if (code != 0 && code != 1 && code != 3)
        fail(args[0] + " failed (status " + std::to_string(code) + ")");
    return us;
}

// The program's message when it refuses args as a usage error (status 2); "" when it runs them.
std::string refusal(const std::vector<std::string>& args, const std::string& in)
{
    std::string errors = folder + "/errors";
    double us = 0;
    int code = run(args, in, folder + "/probe", &us, errors.c_str());
    std::string text = whole_file(errors);
    unlink(errors.c_str());
    unlink((folder + "/probe").c_str());
    if (code != 2)
        return "";
    std::string first = text.substr(0, text.find('\n'));
    return first.empty() ? "status 2" : first;
}

// The bytes of files, as they stream by: their count and a 64-bit FNV-1a hash, so that outputs
// of gigabytes are compared without being held.
struct digest {
    unsigned long long hash = 14695981039346656037ull;
    unsigned long long bytes = 0;
    bool operator==(const digest&) const = default;
};

// Adds the file's bytes to d, from after its first line when skip_first_line.
void add_file(digest& d, const std::string& path, bool skip_first_line = false)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        fail("cannot read " + path);
    static char block[1 << 20];
    bool skipping = skip_first_line;
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        std::size_t at = 0;
        while (skipping && at < n)
            skipping = block[at++] != '\n';
        d.bytes += n - at;
        for (; at < n; ++at)
            d.hash = (d.hash ^ static_cast<unsigned char>(block[at])) * 1099511628211ull;
    }
    std::fclose(f);
}

digest digest_of(const std::string& path)
{
    digest d;
    add_file(d, path);
    return d;
}

bool check_only = false;

int rounds(int fewer = 1)
{
    if (check_only)
        return 0;
    const char* n = std::getenv("TALLYMAR_BENCH_PAIRS_N");
    int r = (n ? std::atoi(n) : 40) / fewer;
    return r > 3 ? r : 3;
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

// count loans of 100,000 at 9.5 % with the level payment that the schedule closes in exactly
// 360 rows.
std::string schedules_file(int count)
{
    double i = 9.5 / 100 / 12;
    double payment = 100000 * i / (1 - std::pow(1 + i, -360));
    char payment_text[64];
    std::snprintf(payment_text, sizeof payment_text, "%.17g", payment);
    std::string text = "id,loan,payment,rate\n";
    for (int id = 1; id <= count; ++id)
        text += std::to_string(id) + ",100000," + payment_text + ",9.5\n";
    return text;
}

std::vector<std::string> labels_of(const std::vector<std::string>& programs)
{
    std::vector<std::string> labels = {"floor"};
    for (const std::string& p : programs)
        labels.push_back(base_name(p));
    return labels;
}

// Sides measured in the same rounds, each in turn first; every run's output against the first's.
std::vector<std::vector<double>> measure(const std::vector<std::vector<std::string>>& sides,
                                         const std::string& in, int round_count)
{
    std::string out = folder + "/out";
    std::vector<digest> expected;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        timed_run(sides[s], in, out);
        expected.push_back(digest_of(out));
        if (!(expected[s] == expected[0]))
            fail(base_name(sides[s][0]) + " writes other bytes than " + base_name(sides[0][0]) +
                 " (" + std::to_string(expected[s].bytes) + " against " +
                 std::to_string(expected[0].bytes) + ")");
    }
    std::vector<std::vector<double>> times(sides.size());
    for (int i = 0; i < round_count; ++i)
        for (std::size_t s : round_order(sides.size(), i)) {
            times[s].push_back(timed_run(sides[s], in, out));
            if (!(digest_of(out) == expected[s]))
                fail(base_name(sides[s][0]) + "'s bytes changed");
        }
    unlink(out.c_str());
    return times;
}

// The floor and each program on the same loans file; their figures, or that the bytes agree.
std::vector<std::vector<double>> floor_figure(const std::string& name, const std::string& floor_mode,
                                              const std::vector<std::string>& program_args,
                                              const std::string& floor,
                                              const std::vector<std::string>& programs,
                                              const std::string& in, double target)
{
    std::vector<std::vector<std::string>> sides{{floor, floor_mode}};
    for (const std::string& p : programs) {
        sides.push_back({p});
        sides.back().insert(sides.back().end(), program_args.begin(), program_args.end());
    }
    std::vector<std::vector<double>> times = measure(sides, in, rounds());
    if (check_only)
        std::printf("%s: the same bytes as the floor\n", name.c_str());
    else
        print_sides(name, labels_of(programs), times, "us", target);
    return times;
}

// The loop a user without --loans writes, on 2,000 loans, scaled to 100,000.
void loop_figure(const std::vector<std::string>& programs,
                 const std::vector<std::vector<double>>& solve_times)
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
    unlink(in.c_str());
    unlink((folder + "/out").c_str());
}

// How many times faster the second side is than the first: the median of first/second over the
// rounds, with its spread, against a least.
void print_speedup(const std::string& name, const std::vector<double>& slow,
                   const std::vector<double>& fast, double least)
{
    ratio_spread r = spread_of(slow, fast);
    std::printf("%-62s %9.1f us against %9.1f us: %.2f times faster  IQR %.2f-%.2f  (%zu pairs)"
                "  target >= %.2f %s\n",
                name.c_str(), median_of(fast), median_of(slow), r.median, r.p25, r.p75, r.pairs, least,
                r.median >= least ? "met" : "missed");
    std::fflush(stdout);
}

// The summary a loan of the loans in file in (100,000 of 360 rows) against their CSV rows,
// every program's both runs in the same rounds, then each further program's summary
// against the first's: "tallymar87 vs tallymar".
void summary_figure(const std::string& in, const std::vector<std::string>& programs)
{
    std::string name = "--loans --schedule --summary of 100,000 x 360 rows against their CSV rows";
    std::vector<std::string> measured;
    std::vector<std::vector<std::string>> sides;
    for (const std::string& program : programs) {
        std::vector<std::string> summary = {program, "--loans=-", "--schedule", "--summary"};
        std::string why = refusal(summary, in);
        if (!why.empty()) {
            std::printf("%-62s not measured: %s\n", (name + ": " + base_name(program)).c_str(),
                        why.c_str());
            continue;
        }
        measured.push_back(program);
        sides.push_back({program, "--loans=-", "--schedule", "--format=csv"});
        sides.push_back(summary);
    }
    if (measured.empty())
        return;
    std::string out = folder + "/out";
    std::vector<std::vector<double>> times(sides.size());
    // Twice the rounds of the other portfolio figures: the CSV side's writeback sways it.
    for (int i = 0; i < rounds(8); ++i)
        for (std::size_t s : round_order(sides.size(), i))
            times[s].push_back(timed_run(sides[s], in, out));
    unlink(out.c_str());
    for (std::size_t k = 0; k < measured.size(); ++k)
        print_speedup(name + ": " + base_name(measured[k]), times[2 * k], times[2 * k + 1], 5);
    for (std::size_t k = 1; k < measured.size(); ++k) {
        std::string twin = "--loans --schedule --summary of 100,000 x 360 rows: " +
                           base_name(measured[k]) + " vs " + base_name(measured[0]);
        print_pairs(twin.c_str(), times[2 * k + 1], times[1], "us", 1.15);
    }
}

// GNU parallel, where the figures that split a run find it.
constexpr const char* parallel = "/usr/bin/parallel";

// Whether the figure can run; says so on its line when it cannot.
bool parallel_found(const std::string& label)
{
    if (access(parallel, X_OK) == 0)
        return true;
    std::printf("%-62s not measured: no %s\n", label.c_str(), parallel);
    return false;
}

// A command's words, each quoted for the shell, with a blank before each.
std::string shell_words(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& w : words)
        joined += " '" + w + "'";
    return joined;
}

// GNU parallel splitting the loans file into one share a core (--pipe-part, each share with the
// header, each run without it), the header written once before them, against one process on
// the whole file; the shares' output must be the single run's bytes.
void parallel_figure(const std::string& what, const std::string& in,
                     const std::vector<std::string>& command, const std::vector<std::string>& programs,
                     double least_per_core)
{
    unsigned cores = std::thread::hardware_concurrency();
    std::string name = "GNU parallel, " + std::to_string(cores) + " jobs, against one process, " + what;
    for (const std::string& program : programs) {
        std::string label = name + ": " + base_name(program);
        if (!parallel_found(label))
            continue;
        std::vector<std::string> one = {program};
        one.insert(one.end(), command.begin(), command.end());
        std::vector<std::string> shares = one;
        shares.push_back("--no-header");
        std::string why = refusal(shares, in);
        if (!why.empty()) {
            std::printf("%-62s not measured: %s\n", label.c_str(), why.c_str());
            continue;
        }
        // The header from the file's own first line, as a user's script would write it.
        std::string recipe = "head -n 1 \"$0\" |" + shell_words(one) + " && " + parallel +
                             " --pipe-part -a \"$0\" --header : --block -1 -k -j " +
                             std::to_string(cores) + shell_words(shares);
        std::vector<std::vector<std::string>> sides = {one, {"/bin/sh", "-c", recipe, in}};
        std::vector<std::vector<double>> times = measure(sides, in, rounds(16));
        if (least_per_core > 0)
            print_speedup(label, times[0], times[1], least_per_core * cores);
        else
            print_pairs((label + " (time of parallel / one process)").c_str(), times[1], times[0], "us", 1.0);
    }
}

// GNU parallel with one job a core, each writing its own file of its share (--pipe-part, each
// share with the header), against one process on the whole file: the shares, their repeated
// headers left out, must be the single run's bytes.
void job_files_figure(const std::string& what, const std::string& in,
                      const std::vector<std::string>& command, const std::vector<std::string>& programs,
                      double least_per_core)
{
    unsigned cores = std::thread::hardware_concurrency();
    std::string name = "GNU parallel, " + std::to_string(cores) + " jobs, a file each, against one process, " + what;
    std::string shares = folder + "/shares";
    for (const std::string& program : programs) {
        std::string label = name + ": " + base_name(program);
        if (!parallel_found(label))
            continue;
        std::vector<std::string> one = {program};
        one.insert(one.end(), command.begin(), command.end());
        // parallel's own shell runs the job, each writing a file of its own in the folder.
        std::vector<std::string> recipe = {parallel, "--pipe-part", "-a", in, "--header", ":",
                                           "--block", "-1", "-j", std::to_string(cores),
                                           shell_words(one) + " > '" + shares + "'/share.{#}"};
        std::string out = folder + "/out";
        digest expected;
        std::vector<std::vector<double>> times(2);
        int round_count = rounds(16);
        for (int i = 0; i < round_count; ++i)
            for (std::size_t side : round_order(2, i)) {
                if (side == 0) {
                    times[0].push_back(timed_run(one, in, out));
                    expected = digest_of(out);
                    unlink(out.c_str());
                    continue;
                }
                mkdir(shares.c_str(), 0700);
                times[1].push_back(timed_run(recipe, "/dev/null", out));
                // The shares in their order, the header of the first alone.
                digest joined_shares;
                for (int k = 1;; ++k) {
                    std::string share = shares + "/share." + std::to_string(k);
                    if (access(share.c_str(), F_OK) != 0)
                        break;
                    add_file(joined_shares, share, k > 1);
                    unlink(share.c_str());
                }
                rmdir(shares.c_str());
                // Round 0 runs the single process first.
                if (!(joined_shares == expected))
                    fail(label + ": the shares differ from the single run");
            }
        unlink(out.c_str());
        if (least_per_core > 0)
            print_speedup(label, times[0], times[1], least_per_core * cores);
        else
            print_pairs((label + " (time of parallel / one process)").c_str(), times[1], times[0], "us", 1.0);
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--check] FLOOR PROGRAM...\n", argv[0]);
        return 2;
    }
    std::string floor = argv[1];
    std::vector<std::string> programs(argv + 2, argv + argc);
    const char* base = std::getenv("TMPDIR");
    folder = std::string(base && *base ? base : "/tmp") + "/tallymar-loans.XXXXXX";
    if (!mkdtemp(folder.data()))
        fail("no scratch folder");

    std::string loans = folder + "/loans.csv";
    write_file(loans, loans_file(100000));
    std::vector<std::vector<double>> solve_times =
        floor_figure("--loans --solve=P, 100,000 loans", "--solve=P", {"--loans=-", "--solve=P"}, floor,
                     programs, loans, 1.05);
    if (!check_only)
        loop_figure(programs, solve_times);

    std::string schedules = folder + "/schedules.csv";
    write_file(schedules, schedules_file(1000));
    floor_figure("--loans --schedule, 1,000 x 360 rows (CSV)", "--schedule",
                 {"--loans=-", "--schedule", "--format=csv"}, floor, programs, schedules, 1.3);
    unlink(schedules.c_str());

    if (!check_only) {
        std::string many = folder + "/many.csv";
        write_file(many, schedules_file(100000));
        summary_figure(many, programs);
        std::string what = "--schedule of 100,000 x 360 rows (CSV)";
        // Into one output GNU parallel copies every job's rows once more, so for schedules
        // that recipe need only be no slower; a file a job is the one to scale.
        parallel_figure(what, many, {"--loans=-", "--schedule", "--format=csv"}, programs, 0);
        job_files_figure(what, many, {"--loans=-", "--schedule", "--format=csv"}, programs, 0.4);
        write_file(many, loans_file(1000000));
        what = "--solve=P of 1,000,000 loans";
        parallel_figure(what, many, {"--loans=-", "--solve=P"}, programs, 0);
        job_files_figure(what, many, {"--loans=-", "--solve=P"}, programs, 0);
        unlink(many.c_str());
    }
    unlink(loans.c_str());
    rmdir(folder.c_str());
    return 0;
}
