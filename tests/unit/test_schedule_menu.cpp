// The schedule menu and the file setup menu as the user drives them: the
// schedule written through the menus, refusals, failed writes, and the setup entries.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program_fixture.h"
#include "console/memory_console.h"
#include "key_wait.h"
#include "core/loan/validation.h"
#include "screens/session.h"
#include "schedule_support.h"
#include "screens/menus.h"
#include "screens/help_pages.h"
#include "screens/catalogue.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// Runs the schedule menu and its file setup menu on queued keys and compares the results with
// saved schedules, expected messages and the loan record. Each test works in a temp folder, so a
// listing of that folder shows whether a refused or failed write left anything behind. Keys are
// queued before a run; with a last Q the menu returns, and without one the run is stopped at its
// wait for a key, so the screen can be examined while the menu is still up.
std::string saved_file(const char* name) { return std::string(TALLYMAR_TEST_DATA) + "/schedule/" + name; }

// Lists the current folder without "." and "..". The order is whatever readdir gives, so a
// comparison with more than one name would need sorting first.
std::vector<std::string> folder_entries()
{
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    while (dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
    closedir(dir);
    return names;
}

const std::string summary_row_3 = " # Payments:       11.00  Principal:     1000.00 ";

class schedule_menu : public program_in_temp_folder {};

} // namespace

TEST_F(schedule_menu, worked_loan_typed_into_the_menus_writes_the_saved_file)
{
    push_keys("L1000\rP100\rI12\rFQS");
    push_keys("Q");
    run_schedule_menu();
    EXPECT_EQ(message_text(), "Amortization schedule written to loan.sch");
    EXPECT_EQ(read_whole_file("loan.sch"), read_whole_file(saved_file("worked_monthly.sch")));
    // The total cost of 1060.99 at 100 a payment makes ten full payments and a smaller eleventh.
    EXPECT_EQ(loan.num_payments, 11);
    EXPECT_NEAR(loan.rate_per_payment, 12, 1e-9);
    // Quitting leaves the summary on screen for the main menu to draw over.
    EXPECT_EQ(cells_text(30, 19, 49), summary_row_3);
    EXPECT_EQ(cells_text(30, 20, 49), " Total Cost:     1060.99  Interest:        60.99 ");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"loan.sch"});
}

TEST_F(schedule_menu, summary_stays_on_screen_while_the_menu_waits)
{
    // The 50 and 3 add extra principal, so this loan ends after 10 payments where the plain one
    // takes 11.
    set_loan({1000, 100, 12, 12, 1, 'M', 50, 3, "Nov 93", 55});
    push_keys("S");
    // False means the menu had not returned: it is still waiting, with no Q queued.
    ASSERT_FALSE(run_until_key_wait(run_schedule_menu));
    EXPECT_EQ(cells_text(30, 19, 49), " # Payments:       10.00  Principal:     1000.00 ");
    EXPECT_EQ(read_whole_file("loan.sch"), read_whole_file(saved_file("worked_additional.sch")));
}

TEST_F(schedule_menu, parameter_command_after_the_summary_redraws_the_menu)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    push_keys("SI12\r");
    ASSERT_FALSE(run_until_key_wait(run_schedule_menu));
    EXPECT_NE(cells_text(30, 19, 49), summary_row_3);
    EXPECT_EQ(item_value_text(menus.schedule_menu, 'I'), "12.00");
    // Row 19 lay inside the summary; matching the background of row 5 shows that the menu has been
    // painted over it.
    EXPECT_EQ(memory_bg_at(40, 19), memory_bg_at(40, 5));
}

TEST_F(schedule_menu, refused_loans_touch_no_file)
{
    struct refused_case {
        schedule_loan loan;
        const char* message;
    };
    // The 40,000-payment loan: one week apart at 1 %, the payment just above the interest.
    double weekly_rate = rate_per_payment(1, 12, 52);
    // Solving for 40,000 payments gives a loan that does get paid off, but whose count passes
    // 32767, the largest a signed 16-bit number holds.
    double long_payment = solve_payment_size(1e6, weekly_rate, 52, 40000);
    const refused_case cases[] = {
        {{0, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55}, problem_text(loan_problem::not_positive)},
        {{1e6, long_payment, 1, 12, 1, 'W', 0, 0, "Jan 93", 55},
         "Loan needs more than 32767 payments"},
        // Daily compounding: the payment passes the nominal check but not the compounded interest.
        {{1000, 10.04, 12, 365, 1, 'M', 0, 0, "Jan 93", 55}, problem_text(loan_problem::payment_below_interest)},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from a fresh state, so a message or loan left by the case before cannot
        // satisfy the checks. For the last case, one month's nominal interest is 1000 * 12% / 12 =
        // 10.00, below the payment of 10.04, while daily compounding makes it about 10.05.
        start_program_state();
        set_loan(c.loan);
        // 7 is a marker that a refused loan must leave alone.
        loan.num_payments = 7;
        push_keys("SQ");
        run_schedule_menu();
        EXPECT_EQ(message_text(), c.message);
        EXPECT_TRUE(folder_entries().empty());
        EXPECT_EQ(loan.num_payments, 7);
    }
}

