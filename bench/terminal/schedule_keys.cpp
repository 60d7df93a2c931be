// The schedule as the user meets it, against the optimised C floor writing the same bytes
// (bench/floor/schedule_floor.c) and replacing a file as the program does; every figure is taken
// in rounds that run the floor and each program once, each in turn first, and every run's bytes
// are checked against the program's. Each schedule figure is timed over an existing file (the one
// the last run wrote, as every re-run meets it) and, printed beside it, into a fresh one.
//   schedule_keys --keys FLOOR PROGRAM...         the S key, from the key to the message on the
//                                                 screen (over an existing file: S to the question
//                                                 whether to replace it, and y to the message)
//   schedule_keys --batch FLOOR PROGRAM...        --schedule of 12 to 32,767 rows, whole processes
//   schedule_keys --formats FLOOR PROGRAM...      CSV and JSON of 32,767 rows against the floor's
//   schedule_keys --solve FLOOR PROGRAM...        one --solve=P, whole process, against a static C program
//   schedule_keys --instructions SCHEDULE_FLOOR SOLVE_FLOOR PROGRAM...
//                                                 instructions (valgrind callgrind) per row and per solve
//   schedule_keys --check SCHEDULE_FLOOR SOLVE_FLOOR PROGRAM...
//                                                 the floors' bytes equal each program's (S key, batch
//                                                 in each format over a 0640 file and its mode, solve)
// TALLYMAR_BENCH_PAIRS_N sets the rounds (30).
#include <algorithm>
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
    {"12 rows", 12, 1000, 12, 1.2},
    {"360 rows", 360, 100000, 9.5},
    {"3,600 rows", 3600, 100000, 2},
    {"32,767 rows", 32767, 1000000, 0.1, 1.15},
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

const char question_text[] = "already exists - overwrite [y/n]?";

// Microseconds from the key to text (the completion message, or the question before an existing
// file is replaced) on the message line.
double time_key(e2e_session* s, const char* key = "S", const char* text = written_message)
{
    int master = terminal_master();
    if (master < 0)
        fail("no terminal to wait on");
    long long start = press_keys(s, master, key);
    if (start < 0 || !wait_for_text(s, master, 25, text, 60000))
        fail(std::string("no \"") + text + "\" on the message line");
    double took = static_cast<double>(clock_us() - start);
    if (!e2e_wait_idle(s, 60000))
        fail("no wait for the next key after the schedule");
    return took;
}

