// The amortization engine: rows of the worked loans, rounding to whole payments,
// runs with and without a file, and the refusal of loans a run cannot finish.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "core/loan/validation.h"
#include "screens/session.h"
#include "schedule_support.h"

namespace {

// The file's lines without their CR LF; a page feed stays at the start of its line.
std::vector<std::string> file_lines(const std::string& bytes)
{
    // Each pass cuts at the next CR LF and leaves start just past it, so any bytes after the last
    // CR LF are a partial line and fail the check below. Empty bytes give no lines and no failure
    // here, which is also what write_schedule hands back when the file cannot be opened, so
    // callers that index the result need a size check of their own.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the file ends in a partial line";
    return lines;
}

// One regular row as printf writes it.
std::string payment_row(int number, const char* date, double payment, double principal,
                        double interest, double principal_paid, double interest_paid,
                        double balance)
{
    // The columns add up to 80 characters: the number in 0 to 4, the date in 7 to 12, then six
    // amounts of width 10 from column 14, each followed by a blank. The tests below cut rows at
    // these positions, 14 for the payment and 69 for the balance.
    char row[200];
    std::snprintf(row, sizeof row, "%5d  %s %10.2lf %10.2lf %10.2lf %10.2lf %10.2lf %10.2lf ",
                  number, date, payment, principal, interest, principal_paid, interest_paid,
                  balance);
    return row;
}

// An additional payment's row, as wide as a regular one so that date, amount and balance share its
// columns. A star stands where the number would be, the amount counts as both payment and
// principal, and dashes fill the interest and the two running totals.
std::string extra_row(const char* date, double amount, double balance)
{
    char row[200];
    std::snprintf(row, sizeof row, "%s  %s %10.2lf %10.2lf %s %s %s %10.2lf ", "*    ", date,
                  amount, amount, "  --------", "  --------", "  --------", balance);
    return row;
}

// The fixture gives each test the start-up loan and its own current folder, so the bare name
// "loan.sch" cannot meet a file left by another test.
class amortization : public program_in_temp_folder {};

// The rate is a yearly percentage already converted to the payment interval, as rate_per_payment
// returns it: 12 with monthly payments charges 1 % a month. The closing 0 and 23 are the month and
// year indexes of Jan 93.
schedule_terms terms(double loan_size, double payment, double rate, const pay_interval& interval,
                     double extra, double frequency)
{
    return {loan_size, payment, rate, interval, extra, frequency, 0, 23};
}

// The refusal's message of a run, or nullptr when the loan closes.
const char* refusal_of(const schedule_terms& t)
{
    loan_problem problem = run_amortization(t, nullptr).problem;
    return problem == loan_problem::none ? nullptr : problem_text(problem);
}

} // namespace

TEST_F(amortization, worked_loan_without_additional_payments_is_relevelled_to_eleven_payments)
{
    // At 1 % a month, payments of 100 would take about 10.59 months. That rounds up to 11, and the
    // payment is solved again for 11, which gives 96.45 and lets the last row reach zero with a
    // full payment.
    set_loan({1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
    written_schedule r = write_schedule("loan.sch");
    EXPECT_EQ(r.payments, 11);
    std::vector<std::string> lines = file_lines(r.bytes);
    // Eleven heading lines stand before the rows and eight lines after them, so the first row has
    // index 11. The loan ends in November, so no blank line for a year's end adds to the count.
    ASSERT_EQ(lines.size(), 11u + 11u + 8u);
    EXPECT_EQ(lines[11], payment_row(1, "Jan 93", 96.45, 86.45, 10.00, 86.45, 10.00, 913.55));
    EXPECT_EQ(lines[21], payment_row(11, "Nov 93", 96.45, 95.50, 0.95, 1000.00, 60.99, 0.00));
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov"};
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(11 + k)].substr(7, 17),
                  std::string(months[k]) + " 93      96.45");
    }
    EXPECT_NEAR(r.interest, 60.99, 0.005);
    EXPECT_EQ(lines[28], "# Payments:       11.00   Total Principal:     1000.00");
    EXPECT_EQ(lines[29], "Total Cost:     1060.99   Total Interest:        60.99");
}