TEST_F(schedule_menu, file_that_cannot_be_opened_or_replaced_is_left_alone)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    write_whole_file("loan.sch", "earlier schedule\r\n");
    // S finds the file and asks before replacing it; n declines, which is reported as a file that
    // cannot be opened.
    push_keys("SnQ");
    run_schedule_menu();
    EXPECT_EQ(message_text(), "Cannot open loan.sch");
    EXPECT_EQ(read_whole_file("loan.sch"), "earlier schedule\r\n");
    EXPECT_EQ(loan.num_payments, 0);

    // The first F opens the setup menu and the second its file name entry; Q returns to the
    // schedule menu, where S tries the new name.
    push_keys("FFmissing/loan.sch\rQSQ");
    run_schedule_menu();
    EXPECT_EQ(message_text(), "Cannot open missing/loan.sch");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"loan.sch"});

    push_keys("FFloan.sch\rQSyQ");
    run_schedule_menu();
    EXPECT_EQ(message_text(), "Amortization schedule written to loan.sch");
    EXPECT_EQ(read_whole_file("loan.sch"), read_whole_file(saved_file("worked_monthly.sch")));
}

TEST_F(schedule_menu, write_that_fails_part_way_keeps_the_earlier_file)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    write_whole_file("loan.sch", "earlier schedule\r\n");
    // The child has its own copy of the screen, so its message text comes back to the parent
    // through this pipe.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The file size limit holds for a whole process, and a lowered hard limit cannot normally be
    // raised again. A child keeps it away from the other tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The schedule is about 1.6 KB: a 1 KB limit stops it part-way.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        push_keys("SyQ");
        run_schedule_menu();
        std::string message = message_text();
        ssize_t written = write(report[1], message.data(), message.size());
        // _exit ends the child at once, without running the test program's exit handlers or
        // flushing output buffers it shares a copy of.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // While the parent held this end open, its read would block forever if the child died without
    // writing.
    close(report[1]);
    // Zero filling, with one byte held back from the read, keeps the message terminated for the
    // string comparison.
    char message[200] = {};
    ssize_t got = read(report[0], message, sizeof message - 1);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(got, 0);
    EXPECT_STREQ(message, "Error writing loan.sch");
    EXPECT_EQ(read_whole_file("loan.sch"), "earlier schedule\r\n");
    // The half-written schedule must not remain under another name either.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"loan.sch"});
}

TEST_F(schedule_menu, view_shows_the_schedule_file_and_other_keys_are_refused)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    const char* old_editor = std::getenv("EDITOR");
    std::string saved_editor = old_editor ? old_editor : "";
    // The shell takes the first argument after the command string as $0, so the file name added by
    // the program is what cp copies. The copy proves which file was opened.
    setenv("EDITOR", "sh -c 'cp \"$0\" viewed.sch'", 1);
    push_keys("SV~zQ");
    run_schedule_menu();
    if (old_editor)
        setenv("EDITOR", saved_editor.c_str(), 1);
    else
        unsetenv("EDITOR");
    EXPECT_EQ(memory_leave_count(), 1);
    EXPECT_EQ(read_whole_file("viewed.sch"), read_whole_file("loan.sch"));
    EXPECT_EQ(message_text(), "Command not (yet) implemented");
}

