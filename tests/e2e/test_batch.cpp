// The command line's batch requests: both programs run as a script runs them,
// with no terminal, no TERM, standard input from /dev/null and standard output
// a pipe, and their results held against the menus' and the saved schedules.
#include "e2e_test.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_output.h"
#include "written_files.h"

namespace {

std::string saved_schedule(const std::string& name)
{
    std::string here = __FILE__;
    return whole_file(here.substr(0, here.rfind('/')) + "/../data/schedule/" + name);
}

// One value as the menus take it (its key, then the reply) and as an option.
struct entry {
    char key;
    const char* option;
    const char* reply;
};

std::string typed(const std::vector<entry>& entries)
{
    std::string keys;
    for (const entry& e : entries)
        keys += std::string(1, e.key) + e.reply + "\r";
    return keys;
}

std::vector<std::string> options_of(const std::vector<entry>& entries)
{
    std::vector<std::string> args;
    for (const entry& e : entries)
        args.push_back(std::string("--") + e.option + "=" + e.reply);
    return args;
}

struct batch_result {
    int status; // the exit status, or 128 and the signal
    std::string out;
    std::string err;
};

struct run_setup {
    const char* stdout_file = nullptr; // instead of the pipe
    rlim_t file_size_limit = RLIM_INFINITY;
    const char* launcher = nullptr; // a program that runs the program with the arguments
};

// The loan whose level payment makes the engine's own count come out at 32767
// rows (1,000,000 at 0.1 %), and the worked loan of 11 rows with its summary.
const std::vector<std::string> longest_loan{"--loan=1000000", "--payment=89.144548049034569",
                                            "--rate=0.1"};
const std::vector<std::string> worked_loan{"--loan=1000", "--payment=100", "--rate=12"};

} // namespace

class e2e_batch : public e2e_test {
protected:
    // The program with args in the test's folder, without a terminal.
    batch_result run(const std::vector<std::string>& args, const run_setup& setup = {})
    {
        std::vector<std::string> argv_store{GetParam()};
        if (setup.launcher)
            argv_store.insert(argv_store.begin(), setup.launcher);
        argv_store.insert(argv_store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_store)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string home = "HOME=" + folder;
        std::string path = "PATH=/usr/bin:/bin";
        char* env[] = {home.data(), path.data(), nullptr};
        int out_pipe[2] = {-1, -1};
        int err_pipe[2];
        if ((!setup.stdout_file && pipe(out_pipe) != 0) || pipe(err_pipe) != 0)
            return {-1, "", "no pipe"};
        pid_t pid = fork();
        if (pid == 0) {
            int in = open("/dev/null", O_RDONLY);
            int out = setup.stdout_file ? open(setup.stdout_file, O_WRONLY) : out_pipe[1];
            if (in < 0 || out < 0 || chdir(folder.c_str()) != 0)
                _exit(120);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err_pipe[1], 2);
            // No controlling terminal either.
            setsid();
            rlimit limit{setup.file_size_limit, setup.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            for (int fd = 3; fd < 1024; ++fd)
                close(fd);
            execve(argv[0], argv.data(), env);
            _exit(121);
        }
        if (out_pipe[1] >= 0)
            close(out_pipe[1]);
        close(err_pipe[1]);
        batch_result r{-1, "", ""};
        r.out = read_pipes(out_pipe[0], err_pipe[0], r.err);
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }

    std::string file(const std::string& name) { return whole_file(folder + "/" + name); }

    // The folder's entries, to see that nothing was left behind.
    std::vector<std::string> entries()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The main menu, then the keys; the message line once the program waits again.
    std::string menu_message(const std::string& keys)
    {
        e2e_session* s = start_main_menu();
        if (!s)
            return "(no main menu)";
        e2e_type(s, keys.c_str());
        if (!wait_idle())
            return "(busy)";
        return message();
    }
};

E2E_PROGRAMS(e2e_batch);