TEST_F(amortization, worked_loan_with_additional_payments_matches_its_table_row_for_row)
{
    // With additional payments the regular amount stays at 100 and only the last one is cut, to
    // the balance plus its interest: 2.24 + 0.02 = 2.26. Additional amounts count in the principal
    // total, as the fourth payment shows: 272.71 + 50 + 93.23 = 415.94. The empty string is the
    // blank line after December.
    set_loan({1000, 100, 12, 12, 1, 'M', 50, 3, "Nov 93", 55});
    written_schedule r = write_schedule("loan.sch");
    EXPECT_EQ(r.payments, 10);
    std::vector<std::string> lines = file_lines(r.bytes);
    const std::vector<std::string> rows = {
        payment_row(1, "Nov 93", 100, 90.00, 10.00, 90.00, 10.00, 910.00),
        payment_row(2, "Dec 93", 100, 90.90, 9.10, 180.90, 19.10, 819.10),
        "",
        payment_row(3, "Jan 94", 100, 91.81, 8.19, 272.71, 27.29, 727.29),
        extra_row("Jan 94", 50, 677.29),
        payment_row(4, "Feb 94", 100, 93.23, 6.77, 415.94, 34.06, 584.06),
        payment_row(5, "Mar 94", 100, 94.16, 5.84, 510.10, 39.90, 489.90),
        payment_row(6, "Apr 94", 100, 95.10, 4.90, 605.20, 44.80, 394.80),
        extra_row("Apr 94", 50, 344.80),
        payment_row(7, "May 94", 100, 96.55, 3.45, 751.75, 48.25, 248.25),
        payment_row(8, "Jun 94", 100, 97.52, 2.48, 849.27, 50.73, 150.73),
        payment_row(9, "Jul 94", 100, 98.49, 1.51, 947.76, 52.24, 52.24),
        extra_row("Jul 94", 50, 2.24),
        payment_row(10, "Aug 94", 2.26, 2.24, 0.02, 1000.00, 52.26, 0.00),
    };
    ASSERT_EQ(lines.size(), 11 + rows.size() + 8);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(lines[11 + k], rows[k]) << "row " << k;
        if (!rows[k].empty()) {
            EXPECT_EQ(rows[k].size(), 80u);
        }
    }
    EXPECT_EQ(lines.back(), "Total Cost:     1052.26   Total Interest:        52.26");
}

TEST(round_payments, fraction_above_threshold_rounds_up)
{
    // The step up lies between a fraction of 0.0009, which is dropped, and 0.001, which adds a
    // payment. It holds below one payment too: 0.023 becomes 1, while 0.0004 becomes 0.
    const double cases[][2] = {{10.0005, 10}, {10.001, 11}, {10.0009, 10}, {10, 10},
                               {0.023, 1},    {0.0004, 0},  {32766.5, 32767}};
    for (const auto& c : cases)
        EXPECT_EQ(round_payments(c[0]), c[1]) << c[0];
}

