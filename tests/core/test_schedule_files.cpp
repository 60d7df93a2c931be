// The engine and the schedule text alone, against the saved schedule files:
// these run without any screen, as the command line does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "schedule_loans.h"

namespace {

struct file_case {
    const char* file; // under tests/data/schedule
    schedule_loan loan;
    double payments;
};

// L, P, I, C, interval count and unit, $, #, start, lines per page.
const file_case file_cases[] = {
    // The two worked loans.
    {"worked_monthly.sch", {1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55}, 11},
    {"worked_additional.sch", {1000, 100, 12, 12, 1, 'M', 50, 3, "Nov 93", 55}, 10},
    // The ninth row fills a 20-line page: no header follows, the summary starts with a page feed.
    {"last_row_fills_page.sch", {1000, 120, 12, 12, 1, 'M', 0, 0, "Jan 93", 20}, 9},
    // The closing additional row fills the page: only a regular row that closes
    // the loan skips the next page's header, so a header follows it.
    {"additional_row_fills_page.sch", {1000, 100, 12, 12, 1, 'M', 500, 8, "Jan 93", 20}, 8},
    // Seven lines left: the summary starts with a page feed; eight left: it fits.
    {"summary_after_page_feed.sch", {1000, 600, 12, 12, 1, 'M', 0, 0, "Jan 93", 20}, 2},
    {"summary_fits.sch", {1000, 600, 12, 12, 1, 'M', 0, 0, "Jan 93", 21}, 2},
    // Page lengths of 12 or less from a profile: one row a page, no year separators.
    {"twelve_lines.sch", {1000, 400, 12, 12, 1, 'M', 0, 0, "Nov 93", 12}, 3},
    {"five_lines.sch", {1000, 400, 12, 12, 1, 'M', 0, 0, "Nov 93", 5}, 3},
    // 120 lines a page, a year separator after every December, the last row's included.
    {"hundred_twenty_lines.sch", {10000, 111.03, 6, 12, 1, 'M', 0, 0, "Jan 93", 120}, 120},
    // Year separators: monthly from December, half-monthly, every 26th row for 2 weeks.
    {"monthly_from_december.sch", {1000, 100, 12, 12, 1, 'M', 0, 0, "Dec 93", 55}, 11},
    {"half_monthly.sch", {1000, 50, 12, 12, 0.5, 'M', 0, 0, "Nov 93", 55}, 22},
    {"two_weekly.sch", {3000, 105, 10, 12, 2, 'W', 0, 0, "Jan 93", 55}, 31},
    // The December row fills the page: no separator, the next page starts with January.
    {"page_full_at_year_end.sch", {1000, 100, 12, 12, 1, 'M', 0, 0, "Apr 93", 20}, 11},
};

std::string saved_file(const char* name) { return std::string(TALLYMAR_TEST_DATA) + "/schedule/" + name; }

class saved_schedules : public ::testing::Test {
protected:
    void SetUp() override { folder = enter_temp_folder(); }
    void TearDown() override { leave_temp_folder(); }
    std::string folder;
};

} // namespace

TEST_F(saved_schedules, pages_match_byte_for_byte)
{
    // TALLYMAR_SAVE_SCHEDULES=1 rewrites the saved files after a deliberate change of format.
    bool save = std::getenv("TALLYMAR_SAVE_SCHEDULES") != nullptr;
    for (const file_case& c : file_cases) {
        SCOPED_TRACE(c.file);
        loan_profile loan;
        reset_loan_profile(loan);
        apply_loan(loan, c.loan);
        written_schedule r = write_schedule(loan, folder + "/loan.sch");
        EXPECT_EQ(r.payments, c.payments);
        if (save)
            write_whole_file(saved_file(c.file), r.bytes);
        std::string expected = read_whole_file(saved_file(c.file));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(r.bytes, expected);
        // No line end but CR LF, and a page feed only at the start of a line.
        for (std::size_t k = 0; k < r.bytes.size(); ++k) {
            if (r.bytes[k] == '\n') {
                ASSERT_EQ(r.bytes[k - 1], '\r') << "at byte " << k;
            }
            if (r.bytes[k] == '\x0c') {
                ASSERT_TRUE(k > 0 && r.bytes[k - 1] == '\n') << "at byte " << k;
            }
        }
    }
}