TEST_F(schedule_menu, setup_entries_change_the_record_or_explain_why_not)
{
    struct setup_case {
        const char* keys;
        const char* message;
        const char* name;
        const char* file;
        const char* date;
        int16_t lines;
    };
    // An entry is either stored in tidied form or explained: "mar 05" becomes "Mar 05", and 20.9
    // lines becomes 20. 19 and 121 fall just outside the range and keep the 30 set beforehand,
    // while "abc" leaves 55.
    const setup_case cases[] = {
        {"N\r", "Not a name", "No Name Assigned", "loan.sch", "Jan 93", 30},
        {"NMy House\r", "", "My House", "loan.sch", "Jan 93", 30},
        {"F\r", "Not a valid filename", "No Name Assigned", "loan.sch", "Jan 93", 30},
        {"Fhouse.sch\r", "", "No Name Assigned", "house.sch", "Jan 93", 30},
        {"Dmar 05\r", "", "No Name Assigned", "loan.sch", "Mar 05", 30},
        {"DMarch 05\r", "Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)",
         "No Name Assigned", "loan.sch", "Jan 93", 30},
        {"Labc\r", "Not a valid number", "No Name Assigned", "loan.sch", "Jan 93", 55},
        {"L19\r", "Lines per page must be between 20 and 120", "No Name Assigned", "loan.sch",
         "Jan 93", 30},
        {"L121\r", "Lines per page must be between 20 and 120", "No Name Assigned", "loan.sch",
         "Jan 93", 30},
        {"L20.9\r", "", "No Name Assigned", "loan.sch", "Jan 93", 20},
        {"L120\r", "", "No Name Assigned", "loan.sch", "Jan 93", 120},
        {"~x", "Command not (yet) implemented", "No Name Assigned", "loan.sch", "Jan 93", 30},
    };
    for (const setup_case& c : cases) {
        SCOPED_TRACE(c.keys);
        start_program_state();
        // None of the entries types 30, so finding it afterwards means that the line count was not
        // touched.
        loan.lines_per_page = 30;
        push_keys(std::string(c.keys) + "Q");
        run_setup_menu();
        EXPECT_EQ(message_text(), c.message);
        EXPECT_STREQ(loan.loan_name, c.name);
        EXPECT_STREQ(loan.schedule_file, c.file);
        EXPECT_STREQ(loan.start_date, c.date);
        EXPECT_EQ(loan.lines_per_page, c.lines);
        EXPECT_EQ(item_value_text(menus.setup_menu, 'N'), c.name);
        EXPECT_EQ(item_value_text(menus.setup_menu, 'F'), c.file);
        EXPECT_EQ(item_value_text(menus.setup_menu, 'D'), c.date);
    }
    // The date's indices follow its text.
    EXPECT_EQ(loan.start_month, 0);
    // Months count from 0, so March is 2, and the year 05 is stored as 35, not as 5.
    push_keys("Dmar 05\rQ");
    run_setup_menu();
    EXPECT_EQ(loan.start_month, 2);
    EXPECT_EQ(loan.start_year, 35);
}

TEST_F(schedule_menu, setup_help_is_shown_even_in_rude_help_mode)
{
    rude_help_mode = true;
    help_handler = rude_help;
    push_keys("H");
    ASSERT_FALSE(run_until_key_wait(run_setup_menu));
    // The page's place on screen is not fixed here: any row that holds its second line will do.
    bool found = false;
    for (int row = 1; row <= 25; ++row)
        found = found || row_text(row).find(setup_help_page[1]) != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(schedule_menu, setup_menu_feeds_the_next_schedule)
{
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    push_keys("FNMy House\rFhouse.sch\rDdec 93\rL20\rQSQ");
    run_schedule_menu();
    EXPECT_EQ(message_text(), "Amortization schedule written to house.sch");
    std::string bytes = read_whole_file("house.sch");
    // The page number line takes 79 bytes: 71 spaces, "Page 1" and the line end. The name follows,
    // centred in 80 columns: (80 - 8) / 2 = 36 spaces, 8 letters and 2 bytes of line end make 46.
    EXPECT_EQ(bytes.substr(79, 46), std::string(36, ' ') + "My House\r\n");
    EXPECT_NE(bytes.find("Start Date = Dec 93\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n    1  Dec 93 "), std::string::npos);
    // Twenty lines a page: the header and nine rows, then the second page.
    std::size_t feed = bytes.find('\x0c');
    // The loop below runs up to this position, so a missing form feed has to stop the test first.
    ASSERT_NE(feed, std::string::npos);
    std::size_t lines = 0;
    for (std::size_t k = 0; k < feed; ++k)
        lines += bytes[k] == '\n';
    EXPECT_EQ(lines, 20u);
}