TEST_F(amortization, relevelling_follows_the_rounded_count)
{
    struct relevel_case {
        double n;
        double payments;
    };
    const relevel_case cases[] = {{10.0005, 10}, {10.001, 11}};
    for (const relevel_case& c : cases) {
        SCOPED_TRACE(c.n);
        // The payment of 0 only holds the place. The loan has to be set first because loan_rate
        // reads its rate, compounding and interval, and the real payment is then solved from that
        // rate.
        set_loan({1000, 0, 12, 12, 1, 'M', 0, 0, "Jan 93", 55});
        loan.payment_size = solve_payment_size(1000, loan_rate(), 12, c.n);
        // Solving back proves that the payment really stands for c.n payments. The two counts lie
        // close to the rounding threshold, so a small drift could send a case to the other side
        // and test nothing.
        ASSERT_NEAR(solve_num_payments(1000, loan.payment_size, loan_rate(), 12), c.n, 1e-9);
        written_schedule r = write_schedule("loan.sch");
        EXPECT_EQ(r.payments, c.payments);
        // Every row pays the re-levelled amount: up for fewer payments, down for more.
        double relevelled = solve_payment_size(1000, loan_rate(), 12, c.payments);
        // 10.0005 drops to 10 payments, so each must be larger; 10.001 rises to 11, so each must
        // be smaller.
        EXPECT_EQ(relevelled > loan.payment_size, c.payments < c.n);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%10.2lf", relevelled);
        std::vector<std::string> lines = file_lines(r.bytes);
        for (int k = 0; k < static_cast<int>(c.payments); ++k)
            EXPECT_EQ(lines[static_cast<std::size_t>(11 + k)].substr(14, 10), expected);
    }
}

TEST_F(amortization, run_without_file_gives_the_same_count_and_interest)
{
    // The mix covers monthly, weekly and other units, fractional counts and frequencies, short and
    // long pages, and an additional amount of 4999 that nearly pays off the loan at once.
    const schedule_loan loans[] = {
        {1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55},
        {1000, 100, 12, 12, 1, 'M', 50, 3, "Nov 93", 55},
        {100000, 840.85, 9.5, 12, 1, 'M', 0, 0, "Mar 95", 55},
        {100000, 840.85, 9.5, 12, 1, 'M', 1000, 12, "Mar 95", 20},
        {25000, 150, 7.25, 365, 2, 'W', 0, 0, "Jun 98", 55},
        {25000, 150, 7.25, 999.99, 2, 'W', 300, 2.5, "Jun 98", 55},
        {5000, 230, 18, 4, 0.5, 'M', 5000 - 1, 5, "Dec 99", 120},
        {1000, 100, 12, 12, 1, 'M', 300, 0.5, "Jan 93", 55},
        {2000, 90, 6, 12, 3, 'X', 75, 4, "Jan 93", 55},
    };
    for (const schedule_loan& l : loans) {
        SCOPED_TRACE(testing::Message() << l.loan_size << " " << l.payment << " $" << l.extra_amount
                                        << " #" << l.extra_frequency);
        set_loan(l);
        written_schedule with_file = write_schedule("loan.sch");
        schedule_result counted = run_amortization(terms_of(loan, loan_rate()), nullptr);
        EXPECT_EQ(counted.problem, loan_problem::none);
        // Count and interest are compared exactly, not within a tolerance, so writing rows must
        // not change the arithmetic of the run.
        EXPECT_EQ(counted.payments, with_file.payments);
        EXPECT_EQ(counted.total_interest, with_file.interest);
        // The count in the file is the number of regular rows.
        int regular_rows = 0;
        // A regular row has its number's last digit in column 4, where an additional row has a
        // blank. The test for 80 characters comes first and keeps line[4] from reading past a
        // short or empty line.
        for (const std::string& line : file_lines(with_file.bytes))
            regular_rows += line.size() == 80 && line[4] >= '0' && line[4] <= '9';
        EXPECT_EQ(regular_rows, counted.payments);
    }
}

