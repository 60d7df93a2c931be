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
};

std::string read_pipes(int out_fd, int err_fd, std::string& err)
{
    std::string out;
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0)
        fds[0].fd = -1;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, 20000) <= 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    return out;
}

} // namespace

class e2e_batch : public e2e_test {
protected:
    // The program with args in the test's folder, without a terminal.
    batch_result run(const std::vector<std::string>& args, const run_setup& setup = {})
    {
        std::vector<std::string> argv_store{GetParam()};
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
        // Refused: N missing, the rate too high, payments below the interest, $ without #.
        {'P', {{'L', "loan", "1000"}, {'I', "rate", "12"}}, false,
         "L, P, I, C, and N must be greater than zero", 1},
        {'L', {{'P', "payment", "100"}, {'I', "rate", "120"}, {'N', "payments", "12"}}, false,
         "Interest Rate must be less than 99", 1},
        {'N', {{'L', "loan", "10000"}, {'P', "payment", "10"}, {'I', "rate", "6"}}, false,
         "Annual payments must be greater than annual interest!", 1},
        {'N', {{'L', "loan", "10000"}, {'P', "payment", "100"}, {'I', "rate", "6"},
               {'$', "extra", "100"}}, false,
         "Additional principal frequency must be greater than zero", 1},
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
        if (c.message[0] != '\0')
            EXPECT_EQ(menu, c.message);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(c.status == 0 ? r.out : r.err, menu + "\n");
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
        const char* err;
    } unreadable[] = {
        {{"--solve=P", "missing.prf"}, "Couldn't open profile missing.prf\n"},
        {{"--solve=P", "short.prf"}, "Not a valid profile: short.prf\n"},
        {{"--solve=P", ""}, "No profile filename specified\n"},
    };
    write_file("short.prf", profile_bytes(1000, 100, 12).substr(0, 387));
    for (const auto& u : unreadable) {
        batch_result r = run(u.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, u.err);
        EXPECT_EQ(r.out, "");
    }
}

