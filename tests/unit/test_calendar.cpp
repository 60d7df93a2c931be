// The payment calendar, and typing the start date and the time between payments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/memory_console.h"
#include "core/loan/calendar.h"
#include "screens/prompts.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

pay_interval interval_of(double count, char unit)
{
    // The text stays empty, since these tests look only at the calendar's dates and year ends.
    pay_interval interval{};
    interval.count = count;
    interval.unit = unit;
    interval.payments_per_year = payments_per_year_of(count, unit);
    return interval;
}

// The date texts of the first payments, and after which of them a year ended (from 1).
struct calendar_run {
    std::vector<std::string> dates;
    std::vector<int> year_ends;
};

// The cursor is advanced before its date is read, and the first advance yields the start month
// itself. The year boundary is asked for after the advance, so an entry k in year_ends means that
// the year closes after payment k, not before it.
calendar_run run_calendar(int16_t month, int16_t year, double count, char unit, int payments)
{
    pay_interval interval = interval_of(count, unit);
    calendar_cursor cursor{};
    cursor.month = month;
    cursor.year = year;
    calendar_run run;
    for (int k = 1; k <= payments; ++k) {
        advance_calendar(cursor, interval);
        run.dates.push_back(cursor.date_text);
        if (at_year_boundary(cursor, interval))
            run.year_ends.push_back(k);
    }
    return run;
}

// Payments (from 1) whose date is not "--- --", with the dates they show.
std::vector<std::string> dated_payments(const calendar_run& run)
{
    // Keeps the payment number beside the date, so "27 Jan 94" means that payment 27 shows Jan 94.
    std::vector<std::string> shown;
    for (std::size_t k = 0; k < run.dates.size(); ++k)
        if (run.dates[k] != "--- --")
            shown.push_back(std::to_string(k + 1) + " " + run.dates[k]);
    return shown;
}