TEST_F(amortization, fractional_frequency_makes_passes_of_its_integer_part)
{
    struct frequency_case {
        double extra;
        const char* rows; // 'r' regular, '*' additional
        double payments;
    };
    // With 300 the third pass needs fewer than 2.5 payments and rounds that up to
    // one; with 400 the second additional amount is cut to the balance left.
    const frequency_case cases[] = {{300, "rr*rr*r", 5}, {400, "rr*rr*", 4}};
    for (const frequency_case& c : cases) {
        SCOPED_TRACE(c.extra);
        // A frequency of 2.5 makes two regular payments a pass. With 300 the balance goes 910,
        // 819.10, 519.10, then 424.29, 328.53, 28.53, and one more payment closes it. With 400 it
        // stands at 226.52 before the second additional row, which therefore takes only that much.
        set_loan({1000, 100, 12, 12, 1, 'M', c.extra, 2.5, "Jan 93", 55});
        written_schedule r = write_schedule("loan.sch");
        std::vector<std::string> lines = file_lines(r.bytes);
        std::string kinds;
        // The 11 heading lines and 8 closing lines are skipped. Adding 8 to k, instead of taking
        // it from the size, keeps the unsigned arithmetic from wrapping when the file is short. A
        // blank line would show up as '-' and fail the comparison.
        for (std::size_t k = 11; k + 8 < lines.size(); ++k)
            kinds += lines[k].empty() ? '-' : lines[k][0] == '*' ? '*' : 'r';
        EXPECT_EQ(kinds, c.rows);
        EXPECT_EQ(r.payments, c.payments);
        const std::string& last = lines[10 + std::strlen(c.rows)];
        EXPECT_EQ(last.substr(69), "      0.00 ");
        if (last[0] == '*') {
            EXPECT_LT(std::stod(last.substr(14, 10)), c.extra);
        }
    }
}

TEST_F(amortization, additional_payments_alone_show_the_start_date)
{
    // With # below 1 a pass makes no regular payment until the balance needs fewer than #.
    set_loan({1000, 100, 12, 12, 1, 'M', 300, 0.5, "Mar 05", 55});
    written_schedule r = write_schedule("loan.sch");
    EXPECT_EQ(r.payments, 0);
    std::vector<std::string> lines = file_lines(r.bytes);
    // Three amounts of 300 bring 1000 down to 100, and the fourth is cut to that 100. The balance
    // of 100 still needs about one payment, more than 0.5, so no regular payment is made and no
    // interest is charged.
    ASSERT_EQ(lines.size(), 11u + 4u + 8u);
    EXPECT_EQ(lines[11], extra_row("Mar 05", 300, 700));
    EXPECT_EQ(lines[14], extra_row("Mar 05", 100, 0));
    EXPECT_EQ(r.interest, 0);
}

TEST_F(amortization, runs_up_to_the_payment_limit_and_refuses_beyond_it)
{
    pay_interval weekly;
    set_interval(weekly, 1, 'W');
    double rate = rate_per_payment(1, 12, weekly.payments_per_year);
    struct limit_case {
        double n;
        double extra, frequency;
        const char* refusal;
    };
    // Each payment is solved so that the loan alone would take n payments. 32767.6 rounds up to
    // 32768 and is one too many. An additional 20000 after every 100 payments clears the million
    // within 50 such passes, while 1 after every 40000 comes too late to help.
    const limit_case cases[] = {
        {32767, 0, 0, nullptr},
        {32767.6, 0, 0, "Loan needs more than 32767 payments"},
        {40000, 0, 0, "Loan needs more than 32767 payments"},
        // Additional payments can bring a long loan within the limit, or not.
        {40000, 20000, 100, nullptr},
        {40000, 1, 40000, "Loan needs more than 32767 payments"},
        // Additional rows alone, a hundred million of them: past their own limit.
        {40000, 0.01, 0.5, "Loan needs more than 65535 additional payments"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.n);
        double payment = solve_payment_size(1e6, rate, weekly.payments_per_year, c.n);
        const char* refusal = refusal_of(terms(1e6, payment, rate, weekly, c.extra, c.frequency));
        if (c.refusal)
            EXPECT_STREQ(refusal, c.refusal);
        else
            EXPECT_EQ(refusal, nullptr);
        // Only the accepted loan without additional payments has a count known beforehand, and it
        // must land on the limit itself.
        if (!refusal && c.extra == 0) {
            EXPECT_EQ(run_amortization(terms(1e6, payment, rate, weekly, 0, 0), nullptr).payments,
                      32767);
        }
    }
}

