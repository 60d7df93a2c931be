// The schedule file as a whole: page headers, page breaks, year separators and
// the payout summary, compared byte for byte with saved files; the summary pop-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "program_fixture.h"
#include "console/console.h"
#include "console/memory_console.h"
#include "schedule_support.h"
#include "shell/colors.h"
#include "shell/menu_catalogue.h"
#include "toolkit/menu.h"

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
    // An additional payment that pays the loan off fills the page: a header follows anyway.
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

class ScheduleFile : public program_in_temp_folder {};

} // namespace

TEST_F(ScheduleFile, PagesMatchTheSavedFilesByteForByte)
{
    // TALLYMAR_SAVE_SCHEDULES=1 rewrites the saved files after a deliberate change of format.
    bool save = std::getenv("TALLYMAR_SAVE_SCHEDULES") != nullptr;
    for (const file_case& c : file_cases) {
        SCOPED_TRACE(c.file);
        set_loan(c.loan);
        schedule_result r = write_schedule("loan.sch");
        EXPECT_EQ(r.payments, c.payments);
        if (save)
            write_whole_file(saved_file(c.file), r.bytes);
        std::string expected = read_whole_file(saved_file(c.file));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(r.bytes, expected);
        // No line end but CR LF, and a page feed only at the start of a line.
        for (std::size_t k = 0; k < r.bytes.size(); ++k) {
            if (r.bytes[k] == '\n')
                ASSERT_EQ(r.bytes[k - 1], '\r') << "at byte " << k;
            if (r.bytes[k] == '\x0c')
                ASSERT_TRUE(k > 0 && r.bytes[k - 1] == '\n') << "at byte " << k;
        }
    }
}

TEST_F(ScheduleFile, HeaderCentresTheNameAndNumbersThePages)
{
    struct title_case {
        std::size_t length;
        std::size_t spaces;
    };
    const title_case titles[] = {{16, 32}, {1, 39}, {79, 0}, {80, 0}, {81, 0}};
    for (const title_case& t : titles) {
        SCOPED_TRACE(t.length);
        std::string name(t.length, 'x');
        copy_text(loan.loan_name, name.c_str());
        prepare_report_page();
        std::FILE* f = std::fopen("header", "wb");
        write_page_header(f, 0, schedule_page);
        write_page_header(f, 1, schedule_page);
        write_page_header(f, 1, schedule_page);
        write_payout_summary(3, 1, 2, schedule_page, f);
        std::fclose(f);
        std::string bytes = read_whole_file("header");
        std::string title = std::string(t.spaces, ' ') + name + "\r\n";
        EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2, title.size()), title);
        EXPECT_EQ(bytes.substr(0, 79), std::string(71, ' ') + "Page 1\r\n");
        EXPECT_NE(bytes.find("\r\n\x0c" + std::string(71, ' ') + "Page 2\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("\r\n\x0c" + std::string(71, ' ') + "Page 3\r\n"), std::string::npos);
        EXPECT_EQ(schedule_page.page_number, 4);
        EXPECT_EQ(schedule_page.line_count, 11);
    }
}

TEST_F(ScheduleFile, PayoutSummaryPopUpShowsTheTwoRowsInItsFrame)
{
    show_menu(menus.schedule_menu);
    prepare_report_page();
    std::FILE* f = std::fopen("summary", "wb");
    write_payout_summary(11, 60.9948, 1000, schedule_page, f);
    std::fclose(f);
    EXPECT_EQ(cells_text(30, 19, 49), " # Payments:       11.00  Principal:     1000.00 ");
    EXPECT_EQ(cells_text(30, 20, 49), " Total Cost:     1060.99  Interest:        60.99 ");
    EXPECT_EQ(cells_text(30, 17, 49), std::string(16, ' ') + "Payout Summary" + std::string(19, ' '));
    EXPECT_EQ(cells_text(30, 22, 49), std::string(49, ' '));
    for (int col = 30; col <= 78; ++col) {
        for (int row = 17; row <= 22; ++row) {
            bool frame = row == 17 || row == 22;
            EXPECT_EQ(memory_fg_at(col, row), frame ? colors.menu_outline_fg : colors.popup_fg & 7)
                << col << "," << row;
            EXPECT_EQ(memory_bg_at(col, row), frame ? colors.menu_outline_bg : colors.popup_bg)
                << col << "," << row;
        }
    }
    // Outside the pop-up the menu stays as drawn.
    EXPECT_EQ(memory_bg_at(29, 19), memory_bg_at(29, 5));
    // The window is the whole screen again.
    EXPECT_EQ(screen.win_left, 1);
    EXPECT_EQ(screen.win_bottom, 25);
}