// A refused reply: the option, the menu's refusal, status 1, nothing else done.
TEST_P(e2e_batch, refused_replies_stop_with_the_menus_text)
{
    write_file("out.sch", "earlier\r\n");
    const std::string long_name(62, 'x');
    const struct {
        const char* option;
        std::string value;
        const char* err;
    } cases[] = {
        {"loan", "abc", "--loan: Not a valid number\n"},
        {"payment", "", "--payment: Not a valid number\n"},
        {"rate", "-5", "--rate: Value must be greater than zero\n"},
        {"loan", "1e13", "--loan: Values approaching national debt can't be handled!\n"},
        {"compounding", "0x10", "--compounding: Not a valid number\n"},
        {"start", "Foo 93", "--start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)\n"},
        {"start", "Jan 1993", "--start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)\n"},
        {"interval", "weekly", "--interval: Invalid interval format: use 'n [Weeks|Months]'\n"},
        {"lines", "19", "--lines: Lines per page must be between 20 and 120\n"},
        {"lines", "many", "--lines: Not a valid number\n"},
        {"extra", "0", "--extra: Value must be greater than zero\n"},
        {"name", "", "--name: Not a name\n"},
        {"name", long_name, "--name: Name of loan cannot be longer than 61 characters\n"},
    };
    for (const auto& c : cases) {
        batch_result r = run({"--schedule", "--loan=1000", "--payment=100", "--rate=12",
                              std::string("--") + c.option + "=" + c.value, "--output=out.sch",
                              "--save=out.prf"});
        EXPECT_EQ(r.status, 1) << c.option << "=" << c.value;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(file("out.sch"), "earlier\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"out.sch"}));
    // Sixty-one characters are what the menu takes: the page title shows them all.
    batch_result r = run({"--schedule", "--loan=1000", "--payment=100", "--rate=12",
                          "--name=" + long_name.substr(1)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\n         " + long_name.substr(1) + "\r\n"), std::string::npos);
}

// A loan refused by the checks or only at the end of its run: the menu's
// message, status 1, nothing on standard output and an existing file as it was.
TEST_P(e2e_batch, refused_schedules_leave_the_output_as_it_was)
{
    write_file("out.sch", "earlier\r\n");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--loan=1000", "--payment=10", "--rate=12"},
         "Annual payments must be greater than annual interest!\n"},
        {{"--loan=1000", "--payment=100"}, "L, P, I, C, and N must be greater than zero\n"},
        {{"--loan=1000", "--payment=100", "--rate=12", "--interval=3 weeks"},
         "For weekly payments, valid values are 1, 2, or 4\n"},
        // Found only after 32767 payments have been written.
        {{"--loan=1000000", "--payment=100", "--rate=0.5", "--interval=1 weeks", "--extra=1",
          "--every=1000"},
         "Loan needs more than 32767 payments\n"},
    };
    for (const auto& c : cases) {
        for (const char* format : {"text", "csv", "json"}) {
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
    EXPECT_EQ(cut.err, "Error writing out.sch\n");
    EXPECT_EQ(file("out.sch"), "earlier\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"out.sch"}));
    // A folder that does not exist: the menu's message for a file it cannot open.
    batch_result nowhere = run({"--schedule", "--loan=1000", "--payment=100", "--rate=12",
                                "--output=no/such/folder.sch"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "Cannot open no/such/folder.sch\n");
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
        EXPECT_EQ(r.err, "Error writing standard output\n") << args[0];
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
                  "'--save' '--start'"},
        {{"--solve=X"}, "tallymar: --solve takes L, P, I or N, not 'X'"},
        {{"--solve=PI"}, "tallymar: --solve takes L, P, I or N, not 'PI'"},
        {{"--solve="}, "tallymar: --solve takes L, P, I or N, not ''"},
        {{"--format=csv"}, "tallymar: --format needs --solve or --schedule"},
        {{"--solve=P", "--format=xml"}, "tallymar: --format takes text, csv, json or svg, not 'xml'"},
        {{"--loans=l.csv"}, "tallymar: --loans needs --solve or --schedule"},
        {{"--loans=l.csv", "--schedule", "--format=text"},
         "tallymar: --loans writes csv or json, not 'text'"},
        {{"--loans=l.csv", "--schedule", "--format=svg"},
         "tallymar: --loans writes csv or json, not 'svg'"},
        {{"--solve=P", "--format=svg"}, "tallymar: --solve writes text, csv or json, not 'svg'"},
        {{"--loans=-", "--solve=P", "--save=x.prf"},
         "tallymar: --save keeps one loan, not the loans of --loans"},
        {{"--solve=P", "--output=x"}, "tallymar: --output needs --schedule"},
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

TEST_P(e2e_batch, help_and_version)
{
    for (const char* option : {"--help", "-h"}) {
        batch_result r = run({option});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage: tallymar [PROFILE]\n", 0), 0u) << r.out;
        for (const char* named : {"--solve=L|P|I|N", "--schedule", "--format=", "--output=",
                                  "--loan=", "--payment=", "--rate=", "--compounding=",
                                  "--payments=", "--interval=", "--extra=", "--every=",
                                  "--start=", "--lines=", "--name=", "--save=", "--debug",
                                  "--loans=",
                                  "--version", "Exit status"})
            EXPECT_NE(r.out.find(named), std::string::npos) << named;
    }
    batch_result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "Tallymar v2.4c3\n");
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

// A profile that cannot be written: the profile menu's messages, status 1,
// after the result itself was given.
TEST_P(e2e_batch, profile_that_cannot_be_written_is_reported)
{
    const std::string too_long(82, 'p');
    const struct {
        std::string name;
        std::string err;
    } cases[] = {
        {"", "No profile filename specified\n"},
        {"no/such/folder.prf", "Couldn't open profile no/such/folder.prf\n"},
        {too_long, "Couldn't open profile " + too_long + "\n"},
    };
    for (const auto& c : cases) {
        batch_result r = run({"--solve=P", "--loan=1000", "--rate=12", "--payments=12",
                              "--save=" + c.name});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "Payment Size = 88.85\n");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});
    // Eighty-one characters are what the record's field holds.
    batch_result fits = run({"--solve=P", "--loan=1000", "--rate=12", "--payments=12",
                             "--save=" + too_long.substr(1)});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(profile_fault(file(too_long.substr(1))), "");
}