// Runs a program to its end in folder, without a terminal; its exit code, or -1 when it did not
// end within timeout_ms (it is then killed). us gets the time from its fork to its end.
int run_process(const char* program, const std::vector<std::string>& args, const std::string& folder,
                int timeout_ms, double* us, const char* stdout_path = nullptr,
                const std::vector<std::string>& before = {})
{
    // A relative program path names a file from here, not from folder.
    char path[PATH_MAX];
    if (!realpath(program, path))
        return -1;
    std::vector<char*> argv;
    // A tool the program runs under (valgrind) comes first.
    for (const std::string& b : before)
        argv.push_back(const_cast<char*>(b.c_str()));
    const char* exec_path = before.empty() ? path : before[0].c_str();
    argv.push_back(path);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    long long start = clock_us();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        int out = stdout_path ? open(stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0600) : null;
        dup2(out < 0 ? null : out, 1);
        execv(exec_path, argv.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    long long deadline = start + 1000LL * timeout_ms;
    while (waitpid(pid, &status, timeout_ms > 0 ? WNOHANG : 0) == 0 && timeout_ms > 0) {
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

int rounds()
{
    const char* v = std::getenv("TALLYMAR_BENCH_PAIRS_N");
    int n = v && *v ? std::atoi(v) : 30;
    return n < 3 ? 3 : n;
}

std::string base_name(const char* path)
{
    std::string p = path;
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::vector<std::string> labels_of(const std::vector<const char*>& programs)
{
    std::vector<std::string> labels = {"floor"};
    for (const char* p : programs)
        labels.push_back(base_name(p));
    return labels;
}

// Where a run's output goes: over the file an earlier run wrote, as a re-run meets it, or into
// a name where nothing stands.
enum class target_file { existing, fresh };

const char* target_words(target_file t)
{
    return t == target_file::existing ? "over an existing file" : "into a fresh file";
}

// The S key over an existing file as the user waits for it: from S to the question whether to
// replace the file (the schedule is written by then), and from the y that answers it to the
// completion message; the sum, and the screen update of each.
double time_replacing_key(e2e_session* s, std::string& question, std::string& answer)
{
    std::size_t before = e2e_output_bytes(s);
    double us = time_key(s, "S", question_text);
    question = output_since(s, before);
    before = e2e_output_bytes(s);
    us += time_key(s, "y");
    answer = output_since(s, before);
    return us;
}

// The S key of one loan: rounds of the floor and each program, each from its own start.
// The floor is a process like the program, idle in an identical terminal and read by the same
// harness; on the key it computes the rows, writes the file a buffer at a time (replacing it as
// the program does), then sends the program's screen update for the key with one write. Its time
// covers the same span: the key's way in, all of its work, and the screen update's way out to
// the same message. Over an existing file the program's key is the y that answers its question.
bool s_key_figure(const char* floor, const std::vector<const char*>& programs, const bench_loan& l,
                  int pairs, target_file into)
{
    std::string root = temp_folder();
    std::vector<std::string> sides = {root + "/floor"};
    for (std::size_t k = 0; k < programs.size(); ++k)
        sides.push_back(root + "/program" + std::to_string(k));
    for (const std::string& side : sides)
        if (mkdir(side.c_str(), 0700) != 0 || !write_file(side + "/" + profile_name, bench_profile(l)))
            fail("cannot set up " + side);
    const char* const program_args[] = {profile_name, nullptr};
    std::string screen_path = root + "/screen.bytes", question_path = root + "/question.bytes";
    bool replacing = into == target_file::existing;
    const char* const floor_args[] = {"--key", profile_name, screen_path.c_str(),
                                      replacing ? question_path.c_str() : nullptr, nullptr};

    // A first run of the (first) program gives the file's bytes and the screen update to replay.
    e2e_session* s = start_idle(programs[0], sides[1], program_args, true);
    std::size_t before = e2e_output_bytes(s);
    time_key(s);
    std::string screen = output_since(s, before);
    e2e_end(s);
    std::string expected = whole_file(sides[1] + "/" + schedule_name);
    std::string question;
    if (replacing) {
        // Over the file just written: the question, and the update after its answer.
        s = start_idle(programs[0], sides[1], program_args, true);
        time_replacing_key(s, question, screen);
        e2e_end(s);
        write_file(question_path, question);
    }
    write_file(screen_path, screen);
    std::string rows_fault = schedule_fault(expected);
    char payments[64];
    std::snprintf(payments, sizeof payments, "# Payments:%12.2f", static_cast<double>(l.rows));
    if (rows_fault.empty() && expected.find(payments) == std::string::npos)
        rows_fault = std::string("its payout summary does not read \"") + payments + "\"";
    bool ok = rows_fault.empty() && !screen.empty();
    // Over an existing file every side starts from the file the program wrote.
    for (const std::string& side : sides)
        if (into == target_file::existing && !write_file(side + "/" + schedule_name, expected))
            fail("cannot set up " + side);

    std::vector<std::vector<double>> times(sides.size());
    int screens_differing = 0;
    for (int i = 0; ok && i < pairs; ++i) {
        for (std::size_t side : round_order(sides.size(), i)) {
            bool floor_turn = side == 0;
            std::string file = sides[side] + "/" + schedule_name;
            if (into == target_file::fresh)
                unlink(file.c_str());
            s = floor_turn ? start_idle(floor, sides[0], floor_args, false)
                           : start_idle(programs[side - 1], sides[side], program_args, true);
            before = e2e_output_bytes(s);
            std::string asked, answered;
            double us = replacing ? time_replacing_key(s, asked, answered) : time_key(s);
            if (!replacing)
                answered = output_since(s, before);
            if (!floor_turn && (answered != screen || asked != question))
                ++screens_differing;
            e2e_end(s);
            std::string fault = difference(expected, whole_file(file));
            if (!fault.empty()) {
                std::printf("S key, %s: %s's %s\n", l.label,
                            floor_turn ? "the floor" : programs[side - 1], fault.c_str());
                ok = false;
                break;
            }
            times[side].push_back(us);
        }
    }
    if (!rows_fault.empty())
        std::printf("S key, %s: the program's schedule is not well formed: %s\n", l.label,
                    rows_fault.c_str());
    if (ok) {
        std::string keys = replacing ? "S key to question, y to message, " : "S key to message, ";
        print_sides(keys + std::string(l.label) + ", " + target_words(into),
                    labels_of(programs), times, "us", into == target_file::existing ? l.target : 0);
        if (screens_differing)
            std::printf("  (the programs' screen update differed from the replayed one in %d runs)\n",
                        screens_differing);
    }
    for (const std::string& side : sides) {
        unlink((side + "/" + profile_name).c_str());
        unlink((side + "/" + schedule_name).c_str());
        rmdir(side.c_str());
    }
    unlink(screen_path.c_str());
    unlink(question_path.c_str());
    rmdir(root.c_str());
    return ok;
}

// The batch options of a bench loan, without the output.
std::vector<std::string> batch_args(const bench_loan& l)
{
    char payment[64], loan_size[64], rate[64];
    std::snprintf(payment, sizeof payment, "--payment=%.17g", level_payment(l));
    std::snprintf(loan_size, sizeof loan_size, "--loan=%.17g", l.loan_size);
    std::snprintf(rate, sizeof rate, "--rate=%.17g", l.rate);
    // No --payments: the schedule works out the number of payments itself.
    return {"--schedule", loan_size, payment, rate};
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
        time_key(s);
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
    // The batch runs of the timed loans in each format, each over an old file of its own
    // permissions: the floor's file against the program's, its bytes and its mode.
    for (const bench_loan& l : timed_loans)
        for (const char* format : {"text", "csv", "json"}) {
            std::string folder = temp_folder();
            std::string out = folder + "/out.sch";
            std::vector<std::string> args = batch_args(l);
            args.push_back(std::string("--format=") + format);
            args.push_back("--output=out.sch");
            auto run_over_old = [&](const char* side, std::string& bytes, mode_t& mode) {
                double us = 0;
                struct stat st {};
                bool ok = write_file(out, "an older file\n") && chmod(out.c_str(), 0640) == 0 &&
                          run_process(side, args, folder, 30000, &us) == 0 && stat(out.c_str(), &st) == 0;
                bytes = whole_file(out);
                mode = st.st_mode & 07777;
                unlink(out.c_str());
                return ok;
            };
            std::string program_bytes, floor_bytes;
            mode_t program_mode = 0, floor_mode = 0;
            bool program_ok = run_over_old(program, program_bytes, program_mode);
            bool floor_ok = run_over_old(floor, floor_bytes, floor_mode);
            rmdir(folder.c_str());
            std::string fault = !program_ok ? "the program failed"
                                : !floor_ok ? "the floor failed"
                                : program_mode != floor_mode
                                    ? "the file's mode is " + std::to_string(floor_mode) +
                                          " against the program's " + std::to_string(program_mode)
                                    : difference(program_bytes, floor_bytes);
            if (!fault.empty()) {
                std::printf("%s --schedule --format=%s, %s: %s\n", program, format, l.label, fault.c_str());
                return false;
            }
            std::printf("%s --schedule --format=%s, %s, over a 0640 file: %zu bytes, the same, mode %o\n",
                        program, format, l.label, program_bytes.size(), program_mode);
        }
    return true;
}

const std::vector<std::string> solve_args = {"--solve=P", "--loan=100000", "--rate=9.5",
                                             "--payments=360"};

// The solve floor's line against the program's.
bool check_solve_floor(const char* program, const char* floor)
{
    std::string folder = temp_folder();
    std::string out = folder + "/solve.out";
    double us = 0;
    int program_code = run_process(program, solve_args, folder, 30000, &us, out.c_str());
    std::string program_bytes = whole_file(out);
    int floor_code = run_process(floor, solve_args, folder, 30000, &us, out.c_str());
    std::string floor_bytes = whole_file(out);
    unlink(out.c_str());
    rmdir(folder.c_str());
    bool same = program_code == 0 && floor_code == 0 && program_bytes == floor_bytes && !floor_bytes.empty();
    std::printf("%s --solve=P: %s\n", program,
                same ? ("\"" + program_bytes.substr(0, program_bytes.size() - 1) + "\", the same").c_str()
                     : ("differs: \"" + program_bytes + "\" against \"" + floor_bytes + "\"").c_str());
    return same;
}


// Whole processes from fork to exit, in rounds over the sides, each run's output file checked
// against expected; false (with the fault printed) when one differs or fails.
bool timed_runs(const std::string& name, const std::vector<std::string>& labels,
                const std::vector<const char*>& sides, const std::vector<std::vector<std::string>>& args,
                const std::string& folder, const std::string& file, const std::string& expected,
                int pairs, double target, bool stdout_file = false,
                target_file into = target_file::fresh)
{
    std::vector<std::vector<double>> times(sides.size());
    if (into == target_file::existing && !write_file(file, expected))
        fail("cannot write " + file);
    for (int i = 0; i < pairs; ++i)
        for (std::size_t side : round_order(sides.size(), i)) {
            if (into == target_file::fresh)
                unlink(file.c_str());
            double us = 0;
            int code = run_process(sides[side], args[side], folder, 0, &us,
                                   stdout_file ? file.c_str() : nullptr);
            std::string fault = code != 0 ? "it failed" : difference(expected, whole_file(file));
            if (!fault.empty()) {
                std::printf("%s: %s: %s\n", name.c_str(), labels[side].c_str(), fault.c_str());
                unlink(file.c_str());
                return false;
            }
            times[side].push_back(us);
        }
    unlink(file.c_str());
    print_sides(name, labels, times, "us", target);
    return true;
}

// --schedule of each timed loan against the floor computing the same rows, writing them with one
// write and replacing the file as the program does, all as whole processes from fork to exit.
bool batch_figures(const char* floor, const std::vector<const char*>& programs, int pairs)
{
    static const double targets[] = {1.2, 0, 0, 1.15};
    std::string root = temp_folder();
    std::string file = root + "/batch.sch";
    bool ok = true;
    std::vector<const char*> sides = {floor};
    sides.insert(sides.end(), programs.begin(), programs.end());
    int index = 0;
    for (const bench_loan& l : timed_loans) {
        std::vector<std::string> args = batch_args(l);
        args.push_back("--output=batch.sch");
        double us = 0;
        unlink(file.c_str());
        if (run_process(programs[0], args, root, 10000, &us) != 0) {
            std::printf("batch, %s: the program's --schedule failed\n", l.label);
            ok = false;
            continue;
        }
        std::string expected = whole_file(file);
        std::vector<std::vector<std::string>> side_args(sides.size(), args);
        for (target_file into : {target_file::existing, target_file::fresh})
            ok = timed_runs("--schedule " + std::string(l.label) + ", " + target_words(into),
                            labels_of(programs), sides, side_args, root, file, expected, pairs,
                            into == target_file::existing ? targets[index] : 0, false, into) &&
                 ok;
        ++index;
    }
    rmdir(root.c_str());
    return ok;
}

// CSV and JSON of the 32,767 rows, each against the floor writing the same bytes in the same
// format, over an existing file, whole processes.
bool format_figures(const char* floor, const std::vector<const char*>& programs, int pairs)
{
    const bench_loan& l = timed_loans[3];
    std::string root = temp_folder();
    std::string file = root + "/batch.out";
    std::vector<const char*> sides = {floor};
    sides.insert(sides.end(), programs.begin(), programs.end());
    bool ok = true;
    for (auto [format, target] : {std::pair{"csv", 1.1}, std::pair{"json", 1.15}}) {
        std::vector<std::string> args = batch_args(l);
        args.push_back(std::string("--format=") + format);
        args.push_back("--output=batch.out");
        double us = 0;
        unlink(file.c_str());
        if (run_process(programs[0], args, root, 10000, &us) != 0) {
            std::printf("%s --format=%s failed\n", programs[0], format);
            ok = false;
            continue;
        }
        std::string expected = whole_file(file);
        std::vector<std::vector<std::string>> side_args(sides.size(), args);
        std::string name = std::string(format) + " of 32,767 rows (" +
                           std::to_string(expected.size() / 1000) + " kB), " +
                           target_words(target_file::existing);
        ok = timed_runs(name, labels_of(programs), sides, side_args, root, file, expected, pairs,
                        target, false, target_file::existing) &&
             ok;
    }
    unlink(file.c_str());
    rmdir(root.c_str());
    return ok;
}

bool solve_figure(const char* floor, const std::vector<const char*>& programs, int pairs)
{
    std::string root = temp_folder();
    std::string file = root + "/solve.out";
    double us = 0;
    if (run_process(programs[0], solve_args, root, 10000, &us, file.c_str()) != 0) {
        std::printf("--solve: the program failed\n");
        return false;
    }
    std::string expected = whole_file(file);
    std::vector<const char*> sides = {floor};
    sides.insert(sides.end(), programs.begin(), programs.end());
    std::vector<std::vector<std::string>> args(sides.size(), solve_args);
    bool ok = timed_runs("one --solve=P, whole process (\"" + expected.substr(0, expected.size() - 1) +
                             "\")",
                         labels_of(programs), sides, args, root, file, expected, pairs, 1.1, true);
    rmdir(root.c_str());
    return ok;
}

// Instructions of one run under valgrind's callgrind ("Collected : N" on its standard error); -1
// when valgrind is missing or the run failed.
double instructions(const char* program, const std::vector<std::string>& args, const std::string& folder)
{
    const char* valgrind = "/usr/bin/valgrind";
    if (access(valgrind, X_OK) != 0)
        return -1;
    std::string log = folder + "/valgrind.log", out = folder + "/callgrind.out";
    std::vector<std::string> before = {valgrind, "--tool=callgrind", "--log-file=" + log,
                                       "--callgrind-out-file=" + out};
    double us = 0;
    if (run_process(program, args, folder, 0, &us, nullptr, before) != 0)
        return -1;
    std::string text = whole_file(log);
    unlink(log.c_str());
    unlink(out.c_str());
    std::size_t at = text.find("Collected : ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 12);
}

// Each count is taken this many times: callgrind's counts move a little with
// the environment and the addresses a run gets.
constexpr int counted_runs = 3;

double median_count(std::vector<double> counts)
{
    std::sort(counts.begin(), counts.end());
    return counts[counts.size() / 2];
}

// Each side's median count, its least and most over the runs, and its ratio to the floor's.
void print_count(const std::string& name, const std::vector<std::string>& labels,
                 const std::vector<std::vector<double>>& counts, const char* unit,
                 double floor_target = 0)
{
    std::printf("%-62s", name.c_str());
    for (std::size_t k = 0; k < counts.size(); ++k) {
        auto [least, most] = std::minmax_element(counts[k].begin(), counts[k].end());
        std::printf("  %s %.0f (%.0f-%.0f)", labels[k].c_str(), median_count(counts[k]), *least,
                    *most);
    }
    if (counts.size() > 1 && median_count(counts[0]) > 0 && labels[0] == "floor") {
        std::printf("  %s", unit);
        for (std::size_t k = 1; k < counts.size(); ++k)
            std::printf("  %s/floor %.3f", labels[k].c_str(),
                        median_count(counts[k]) / median_count(counts[0]));
        if (floor_target > 0)
            std::printf("  target <= %.2f", floor_target);
    }
    std::printf("  (%d runs each)\n", counted_runs);
    std::fflush(stdout);
}

// Instructions per schedule row (the 32,767-row run less the 12-row run, over the rows between)
// in each format, and of one whole --solve, for the floors and each program.
bool instruction_figures(const char* schedule_floor, const char* solve_floor,
                         const std::vector<const char*>& programs)
{
    if (access("/usr/bin/valgrind", X_OK) != 0) {
        std::printf("instructions: no valgrind\n");
        return true;
    }
    std::string root = temp_folder();
    std::vector<std::string> labels = labels_of(programs);
    std::vector<const char*> sides = {schedule_floor};
    sides.insert(sides.end(), programs.begin(), programs.end());
    const bench_loan& small = timed_loans[0];
    const bench_loan& large = timed_loans[3];
    double rows = large.rows - small.rows;
    bool ok = true;
    for (const char* format : {"text", "csv", "json"}) {
        std::vector<std::vector<double>> per_row, whole;
        std::vector<std::string> row_labels;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            std::vector<std::string> a = batch_args(small), b = batch_args(large);
            a.push_back(std::string("--format=") + format);
            b.push_back(std::string("--format=") + format);
            a.push_back("--output=i.out");
            b.push_back("--output=i.out");
            std::vector<double> rows_counted, small_counted;
            for (int run = 0; run < counted_runs; ++run) {
                double i_small = instructions(sides[k], a, root);
                double i_large = instructions(sides[k], b, root);
                if (i_small < 0 || i_large < 0)
                    break;
                rows_counted.push_back((i_large - i_small) / rows);
                small_counted.push_back(i_small);
            }
            unlink((root + "/i.out").c_str());
            if (rows_counted.size() != counted_runs) {
                std::printf("instructions: %s under valgrind failed\n", sides[k]);
                ok = false;
                continue;
            }
            per_row.push_back(rows_counted);
            whole.push_back(small_counted);
            row_labels.push_back(labels[k]);
        }
        if (per_row.empty())
            continue;
        if (std::strcmp(format, "text") == 0) {
            print_count("instructions per schedule row (text)", row_labels, per_row, "");
            print_count("instructions of the 12-row --schedule, whole", row_labels, whole, "");
        } else {
            print_count(std::string("instructions per ") + format + " row", row_labels, per_row, "");
        }
    }
    std::vector<std::vector<double>> solve;
    std::vector<const char*> solve_sides = {solve_floor};
    solve_sides.insert(solve_sides.end(), programs.begin(), programs.end());
    for (const char* side : solve_sides) {
        std::vector<double> counted;
        for (int run = 0; run < counted_runs; ++run)
            counted.push_back(instructions(side, solve_args, root));
        solve.push_back(counted);
    }
    print_count("instructions of one --solve=P, whole process", labels, solve, "");
    rmdir(root.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--check") == 0) {
        bool ok = true;
        for (int a = 4; a < argc; ++a)
            ok = check_floor(argv[a], argv[2]) && check_solve_floor(argv[a], argv[3]) && ok;
        return ok ? 0 : 1;
    }
    auto usage = [&] {
        std::fprintf(stderr,
                     "usage: %s --keys|--batch|--formats|--solve FLOOR PROGRAM... | "
                     "--instructions SCHEDULE_FLOOR SOLVE_FLOOR PROGRAM... | --check SCHEDULE_FLOOR SOLVE_FLOOR PROGRAM...\n",
                     argv[0]);
        return 2;
    };
    if (argc < 3)
        return usage();
    std::string mode = argv[1];
    int pairs = rounds();
    std::vector<const char*> programs;
    int first_program = mode == "--instructions" ? 4 : 3;
    for (int a = first_program; a < argc; ++a)
        programs.push_back(argv[a]);
    if (programs.empty())
        return usage();
    if (mode == "--keys") {
        bool ok = true;
        for (const bench_loan& l : timed_loans)
            for (target_file into : {target_file::existing, target_file::fresh})
                ok = s_key_figure(argv[2], programs, l, pairs, into) && ok;
        return ok ? 0 : 1;
    }
    if (mode == "--batch")
        return batch_figures(argv[2], programs, pairs) ? 0 : 1;
    if (mode == "--formats")
        return format_figures(argv[2], programs, pairs) ? 0 : 1;
    if (mode == "--solve")
        return solve_figure(argv[2], programs, pairs) ? 0 : 1;
    if (mode == "--instructions")
        return instruction_figures(argv[2], argv[3], programs) ? 0 : 1;
    return usage();
}