// How many consecutive payments show each month, from the first.
std::vector<int> month_runs(const calendar_run& run)
{
    std::vector<int> runs;
    // A change of text opens a new run at 0, and the payment itself then counts as its first.
    // Testing k == 0 first keeps k - 1 from wrapping and ensures that a run exists before back()
    // is used.
    for (std::size_t k = 0; k < run.dates.size(); ++k) {
        if (k == 0 || run.dates[k] != run.dates[k - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

} // namespace

TEST(calendar, monthly_one_month_steps_every_month_and_ends_the_year_after_december)
{
    calendar_run run = run_calendar(0, 23, 1, 'M', 13);
    std::vector<std::string> expected = {"Jan 93", "Feb 93", "Mar 93", "Apr 93", "May 93",
                                         "Jun 93", "Jul 93", "Aug 93", "Sep 93", "Oct 93",
                                         "Nov 93", "Dec 93", "Jan 94"};
    EXPECT_EQ(run.dates, expected);
    // The boundary belongs to payment 12, the December one, and not to the January payment after
    // it.
    EXPECT_EQ(run.year_ends, std::vector<int>({12}));
}

TEST(calendar, monthly_fractions_show_each_month_on_several_payments)
{
    // Halves and quarters add up to a month exactly, while tenths do not. The part above a whole
    // month is not carried over: 33 payments of 0.1 fill three equal months of eleven, where
    // carrying it would reach into a fourth.
    struct {
        double count;
        int payments;
        std::vector<int> runs;
        const char* last;
    } cases[] = {
        {0.5, 8, {2, 2, 2, 2}, "Apr 93"},
        {0.25, 12, {4, 4, 4}, "Mar 93"},
        // Ten additions of 0.1 stay just below 1.0, so each month takes eleven payments.
        {0.1, 33, {11, 11, 11}, "Mar 93"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        calendar_run run = run_calendar(0, 23, c.count, 'M', c.payments);
        EXPECT_EQ(month_runs(run), c.runs);
        EXPECT_EQ(run.dates.front(), "Jan 93");
        EXPECT_EQ(run.dates.back(), c.last);
    }
}

TEST(calendar, weekly_shows_the_start_month_once_every52_weeks)
{
    // Weekly payments show a month only when 52 weeks have gone by: 26 payments at two weeks, 52
    // at one and 13 at four. The payments between show "--- --", and the year ends on the one just
    // before the month returns.
    EXPECT_EQ(dated_payments(run_calendar(0, 23, 2, 'W', 53)),
              std::vector<std::string>({"1 Jan 93", "27 Jan 94", "53 Jan 95"}));
    EXPECT_EQ(dated_payments(run_calendar(0, 23, 1, 'W', 105)),
              std::vector<std::string>({"1 Jan 93", "53 Jan 94", "105 Jan 95"}));
    EXPECT_EQ(dated_payments(run_calendar(5, 23, 4, 'W', 27)),
              std::vector<std::string>({"1 Jun 93", "14 Jun 94", "27 Jun 95"}));
    EXPECT_EQ(run_calendar(0, 23, 2, 'W', 53).year_ends, std::vector<int>({26, 52}));
}

TEST(calendar, another_unit_steps_as_weeks_without_year_ends)
{
    // Two steps of 26 make 52 weeks, so payments 1 and 3 carry dates as they would with 'W', but
    // this unit reports no year end.
    calendar_run run = run_calendar(0, 23, 26, 'X', 3);
    EXPECT_EQ(run.dates, std::vector<std::string>({"Jan 93", "--- --", "Jan 94"}));
    EXPECT_TRUE(run.year_ends.empty());
}

TEST(calendar, starts_late_in_the_year_and_runs_past_the_table)
{
    calendar_run november = run_calendar(10, 23, 1, 'M', 3);
    EXPECT_EQ(november.dates, std::vector<std::string>({"Nov 93", "Dec 93", "Jan 94"}));
    EXPECT_EQ(november.year_ends, std::vector<int>({2}));
    // Year index 23 is 93, so 59 is 29, the last year with a text. Later years show "**" while the
    // months go on as before, for monthly and weekly steps alike.
    EXPECT_EQ(run_calendar(11, 59, 1, 'M', 3).dates,
              std::vector<std::string>({"Dec 29", "Jan **", "Feb **"}));
    EXPECT_EQ(run_calendar(0, 59, 26, 'W', 3).dates,
              std::vector<std::string>({"Jan 29", "--- --", "Jan **"}));
}

TEST(calendar, year_index_stops_at_its_largest_value)
{
    pay_interval interval = interval_of(1, 'M');
    calendar_cursor cursor{};
    cursor.month = 11;
    // One more than INT16_MAX does not fit the field, so the step out of December must leave the
    // year as it is while the month still wraps to 0.
    cursor.year = INT16_MAX;
    advance_calendar(cursor, interval);
    EXPECT_STREQ(cursor.date_text, "Dec **");
    EXPECT_EQ(cursor.year, INT16_MAX);
    EXPECT_EQ(cursor.month, 0);
}

namespace {

const char date_refused[] = "Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)";

// One typed reply with the text, month index, year index and message expected after it; an empty
// message means that the reply was accepted.
struct date_case {
    const char* reply;
    const char* text; // the default "Jan 93" when refused
    int16_t month, year;
    const char* message;
};

// Only the first letter of the month may be in either case, so "jan" passes and "JAN" does not.
// Blanks and tabs may surround the words and a third word is ignored, but the year needs exactly
// two digits. The replies padded with x check that overlong words are refused.
const date_case date_cases[] = {
    {"jan 95", "Jan 95", 0, 25, ""},
    {"JAN 95", "Jan 93", 0, 23, date_refused},
    {"jAN 95", "Jan 93", 0, 23, date_refused},
    {"January 95", "Jan 93", 0, 23, date_refused},
    {"Mar 05 extra words", "Mar 05", 2, 35, ""},
    {"  dec\t29", "Dec 29", 11, 59, ""},
    {"feb 00", "Feb 00", 1, 30, ""},
    {"Mar05", "Jan 93", 0, 23, date_refused},
    {"Mar 2005", "Jan 93", 0, 23, date_refused},
    {"Mar 5", "Jan 93", 0, 23, date_refused},
    {"", "Jan 93", 0, 23, date_refused},
    {"Marchxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 95", "Jan 93", 0, 23,
     date_refused},
    {"Mar 95xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "Jan 93", 0, 23,
     date_refused},
};

} // namespace

TEST(enter_start_date, replies_accepted_or_refused)
{
    for (const date_case& c : date_cases) {
        SCOPED_TRACE(std::string("reply '") + c.reply + "'");
        // Every case starts again from Jan 93; otherwise a refused reply would be compared with
        // the date an earlier case had stored.
        start_program_state();
        show_menu(menus.setup_menu);
        // The whole reply is queued before the prompt runs, because the prompt reads its keys from
        // this script and CR ends the entry.
        push_keys(std::string(c.reply) + "\r");
        enter_start_date(loan.start_month, loan.start_year, loan.start_date, menus.setup_menu, 'D');
        EXPECT_STREQ(loan.start_date, c.text);
        EXPECT_EQ(loan.start_month, c.month);
        EXPECT_EQ(loan.start_year, c.year);
        // The record and the menu item must agree, also after a refusal, when both keep the old
        // date.
        EXPECT_EQ(item_value_text(menus.setup_menu, 'D'), c.text);
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

namespace {

const char interval_refused[] = "Invalid interval format: use 'n [Weeks|Months]'";

struct interval_case {
    const char* reply;
    const char* text; // the default "1.00 Months" when refused
    char unit;
    double count, per_year;
    const char* message;
};

// The unit's first letter decides, in either case and with or without a blank before it. Payments
// per year are 12 or 52 divided by the count: 12 / 0.5 = 24 and 52 / 13 = 4. An unknown letter
// such as x is kept as the unit but reckoned and shown as weeks.
const interval_case interval_cases[] = {
    {"2 weeks", "2.00 Weeks", 'W', 2, 26, ""},
    {"0.5 m", "0.50 Months", 'M', 0.5, 24, ""},
    {"0.25Months", "0.25 Months", 'M', 0.25, 48, ""},
    {"13 Wk", "13.00 Weeks", 'W', 13, 4, ""},
    {"3 x", "3.00 Weeks", 'X', 3, 52.0 / 3, ""},
    {"12", "1.00 Months", 'M', 1, 12, interval_refused},
    {"monthly", "1.00 Months", 'M', 1, 12, interval_refused},
    {"", "1.00 Months", 'M', 1, 12, interval_refused},
    {"0 m", "1.00 Months", 'M', 1, 12, interval_refused},
    {"-2 w", "1.00 Months", 'M', 1, 12, interval_refused},
    {"nan m", "1.00 Months", 'M', 1, 12, interval_refused},
    {"inf w", "1.00 Months", 'M', 1, 12, interval_refused},
    {"1e400 w", "1.00 Months", 'M', 1, 12, interval_refused},
    {"1e-320 m", "1.00 Months", 'M', 1, 12, interval_refused}, // no finite payments per year
};

} // namespace

TEST(enter_pay_interval, replies_accepted_or_refused)
{
    for (const interval_case& c : interval_cases) {
        SCOPED_TRACE(std::string("reply '") + c.reply + "'");
        start_program_state();
        show_menu(menus.payment_size_menu);
        push_keys(std::string(c.reply) + "\r");
        enter_pay_interval(loan.interval, menus.payment_size_menu, 'T');
        EXPECT_STREQ(loan.interval.text, c.text);
        EXPECT_EQ(loan.interval.unit, c.unit);
        EXPECT_EQ(loan.interval.count, c.count);
        // The comparison is exact: 52.0 / 3 in the table is the same division the program has to
        // make.
        EXPECT_EQ(loan.interval.payments_per_year, c.per_year);
        EXPECT_EQ(item_value_text(menus.payment_size_menu, 'T'), c.text);
        EXPECT_EQ(message_text(), c.message);
    }
}