// The saved schedules again, each made from options alone, byte for byte on standard output.
TEST_P(e2e_batch, schedules_on_standard_output_are_the_saved_files)
{
    const struct {
        const char* file;
        std::vector<std::string> args;
    } cases[] = {
        {"worked_monthly.sch", {}},
        {"worked_additional.sch", {"--extra=50", "--every=3", "--start=Nov 93"}},
        {"last_row_fills_page.sch", {"--payment=120", "--lines=20"}},
        {"additional_row_fills_page.sch", {"--extra=500", "--every=8", "--lines=20"}},
        {"summary_after_page_feed.sch", {"--payment=600", "--lines=20"}},
        {"summary_fits.sch", {"--payment=600", "--lines=21"}},
        {"hundred_twenty_lines.sch", {"--loan=10000", "--payment=111.03", "--rate=6", "--lines=120"}},
        {"monthly_from_december.sch", {"--start=dec 93"}},
        {"half_monthly.sch", {"--payment=50", "--interval=0.5 months", "--start=Nov 93"}},
        {"two_weekly.sch", {"--loan=3000", "--payment=105", "--rate=10", "--interval=2 weeks"}},
        {"page_full_at_year_end.sch", {"--start=Apr 93", "--lines", "20"}},
    };
    for (const auto& c : cases) {
        // The worked loan first; each case's options replace its values.
        std::vector<std::string> args{"--schedule", "--loan=1000", "--payment=100", "--rate=12"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        batch_result r = run(args);
        EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.file;
        EXPECT_TRUE(r.out == saved_schedule(c.file)) << c.file << " differs:\n" << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.file;
    }
}

// Pages shorter than the setup menu allows come only from a profile: the options
// write one, its page length is changed in the record, and the schedule read from it.
TEST_P(e2e_batch, schedules_of_a_saved_profile_with_short_pages)
{
    batch_result saved = run({"--schedule", "--loan=1000", "--payment=400", "--rate=12",
                              "--start=Nov 93", "--lines=20", "--output=first.sch",
                              "--save=short.prf"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::string record = file("short.prf");
    ASSERT_EQ(profile_fault(record), "");
    EXPECT_EQ(record_u16(record, 384), 20u);
    EXPECT_EQ(record.substr(220, 10), std::string("first.sch\0", 10)); // the schedule file named
    EXPECT_EQ(record_double(record, 82), 3.0);                          // N stored by the run
    // CSV or JSON written to a file leave the record's schedule file as it was.
    for (const char* format : {"--format=csv", "--format=json"}) {
        batch_result other = run({"--schedule", format, "--output=other.txt", "--save=other.prf",
                                  "short.prf"});
        EXPECT_EQ(other.status, 0) << other.err;
        EXPECT_TRUE(file("other.prf") == record) << format;
    }
    for (unsigned lines : {12u, 5u}) {
        put_le16(record, 384, lines);
        write_file("short.prf", record);
        batch_result r = run({"--schedule", "short.prf"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == saved_schedule(lines == 12 ? "twelve_lines.sch" : "five_lines.sch"))
            << lines << " lines:\n" << r.out;
    }
}

// A loan no saved file covers, weekly with additional principal: the menus' S
// writes loan.sch, and the command line writes the same bytes, to a file and to a pipe.
TEST_P(e2e_batch, schedule_is_the_file_the_schedule_menu_writes)
{
    std::vector<entry> loan{{'L', "loan", "5000"},       {'P', "payment", "200"},
                            {'I', "rate", "9"},          {'T', "interval", "2 weeks"},
                            {'$', "extra", "300"},       {'#', "every", "5"},
                            {'C', "compounding", "4"}};
    e2e_session* s = start_main_menu();
    ASSERT_NE(s, nullptr);
    e2e_type(s, ("S" + typed(loan)).c_str());
    ASSERT_TRUE(wait_idle());
    e2e_type(s, "S");
    ASSERT_TRUE(e2e_wait_text(s, "Amortization schedule written to loan.sch", 25, 18,
                              E2E_TIMEOUT_MS))
        << screen();
    e2e_type(s, "Qq");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
    std::string menus = file("loan.sch");
    ASSERT_GT(menus.size(), 2000u);

    std::vector<std::string> args = options_of(loan);
    args.insert(args.begin(), "--schedule");
    batch_result piped = run(args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out == menus) << piped.out;
    args.push_back("--output=batch.sch");
    batch_result to_file = run(args);
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    EXPECT_TRUE(file("batch.sch") == menus);
}

// The four solves and their refusals: the solve menu's message line, on
// standard output with status 0, or on standard error with status 1.
TEST_P(e2e_batch, solves_print_the_solve_menus_message)
{
    const struct {
        char what;
        std::vector<entry> loan;
        bool debug;
        const char* message;
        int status;
    } cases[] = {
        {'L', {{'P', "payment", "100"}, {'I', "rate", "12"}, {'N', "payments", "12"}}, false,
         "Loan Size = 1125.51", 0},
        {'P', {{'L', "loan", "100000"}, {'I', "rate", "9.5"}, {'N', "payments", "360"}}, false,
         "Payment Size = 840.85", 0},
        {'I', {{'L', "loan", "100000"}, {'P', "payment", "840.85"}, {'N', "payments", "360"}},
         true, "Interest Rate = 9.49 (22 Iterations)", 0},
        {'I', {{'L', "loan", "100000"}, {'P', "payment", "840.85"}, {'N', "payments", "360"}},
         false, "Interest Rate = 9.49", 0},
        {'N', {{'L', "loan", "10000"}, {'P', "payment", "100"}, {'I', "rate", "6"}}, false,
         "Num Payments = 138.98 (11.58 Years)", 0},
        {'N',
         {{'L', "loan", "10000"}, {'P', "payment", "100"}, {'I', "rate", "6"},
          {'$', "extra", "1000"}, {'#', "every", "12"}, {'T', "interval", "2 weeks"}},
         false, "", 0},
        // Refused: the rate too high, payments below the interest.
        {'L', {{'P', "payment", "100"}, {'I', "rate", "120"}, {'N', "payments", "12"}}, false,
         "Interest Rate must be less than 99", 1},
        {'N', {{'L', "loan", "10000"}, {'P', "payment", "10"}, {'I', "rate", "6"}}, false,
         "Annual payments must be greater than annual interest!", 1},
    };
    for (const auto& c : cases) {
        std::string keys = std::string(c.debug ? "~m" : "") + c.what + typed(c.loan) + "S";
        std::string menu = menu_message(keys);
        std::vector<std::string> args = options_of(c.loan);
        args.insert(args.begin(), std::string("--solve=") + c.what);
        if (c.debug)
            args.push_back("--debug");
        batch_result r = run(args);
        SCOPED_TRACE(keys);
        if (c.message[0] != '\0') {
            EXPECT_EQ(menu, c.message);
        }
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(c.status == 0 ? r.out : r.err, (c.status == 0 ? "" : "tallymar: ") + menu + "\n");
        EXPECT_EQ(c.status == 0 ? r.err : r.out, "");
    }
}

// The profile the menus write after a solve and after a schedule, and the one
// the command line writes for the same loan: the same 388 bytes.
TEST_P(e2e_batch, saved_profile_is_the_one_the_profile_menu_writes)
{
    const struct {
        std::string keys;
        std::vector<std::string> args;
    } cases[] = {
        {"PL10000\rI9\rN12\rSQ", {"--solve=P", "--loan=10000", "--rate=9", "--payments=12"}},
        {"SL1000\rP100\rI12\r$50\r#3\rFNMy loan\rDNov 93\rQSQ",
         {"--schedule", "--loan=1000", "--payment=100", "--rate=12", "--extra=50", "--every=3",
          "--name=My loan", "--start=Nov 93", "--output=loan.sch"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(folder + "/loan.sch");
        std::filesystem::remove(folder + "/menus.prf");
        e2e_session* s = start_main_menu();
        ASSERT_NE(s, nullptr);
        e2e_type(s, c.keys.c_str());
        ASSERT_TRUE(wait_idle());
        e2e_type(s, "FFmenus.prf\rW");
        ASSERT_TRUE(e2e_wait_text(s, "Profile written to menus.prf", 25, 18, E2E_TIMEOUT_MS))
            << screen();
        e2e_type(s, "Qq");
        EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
        std::vector<std::string> args = c.args;
        args.push_back("--save=batch.prf");
        batch_result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string saved = file("batch.prf");
        EXPECT_EQ(profile_fault(saved), "");
        EXPECT_TRUE(saved == file("menus.prf")) << c.keys;
    }
    // The interactive program takes it as its own.
    e2e_session* s = start_main_menu({"batch.prf"});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(message(), "Profile read from batch.prf");
    EXPECT_TRUE(e2e_wait_text(s, "(batch.prf)", 1, 0, E2E_TIMEOUT_MS)) << screen();
    e2e_type(s, "q");
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
}

// A profile's loan, with one option replacing one value and the rest kept.
TEST_P(e2e_batch, options_replace_the_profiles_values)
{
    write_file("given.prf", profile_bytes(1000, 100, 12));
    batch_result whole = run({"--schedule", "given.prf"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(whole.out == saved_schedule("worked_monthly.sch"));
    batch_result changed = run({"--start=Nov 93", "given.prf", "--schedule", "--extra=50",
                                "--every=3"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_TRUE(changed.out == saved_schedule("worked_additional.sch"));
    // Later options win over earlier ones, each value read as the menus read it.
    batch_result twice = run({"--solve=P", "given.prf", "--payments=6", "--payments=12"});
    EXPECT_EQ(twice.out, "Payment Size = 88.85\n") << twice.err;
    const struct {
        std::vector<std::string> args;
        std::string err;
    } unreadable[] = {
        {{"--solve=P", "missing.prf"},
         "tallymar: cannot read profile 'missing.prf': No such file or directory\n"},
        {{"--solve=P", "short.prf"}, "tallymar: cannot read profile 'short.prf': not a valid profile\n"},
        {{"--solve=P", "folder"}, "tallymar: cannot read profile 'folder': Is a directory\n"},
        {{"--solve=P", ""}, "tallymar: cannot read profile '': No such file or directory\n"},
        {{"--solve=P", "x\033[2J.prf"},
         "tallymar: cannot read profile 'x\\033[2J.prf': No such file or directory\n"},
        {{"--solve=P", std::string(82, 'p')},
         "tallymar: cannot read profile '" + std::string(82, 'p') +
             "': the name is longer than 81 bytes\n"},
    };
    write_file("short.prf", profile_bytes(1000, 100, 12).substr(0, 387));
    std::filesystem::create_directory(folder + "/folder");
    for (const auto& u : unreadable) {
        batch_result r = run(u.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, u.err);
        EXPECT_EQ(r.out, "");
    }
}

// Every command line refused, with its status and its whole message: values that
// are not wholly the number they name, values the menus refuse, options the
// command does not use, values missing, and empty names. Nothing is written.
TEST_P(e2e_batch, bad_inputs_are_refused_with_their_status_and_message)
{
    write_file("out.sch", "earlier\r\n");
    const std::vector<std::string> worked{"--loan=1000", "--payment=100", "--rate=12"};
    auto schedule = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"--schedule"};
        args.insert(args.end(), worked.begin(), worked.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    std::string wide_name; // 41 characters of 82 bytes
    for (int i = 0; i < 41; ++i)
        wide_name += "\xc3\xa9";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        // A value is the number it names and nothing else.
        {{"--solve=P", "--loan=100,000", "--rate=9.5", "--payments=360"}, 1,
         "--loan: '100,000' is not a number"},
        {{"--solve=P", "--loan=100000", "--rate=9,5", "--payments=360"}, 1,
         "--rate: '9,5' is not a number"},
        {{"--solve=P", "--loan=100k", "--rate=9.5", "--payments=360"}, 1,
         "--loan: '100k' is not a number"},
        {{"--solve=P", "--loan=100000", "--rate=9.5", "--payments=30y"}, 1,
         "--payments: '30y' is not a number"},
        {{"--solve=P", "--loan=100000", "--rate=9.5", "--payments=12abc"}, 1,
         "--payments: '12abc' is not a number"},
        {schedule({"--compounding=0x10"}), 1, "--compounding: '0x10' is not a number"},
        {schedule({"--interval=2 fortnights"}), 1,
         "--interval: '2 fortnights' is not a number of weeks or months"},
        {schedule({"--interval=weekly"}), 1,
         "--interval: 'weekly' is not a number of weeks or months"},
        {schedule({"--interval=2 weeks more"}), 1,
         "--interval: '2 weeks more' is not a number of weeks or months"},
        {schedule({"--rate=9.5%%"}), 1, "--rate: '9.5%%' is not a number"},
        {schedule({"--payment="}), 1, "--payment: '' is not a number"},
        {schedule({"--loan=nan"}), 1, "--loan: 'nan' is not a number"},
        {schedule({"--loan=1e"}), 1, "--loan: '1e' is not a number"},
        {schedule({"--lines=55.5"}), 1, "--lines: '55.5' is not a whole number"},
        {schedule({"--lines=many"}), 1, "--lines: 'many' is not a number"},
        {schedule({"--extra=5 dollars"}), 1, "--extra: '5 dollars' is not a number"},
        // Control characters of a value are shown escaped.
        {schedule({"--loan=1\033[2J"}), 1, "--loan: '1\\033[2J' is not a number"},
        {schedule({"--loan=\xc2\x9b" "1"}), 1, "--loan: '\\302\\2331' is not a number"},
        // The menus' own ranges and texts.
        {schedule({"--rate=-5"}), 1, "--rate: Value must be greater than zero"},
        {schedule({"--loan=0"}), 1, "--loan: Value must be greater than zero"},
        {schedule({"--loan=1e13"}), 1,
         "--loan: Values approaching national debt can't be handled!"},
        {schedule({"--start=Foo 93"}), 1,
         "--start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {schedule({"--start=Jan 1993"}), 1,
         "--start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {schedule({"--start=Jan 93 94"}), 1,
         "--start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {schedule({"--interval=0 weeks"}), 1,
         "--interval: Invalid interval format: use 'n [Weeks|Months]'"},
        {schedule({"--lines=19"}), 1, "--lines: Lines per page must be between 20 and 120"},
        {schedule({"--extra=-1"}), 1, "--extra: Value must be greater than zero"},
        {schedule({"--name=" + std::string(62, 'x')}), 1,
         "--name: Name of loan cannot be longer than 61 characters"},
        {schedule({"--name=" + wide_name}), 1,
         "--name: Name of loan cannot be longer than 81 bytes"},
        // The loan's own checks, as the menus give them.
        {schedule({"--rate=120"}), 1, "Interest Rate must be less than 99"},
        {{"--solve=N", "--loan=1000", "--payment=10", "--rate=12"}, 1,
         "Annual payments must be greater than annual interest!"},
        // An empty name is a usage error found before any work.
        {schedule({"--output="}), 2, "--output takes a file name, not ''"},
        {schedule({"--save="}), 2, "--save takes a file name, not ''"},
        {schedule({"--name="}), 2, "--name takes a loan name, not ''"},
        // Options the command does not use; a saved profile keeps the loan's
        // values, but not the one the command works out.
        {schedule({"--payments=360"}), 2,
         "--payments has no effect on --schedule, which works out the number of payments"},
        {{"--solve=L", "--loan=5", "--payment=100"}, 2,
         "--loan has no effect on --solve=L, which works out the loan size"},
        {{"--solve=L", "--loan=5", "--save=out.prf"}, 2,
         "--loan has no effect on --solve=L, which works out the loan size"},
        {{"--solve=P", "--extra=50", "--every=3"}, 2,
         "--extra has no effect on --solve=P, which works out the payment size"},
        {{"--solve=I", "--start=Jan 95"}, 2,
         "--start has no effect on --solve=I, which works out the interest rate"},
        {{"--solve=N", "--debug"}, 2,
         "--debug has no effect on --solve=N, which works out the number of payments"},
        {{"--solve=N", "--debug", "--save=out.prf"}, 2,
         "--debug has no effect on --solve=N, which works out the number of payments"},
        {schedule({"--debug"}), 2,
         "--debug has no effect on --schedule, which works out the number of payments"},
        // Values missing, named as the options that give them.
        {{"--solve=L"}, 2, "--solve=L needs --payment, --rate and --payments"},
        {{"--solve=P", "--loan=1000", "--rate=12"}, 2, "--solve=P needs --payments"},
        {{"--solve=i", "--payment=100"}, 2, "--solve=I needs --loan and --payments"},
        {{"--schedule", "--loan=1000"}, 2, "--schedule needs --payment and --rate"},
        {{"--solve=N", "--loan=1000", "--payment=100", "--rate=12", "--extra=100"}, 2,
         "--extra needs --every"},
        {schedule({"--every=3"}), 2, "--every needs --extra"},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        batch_result r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "tallymar: " + c.message + "\n" +
                             (c.status == 2 ? "Try 'tallymar --help'.\n" : ""));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(file("out.sch"), "earlier\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"out.sch"}));
    // Sixty-one characters are what the menu takes: the page title shows them all.
    const std::string long_name(61, 'x');
    batch_result r = run(schedule({"--name=" + long_name}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\n         " + long_name + "\r\n"), std::string::npos);
}

// The values' whole forms that are taken: blanks around them, a rate's percent
// sign, the unit words of an interval in any case, and 0 for no additional principal.
TEST_P(e2e_batch, whole_values_are_taken_as_the_menus_take_their_numbers)
{
    const std::string worked_monthly = saved_schedule("worked_monthly.sch");
    const std::string two_weekly = saved_schedule("two_weekly.sch");
    write_file("extra.prf", profile_bytes(1000, 100, 12));
    ASSERT_EQ(run({"--schedule", "--extra=50", "--every=3", "--save=extra.prf", "extra.prf"}).status, 0);
    const struct {
        std::vector<std::string> args;
        const std::string& schedule;
    } cases[] = {
        {{"--loan= 1000 ", "--payment=1e2", "--rate=12%"}, worked_monthly},
        {{"--loan=1000.00", "--payment=+100", "--rate= 12 % "}, worked_monthly},
        {{"--loan=1000", "--payment=100", "--rate=12", "--interval=1 MONTH"}, worked_monthly},
        {{"--loan=1000", "--payment=100", "--rate=12", "--interval=1mo"}, worked_monthly},
        {{"--loan=3000", "--payment=105", "--rate=10", "--interval=2 weeks"}, two_weekly},
        {{"--loan=3000", "--payment=105", "--rate=10", "--interval= 2 Wk "}, two_weekly},
        {{"--loan=3000", "--payment=105", "--rate=10", "--interval=2w"}, two_weekly},
        // The profile's additional principal removed by either value at 0.
        {{"--extra=0", "extra.prf"}, worked_monthly},
        {{"--extra=0", "--every=0", "extra.prf"}, worked_monthly},
        {{"--every=0.00", "extra.prf"}, worked_monthly},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--schedule");
        batch_result r = run(args);
        EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
        EXPECT_TRUE(r.out == c.schedule) << args[1] << " " << args.back();
    }
}

// A loan refused by the checks or only at the end of its run, 32767 rows on: the
// menu's message, status 1, nothing on standard output and an existing file as it was.
TEST_P(e2e_batch, refused_schedules_leave_the_output_as_it_was)
{
    write_file("out.sch", "earlier\r\n");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--loan=1000", "--payment=10", "--rate=12"},
         "tallymar: Annual payments must be greater than annual interest!\n"},
        {{"--loan=1000", "--payment=100", "--rate=120"},
         "tallymar: Interest Rate must be less than 99\n"},
        {{"--loan=1000", "--payment=100", "--rate=12", "--interval=3 weeks"},
         "tallymar: For weekly payments, valid values are 1, 2, or 4\n"},
        // Found only after 32767 payments have been made.
        {{"--loan=1000000", "--payment=100", "--rate=0.5", "--interval=1 weeks", "--extra=1",
          "--every=1000"},
         "tallymar: Loan needs more than 32767 payments\n"},
        // Found only after 65535 additional payments.
        {{"--loan=1000000", "--payment=100", "--rate=0.01", "--extra=1", "--every=0.5"},
         "tallymar: Loan needs more than 65535 additional payments\n"},
        // A payment below the compounded interest that the additional principal never overtakes.
        {{"--loan=1000", "--payment=10.03", "--rate=12", "--compounding=365", "--extra=0.01",
          "--every=3"},
         "tallymar: Annual payments must be greater than annual interest!\n"},
    };
    for (const auto& c : cases) {
        for (const char* format : {"text", "csv", "json", "svg"}) {
            for (bool to_file : {false, true}) {
                std::vector<std::string> args = c.args;
                args.insert(args.begin(), "--schedule");
                args.push_back(std::string("--format=") + format);
                if (to_file)
                    args.push_back("--output=out.sch");
                batch_result r = run(args);
                EXPECT_EQ(r.status, 1) << c.err << format;
                EXPECT_EQ(r.err, c.err);
                EXPECT_EQ(r.out, "");
            }
        }
    }
    EXPECT_EQ(file("out.sch"), "earlier\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"out.sch"}));
}

// The output file is replaced whole, with its permissions; a write that fails
// part-way (the file-size limit) leaves the old file and reports the name.
TEST_P(e2e_batch, output_file_is_replaced_whole_or_not_at_all)
{
    write_file("out.sch", "earlier\r\n");
    ASSERT_EQ(chmod((folder + "/out.sch").c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(stat((folder + "/out.sch").c_str(), &before), 0);
    std::vector<std::string> args{"--schedule", "--loan=10000", "--payment=111.03", "--rate=6",
                                  "--output=out.sch"};
    batch_result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    struct stat after;
    ASSERT_EQ(stat((folder + "/out.sch").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file took the name
    std::vector<std::string> piped_args(args.begin(), args.end() - 1);
    batch_result piped = run(piped_args);
    EXPECT_GT(piped.out.size(), 10000u);
    EXPECT_TRUE(file("out.sch") == piped.out);

    write_file("out.sch", "earlier\r\n");
    run_setup limited;
    limited.file_size_limit = 4096;
    batch_result cut = run(args, limited);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "tallymar: cannot write 'out.sch': File too large\n");
    EXPECT_EQ(file("out.sch"), "earlier\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"out.sch"}));
    // Targets that cannot be written: the system's cause, found before anything is written.
    std::filesystem::create_directory(folder + "/dir");
    const struct {
        std::string output;
        std::string cause;
    } unwritable[] = {
        {"no/such/folder.sch", "No such file or directory"},
        {"dir", "Is a directory"},
        {"out.sch/x", "Not a directory"},
    };
    for (const auto& u : unwritable) {
        batch_result refused = run({"--schedule", "--loan=1000", "--payment=100", "--rate=12",
                                    "--output=" + u.output, "--save=after.prf"});
        EXPECT_EQ(refused.status, 1) << u.output;
        EXPECT_EQ(refused.err, "tallymar: cannot write '" + u.output + "': " + u.cause + "\n");
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "out.sch"}));
}

// Standard output that takes nothing: every request says so and fails.
TEST_P(e2e_batch, full_standard_output_is_an_error)
{
    run_setup full;
    full.stdout_file = "/dev/full";
    const std::vector<std::string> requests[] = {
        {"--schedule", "--loan=1000", "--payment=100", "--rate=12"},
        {"--schedule", "--loan=1000", "--payment=100", "--rate=12", "--format=csv"},
        {"--schedule", "--loan=1000", "--payment=100", "--rate=12", "--format=json",
         "--output=-"},
        {"--solve=P", "--loan=1000", "--rate=12", "--payments=12"},
        {"--version"},
        {"--help"},
    };
    for (const auto& args : requests) {
        batch_result r = run(args, full);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "tallymar: cannot write standard output: No space left on device\n")
            << args[0];
    }
    // A profile is written only when the result was.
    batch_result r = run({"--solve=P", "--loan=1000", "--rate=12", "--payments=12",
                          "--save=after.prf"},
                         full);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "/after.prf"));
}

// What the command line cannot make sense of: one line naming it, the hint, status 2.
TEST_P(e2e_batch, usage_errors_name_the_problem)
{
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--bogus"}, "tallymar: unrecognized option '--bogus'"},
        {{"-x"}, "tallymar: invalid option -- 'x'"},
        {{"--solve"}, "tallymar: option '--solve' requires an argument"},
        {{"--schedule=yes"}, "tallymar: option '--schedule' doesn't allow an argument"},
        {{"--help=me"}, "tallymar: option '--help' doesn't allow an argument"},
        {{"--s"}, "tallymar: option '--s' is ambiguous; possibilities: '--solve' '--schedule' "
                  "'--summary' '--save' '--start'"},
        {{"--solve=X"}, "tallymar: --solve takes L, P, I or N, not 'X'"},
        {{"--solve=PI"}, "tallymar: --solve takes L, P, I or N, not 'PI'"},
        {{"--solve=\033c"}, "tallymar: --solve takes L, P, I or N, not '\\033c'"},
        {{"--solve="}, "tallymar: --solve takes L, P, I or N, not ''"},
        {{"--format=csv"}, "tallymar: --format needs --solve or --schedule"},
        {{"--solve=P", "--format=svg"}, "tallymar: --solve writes text, csv or json, not 'svg'"},
        {{"--loans=l.csv"}, "tallymar: --loans needs --solve or --schedule"},
        {{"--loans=l.csv", "--schedule", "--format=text"},
         "tallymar: --loans with --schedule writes csv, json or svg, not 'text'"},
        {{"--loans=l.csv", "--solve=P", "--format=svg"},
         "tallymar: --loans writes csv or json, not 'svg'"},
        {{"--loans=l.csv", "--schedule", "--format=svg"},
         "tallymar: --format=svg with --loans needs --output=FOLDER, a folder for one picture "
         "per loan"},
        {{"--loans=-", "--solve=P", "--save=x.prf"},
         "tallymar: --save keeps one loan, not the loans of --loans"},
        // A schedule's payments are its term only where no payment is given.
        {{"--loans=l.csv", "--schedule", "--payment=100", "--payments=12"},
         "tallymar: --payments has no effect on --schedule, which works out the number of payments"},
        {{"--solve=P", "--output=x"},
         "tallymar: --output has no effect on --solve=P, which works out the payment size"},
        {{"--loan"}, "tallymar: option '--loan' requires an argument"},
        {{"--pay=5"}, "tallymar: option '--pay' is ambiguous; possibilities: '--payment' '--payments'"},
        {{"-hx"}, "tallymar: invalid option -- 'x'"},
        {{"-\033"}, "tallymar: invalid option -- '\\033'"},
        {{"--x\033]0;y\007=1"}, "tallymar: unrecognized option '--x\\033]0;y\\007=1'"},
        {{"--schedule", "--format=xml"}, "tallymar: --format takes text, csv, json or svg, not 'xml'"},
        {{"--solve=P", "--schedule"}, "tallymar: give one of --solve and --schedule, once"},
        {{"--schedule", "--schedule"}, "tallymar: give one of --solve and --schedule, once"},
        {{"--schedule", "a.prf", "b.prf"}, "tallymar: one profile only, not 'a.prf' and 'b.prf'"},
        {{"a.prf", "--loan=5"}, "tallymar: --loan needs --solve or --schedule"},
        {{"--debug"}, "tallymar: --debug needs --solve or --schedule"},
        {{"--save=x.prf", "given.prf"}, "tallymar: --save needs --solve or --schedule"},
    };
    for (const auto& c : cases) {
        batch_result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.problem;
        EXPECT_EQ(r.err, std::string(c.problem) + "\nTry 'tallymar --help'.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// The usual forms: the help within 79 columns naming every option and the real
// limits, the version with its copyright, licence and warranty lines.
TEST_P(e2e_batch, help_and_version)
{
    for (const char* option : {"--help", "-h", "-hh"}) {
        batch_result r = run({option});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage: tallymar [PROFILE]\n", 0), 0u) << r.out;
        for (const char* named : {"-h, --help", "--version", "--solve=L|P|I|N", "--schedule",
                                  "--format=", "--output=FILE", "--output=-", "--loan=",
                                  "--payment=", "--rate=", "--compounding=", "--payments=",
                                  "--interval=", "--extra=", "--every=", "--start=", "--lines=",
                                  "--name=", "--save=", "--debug", "--loans=", "Exit status",
                                  "61 characters and 81 bytes", "at most 81 bytes", "20 to 120",
                                  "32767", "999999999999.99", "at most 99", "at most 365"})
            EXPECT_NE(r.out.find(named), std::string::npos) << named;
        std::size_t start = 0;
        for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << r.out.substr(start, end - start);
        EXPECT_EQ(start, r.out.size()) << "the help ends in a partial line";
    }
    batch_result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.err, "");
    EXPECT_EQ(v.out, "tallymar (Tallymar) 2.4c3\n"
                     "Copyright (c) 2026 The Tallymar developers\n"
                     "License MIT: <https://opensource.org/licenses/MIT>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

// A batch request on a terminal still writes only its own bytes: no escape
// sequence, no alternate screen, the terminal's modes untouched.
TEST_P(e2e_batch, on_a_terminal_only_the_schedule_is_written)
{
    e2e_options o = options();
    const char* args[] = {"--schedule", "--loan=1000", "--payment=100", "--rate=12", nullptr};
    o.args = args;
    o.exact_output = true;
    e2e_session* s = start(o);
    ASSERT_NE(s, nullptr);
    e2e_status st = e2e_wait_exit(s, E2E_TIMEOUT_MS);
    EXPECT_EQ(st.code, 0);
    std::size_t count = 0;
    const char* bytes = e2e_output(s, &count);
    std::string written(bytes, count);
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    EXPECT_TRUE(written == saved_schedule("worked_monthly.sch")) << written;
    EXPECT_FALSE(e2e_alternate_screen(s));
    EXPECT_TRUE(e2e_modes_as_started(s));
}

// Without options the interactive program starts as before; after "--" or as
// ./NAME a profile named like an option is still loaded at start.
TEST_P(e2e_batch, profiles_named_like_options_start_the_interactive_program)
{
    write_file("--odd.prf", profile_bytes(1000, 100, 12));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", "--odd.prf"}, std::vector<std::string>{"./--odd.prf"}}) {
        e2e_session* s = start_main_menu(args);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(message(), "Profile read from " + args.back()) << screen();
        EXPECT_TRUE(e2e_wait_text(s, "(--odd.prf) Main Menu", 1, 0, E2E_TIMEOUT_MS)) << screen();
        e2e_type(s, "q");
        EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
    }
    // And in a batch request, after "--".
    batch_result r = run({"--schedule", "--", "--odd.prf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == saved_schedule("worked_monthly.sch"));
}

// A profile that cannot be written: looked at before anything is written, so the
// result is not given either; the system's cause, status 1.
TEST_P(e2e_batch, profile_that_cannot_be_written_is_reported)
{
    const std::string too_long(82, 'p');
    std::filesystem::create_directory(folder + "/dir");
    const struct {
        std::string name;
        std::string err;
    } cases[] = {
        {"no/such/folder.prf",
         "tallymar: cannot write profile 'no/such/folder.prf': No such file or directory\n"},
        {"dir", "tallymar: cannot write profile 'dir': Is a directory\n"},
        {too_long,
         "tallymar: cannot write profile '" + too_long + "': the name is longer than 81 bytes\n"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--solve=P", "--payments=12"},
              std::vector<std::string>{"--schedule", "--payment=100", "--output=out.sch"}}) {
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--loan=1000", "--rate=12", "--save=" + c.name});
            batch_result r = run(args);
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
        }
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"dir"});
    // Eighty-one characters are what the record's field holds.
    batch_result fits = run({"--solve=P", "--loan=1000", "--rate=12", "--payments=12",
                             "--save=" + too_long.substr(1)});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.out, "Payment Size = 88.85\n");
    EXPECT_EQ(profile_fault(file(too_long.substr(1))), "");
}

// The two limits as the loan terms mean them: 32768 rows of additional principal
// alone pay this loan off, and additional principal that overtakes a payment
// below the compounded interest closes the loan, in the schedule and in the solve.
TEST_P(e2e_batch, limits_count_regular_payments_and_let_additional_principal_overtake)
{
    batch_result alone = run({"--schedule", "--loan=98302.5", "--payment=2.5", "--rate=0.001",
                              "--extra=3", "--every=0.5", "--format=csv"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(std::count(alone.out.begin(), alone.out.end(), '\n'), 32769) << "the header and the rows";
    EXPECT_NE(alone.out.find("\n,1993-01-01,1.50,1.50,,,,0.00,1\n"), std::string::npos);

    // Daily compounding makes one month's interest on 1000 at 12 % 10.05, above the payment.
    const std::vector<std::string> short_of_interest{"--loan=1000", "--payment=10.03",
                                                     "--rate=12", "--compounding=365",
                                                     "--extra=50", "--every=3"};
    std::vector<std::string> args = short_of_interest;
    args.insert(args.begin(), "--schedule");
    batch_result closed = run(args);
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_NE(closed.out.find("    1  Jan 93      10.03      -0.02      10.05      -0.02      10.05    1000.02 \r\n"),
              std::string::npos) << closed.out;
    EXPECT_NE(closed.out.find("# Payments:       48.00"), std::string::npos);
    args[0] = "--solve=N";
    batch_result solved = run(args);
    EXPECT_EQ(solved.out, "Num Payments = 48.00 (4.00 Years)\n") << solved.err;
    // Without the additional principal the same loan is refused as before.
    batch_result plain = run({"--schedule", "--loan=1000", "--payment=10.03", "--rate=12",
                              "--compounding=365"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "tallymar: Annual payments must be greater than annual interest!\n");
}

// A schedule on standard output goes out as it is made: 32767 rows into a pipe
// take no more memory than 3,900, in every format, and are the bytes a file gets.
// Both runs are long enough to go out in chunks and to look ahead. The memory is
// the anonymous memory the program held as it ended (its stack, heap and written
// data: it frees nothing), not the peak resident set, which also counts code as
// the kernel maps it, in blocks that move with the address layout.
TEST_P(e2e_batch, standard_output_is_streamed_in_memory_that_does_not_grow)
{
    run_setup measured;
    measured.launcher = PEAK_RSS_PATH;
    // The least of a few runs: pages a run happens to touch only ever add.
    auto anonymous_kib = [&](std::vector<std::string> args, std::string& out) {
        long least = 0;
        for (int i = 0; i < 5; ++i) {
            batch_result r = run(args, measured);
            EXPECT_EQ(r.status, 0) << r.err;
            std::size_t at = r.err.rfind("anon_rss ");
            long kib = at == std::string::npos ? -1 : std::atol(r.err.c_str() + at + 9);
            least = i == 0 || kib < least ? kib : least;
            out = r.out;
        }
        return least;
    };
    // The picture keeps only the points its line needs: some 50 kB for these rows.
    const struct {
        const char* format;
        std::size_t least_bytes;
    } formats[] = {{"--format=text", 1500000}, {"--format=csv", 1500000},
                   {"--format=json", 1500000}, {"--format=svg", 20000}};
    for (const auto& [format, least_bytes] : formats) {
        SCOPED_TRACE(format);
        std::vector<std::string> small{"--schedule", format, "--loan=1000000", "--payment=300",
                                       "--rate=0.1"};
        std::vector<std::string> large{"--schedule", format};
        large.insert(large.end(), longest_loan.begin(), longest_loan.end());
        std::string small_out;
        std::string large_out;
        long small_kib = anonymous_kib(small, small_out);
        long large_kib = anonymous_kib(large, large_out);
        EXPECT_GT(small_kib, 0);
        // Four pages for where the stack and heap happen to begin; a byte a row more would be 28 KiB.
        EXPECT_LE(large_kib, small_kib + 16)
            << large_kib << " KiB for 32767 rows against " << small_kib << " KiB for 3,900";
        EXPECT_GT(large_out.size(), least_bytes);
        large.push_back("--output=out.file");
        batch_result to_file = run(large);
        EXPECT_EQ(to_file.status, 0) << to_file.err;
        EXPECT_TRUE(file("out.file") == large_out) << "streamed bytes differ from the file's";
    }
}

// A loan name's control characters reach a terminal as '?', in the text
// schedule's titles; a pipe gets the name's bytes as stored, and JSON escapes them.
TEST_P(e2e_batch, control_characters_of_a_name_show_as_question_marks_on_a_terminal)
{
    const std::string name = "A\033[2J\033]0;x\007 B\xc2\x9b" "C \xc3\xa9";
    const std::string masked = "A?[2J?]0;x? B?C \xc3\xa9";
    std::vector<std::string> args{"--schedule", "--name=" + name};
    args.insert(args.end(), worked_loan.begin(), worked_loan.end());
    batch_result piped = run(args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find(name + "\r\n"), std::string::npos);

    e2e_options o = options();
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    o.args = argv.data();
    o.exact_output = 1;
    e2e_session* s = start(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(e2e_wait_exit(s, E2E_TIMEOUT_MS).code, 0);
    std::size_t count = 0;
    const char* bytes = e2e_output(s, &count);
    std::string shown(bytes, count);
    EXPECT_EQ(shown.find('\033'), std::string::npos);
    EXPECT_EQ(shown.find('\007'), std::string::npos);
    EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos);
    std::string expected = piped.out;
    for (std::size_t at; (at = expected.find(name)) != std::string::npos;)
        expected.replace(at, name.size(), masked);
    EXPECT_TRUE(shown == expected) << shown.substr(0, 400);
    EXPECT_TRUE(e2e_modes_as_started(s));

    args.push_back("--format=json");
    batch_result json = run(args);
    EXPECT_NE(json.out.find("\"name\":\"A\\u001b[2J\\u001b]0;x\\u0007 B\xc2\x9b" "C \xc3\xa9\""),
              std::string::npos)
        << json.out.substr(0, 600);
}