// The limit of 32767 covers regular payments: 32768 additional rows of 3 pay this
// loan off on their own, and regular payments short of the interest are overtaken.
TEST_F(amortization, additional_rows_do_not_count_against_the_payment_limit)
{
    // 32767 rows of 3 pay 98301 and leave 1.50, which at 2.50 a payment needs 0.6 of a payment.
    // That is still above 0.5, so the rest goes into one more additional row and the regular count
    // stays 0.
    set_loan({98302.5, 2.5, 0.001, 12, 1, 'M', 3, 0.5, "Jan 93", 55});
    written_schedule r = write_schedule("loan.sch");
    EXPECT_EQ(r.payments, 0);
    std::vector<std::string> lines = file_lines(r.bytes);
    std::size_t additional = 0;
    // compare accepts an empty line, so blank lines need no check of their own.
    for (const std::string& line : lines)
        additional += line.compare(0, 1, "*") == 0;
    EXPECT_EQ(additional, 32768u);
    EXPECT_EQ(lines[lines.size() - 9], extra_row("Jan 93", 1.5, 0));

    // Daily compounding: one month's interest on 1000 at 12 % is 10.0485, above the payment.
    set_loan({1000, 10.03, 12, 365, 1, 'M', 50, 3, "Jan 93", 55});
    // Each payment falls about 0.02 short, so the principal is negative and the balance grows to
    // 1000.06 after three payments; the additional 50 then brings it to 950.06. Regular payments
    // alone would not end this loan.
    r = write_schedule("loan.sch");
    lines = file_lines(r.bytes);
    ASSERT_GT(lines.size(), 15u);
    EXPECT_EQ(lines[11], payment_row(1, "Jan 93", 10.03, -0.02, 10.05, -0.02, 10.05, 1000.02));
    EXPECT_EQ(lines[14], extra_row("Mar 93", 50, 950.06));
    EXPECT_EQ(r.payments, 48);
    EXPECT_EQ(lines[lines.size() - 9].substr(69), "      0.00 ");
}

TEST_F(amortization, loans_that_cannot_be_run_are_refused_with_one_message)
{
    pay_interval monthly;
    set_interval(monthly, 1, 'M');
    pay_interval none;
    // A count of zero or less gives no usable number of payments per year, so the run has to
    // refuse the interval before it computes with it.
    set_interval(none, 0, 'M');
    pay_interval backwards;
    set_interval(backwards, -1, 'W');
    // Comparisons such as NaN <= 0 are false, so a check written only to catch bad values would
    // let NaN through; the run must refuse it as well.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Daily compounding puts one month's compounded interest on 1000 at 12 % at 10.0485:
    // a payment of 10.04 passes the nominal check yet never pays the loan off.
    double daily = rate_per_payment(12, 365, 12);
    struct refusal_case {
        double loan_size, payment, rate;
        const pay_interval* interval;
        double extra, frequency;
        const char* message;
    };
    // What decides is whether the additional amount outweighs the shortfall of a whole pass. At
    // 10.04 three payments fall short by about 0.026, so 50 closes the loan and 0.01 does not. At
    // a payment of 1, five fall short by about 45, more than the 20 added.
    const refusal_case cases[] = {
        {1000, 100, 12, &monthly, 0, 0, nullptr},
        {1000, 10.04, daily, &monthly, 0, 0, problem_text(loan_problem::payment_below_interest)},
        {1000, 10.05, daily, &monthly, 0, 0, nullptr},
        {1000, 10, 12, &monthly, 0, 0, problem_text(loan_problem::payment_below_interest)},
        {1000, 10.02, 12, &monthly, 0, 0, nullptr},
        // Additional principal that overtakes the interest closes the loan; too little never does.
        {1000, 10.04, daily, &monthly, 50, 3, nullptr},
        {1000, 10.04, daily, &monthly, 50, 0.5, nullptr},
        {1000, 10, 12, &monthly, 0.02, 1, nullptr},
        {1000, 10.04, daily, &monthly, 0.01, 3, problem_text(loan_problem::payment_below_interest)},
        {1000, 1, daily, &monthly, 20, 5, problem_text(loan_problem::payment_below_interest)},
        {1000, 100, 0, &monthly, 0, 0, "Interest rate too small to compute"},
        {1000, 100, 1e-15, &monthly, 0, 0, "Interest rate too small to compute"},
        {1000, 100, nan, &monthly, 0, 0, "Interest rate too small to compute"},
        {1000, 100, 12, &none, 0, 0, "Time between payments must be greater than zero"},
        {1000, 100, 12, &backwards, 0, 0, "Time between payments must be greater than zero"},
        {nan, 100, 12, &monthly, 0, 0, problem_text(loan_problem::not_positive)},
        {1000, 100, 12, &monthly, -5, 0, problem_text(loan_problem::extra_amount_missing)},
        {1000, 100, 12, &monthly, 0, -1, problem_text(loan_problem::extra_frequency_missing)},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payment << " at " << c.rate);
        const char* message =
            refusal_of(terms(c.loan_size, c.payment, c.rate, *c.interval, c.extra, c.frequency));
        if (c.message)
            EXPECT_STREQ(message, c.message);
        else
            EXPECT_EQ(message, nullptr);
    }
}

TEST_F(amortization, tiny_rates_that_still_compute_run_to_the_end)
{
    // A rest of a fraction of a cent left by rounding at such rates counts as paid off.
    pay_interval monthly;
    set_interval(monthly, 1, 'M');
    int ran = 0;
    // Twenty rates lie between 0.01 and 1e-13 in steps of 3.7, each run with three payments, which
    // makes the 60 runs checked at the end. The smallest payment, 4.00, needs about 28000 payments
    // at the highest rate and so stays under the limit.
    for (double i = 1e-2; i > 1e-13; i /= 3.7) {
        SCOPED_TRACE(i);
        double rate = rate_per_payment(i, 12, 12);
        ASSERT_GT(rate, 0);
        for (double payment : {4.0, 99.9502, 300.0}) {
            SCOPED_TRACE(payment);
            schedule_result run = run_amortization(terms(100000, payment, rate, monthly, 0, 0),
                                                   nullptr);
            EXPECT_EQ(run.problem, loan_problem::none);
            EXPECT_GT(run.payments, 0);
            EXPECT_LE(run.payments, 32767);
            ++ran;
        }
    }
    EXPECT_EQ(ran, 60);
}

TEST_F(amortization, rest_below_a_tenth_of_a_cent_closes_the_run_and_one_above_is_refused)
{
    // At 0.0000001 % the last of 936 payments of 1069 leaves 0.000896 owing, and
    // the last of 935 payments of 1070 leaves 0.000980.
    set_loan({1e6, 1069, 1e-7, 12, 1, 'M', 0, 0, "Jan 93", 55});
    EXPECT_EQ(refusal_of(terms_of(loan, loan_rate())), nullptr);
    written_schedule r = write_schedule("loan.sch");
    EXPECT_EQ(r.payments, 936);
    std::vector<std::string> lines = file_lines(r.bytes);
    ASSERT_GE(lines.size(), 8u);
    // 1000000 / 1069 is about 935.5, so the loan takes 936 payments. The interest over the whole
    // run comes to only about 0.04, yet it must still appear in both totals.
    EXPECT_EQ(lines[lines.size() - 2], "# Payments:      936.00   Total Principal:  1000000.00");
    EXPECT_EQ(lines.back(), "Total Cost:  1000000.04   Total Interest:         0.04");

    set_loan({1e6, 1070, 1e-7, 12, 1, 'M', 0, 0, "Jan 93", 55});
    EXPECT_STREQ(refusal_of(terms_of(loan, loan_rate())), "Interest rate too small to compute");
}
