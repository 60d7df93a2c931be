// The engine and the schedule text against the loan worked out plainly in the
// test: the level payment and the discount factor computed anew for every row
// with the formulas written out, every line formatted with printf. Compared
// value for value and byte for byte over random loans.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/loan/amortization.h"
#include "core/loan/calendar.h"
#include "core/formats/schedule_text.h"
#include "core/loan/solvers.h"
#include "core/text/version.h"

namespace {

// Random and hand-picked loans go through two independent paths and the results are compared.
// run_engine drives the engine with a sink that records each row while passing it to the text
// writer; plain_schedule works the same terms out with the formulas spelled out, and plain_text
// prints its rows. compare_random_loans and the payment limit test then hold problem, rows and
// total interest together, and the file bytes too when the loan is paid off. The last test sets
// the engine's plain and fast routes against each other instead. Figures are compared by bit
// pattern, so even the grouping of operations in the plain formulas matters.
struct plain_row {
    int number;
    std::string date;
    double payment, principal, interest, principal_to_date, interest_to_date, balance;
    // An additional payment's row: its number is 0 and its date and paid_on are those of the
    // regular payment before it.
    bool additional;
    bool year_end;
    civil_date paid_on;
};

// When the precheck refuses the loan, the rows stay empty and both totals stay 0.
struct plain_run {
    loan_problem problem;
    double payments;
    double total_interest;
    std::vector<plain_row> rows;
};

// The month counts from 0 and the year is an index into a table of 60. Values outside print as
// "---" and "**", so year index 63 with month 0 still gives a text.
std::string date_text(int month, int year)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s %s", month >= 0 && month < 12 ? month_names[month] : "---",
                  year >= 0 && year < 60 ? year_texts[year] : "**");
    return text;
}

// A fraction of up to 0.0009 is taken as rounding noise and dropped; a larger one needs one more
// payment. So 360.0005 gives 360, while 360.002 gives 361 and 359.9995 gives 360.
double whole_count(double n) { return std::fmod(n, 1) > 0.0009 ? std::ceil(n) : std::floor(n); }

// The loan walked payment by payment, pass after pass with an additional payment between.
plain_run plain_schedule(const schedule_terms& t)
{
    // The refusals before the first row come from schedule_precheck itself and are not worked out
    // anew here.
    plain_run run{schedule_precheck(t), 0, 0, {}};
    if (run.problem != loan_problem::none)
        return run;
    const double ppy = t.interval.payments_per_year;
    // The cursor stepped by fractions of months even where they are whole.
    calendar_cursor cursor{};
    cursor.month = t.start_month;
    cursor.year = t.start_year;
    // The loan starts on the first of its month. The terms count months from 0 and years from
    // 1970, the civil date counts months from 1, hence both shifts.
    civil_date paid_on{1970 + t.start_year, t.start_month + 1, 1};
    cursor.day_number = static_cast<double>(days_from_civil(paid_on));
    std::string date = date_text(cursor.month, cursor.year);
    double principal_paid = 0;
    double interest_paid = 0;
    double remaining = t.loan_size;
    double extra = t.extra_amount;
    int made = 0;
    int extra_rows = 0;
    // Reads the counters at the moment it is called, so each exit reports what was reached by
    // then. Only regular payments are counted in payments, not additional ones.
    auto finish = [&](loan_problem problem) {
        run.problem = problem;
        run.payments = made;
        run.total_interest = interest_paid;
        return run;
    };
    // Each pass solves the count anew from what is still owed, makes up to d regular payments and
    // then at most one additional payment. The totals, the cursor and made carry over; payment, d
    // and balance start afresh.
    for (;;) {
        double payment = t.payment;
        double d = t.extra_frequency;
        double balance = remaining;
        // A payment short of the interest on what is owed adds the rest of the interest to it.
        const double i = (t.rate / ppy) / 100;
        // Written as a negation so that a payment equal to the interest, or a NaN, counts as short
        // too. With 1000 owed at 1 percent a period, a payment of 10 is short and 10.01 is not.
        bool short_of_interest = !(payment > i * remaining);
        double n = solve_num_payments(remaining, payment, t.rate, ppy);
        // With no frequency given, the first pass is meant to cover the whole loan: a count of
        // 359.4 becomes 360 and the payment is solved again to fit it. Once payments have been
        // made d stays 0, so a later pass holds nothing but its additional payment.
        if (d == 0) {
            if (made == 0) {
                n = whole_count(n);
                d = n;
                payment = solve_payment_size(remaining, t.rate, ppy, n);
            }
        } else if (n < d) {
            // The loan ends before the next additional payment is due, so the pass shrinks to what
            // is left: n = 5.3 with d = 12 makes 6 payments.
            d = whole_count(n);
        }
        // A count solved for a payment that does not cover the interest is of no use here, so the
        // pass goes back to the frequency as given.
        if (short_of_interest)
            d = t.extra_frequency;
        // The negated test sends NaN and values below 1 to 0, and the cap keeps the cast in range.
        // Fractions are cut: 2.7 gives 2 regular payments, and 0.5 gives none, leaving a pass with
        // only its additional payment.
        int count = !(d >= 1) ? 0 : d >= 32767 ? 32767 : static_cast<int>(d);
        for (int k = 1; k <= count && made < 32767; ++k) {
            // For 1000 owed, i = 0.01 and n = 12, level is 88.85. At k = 1, y is 1.01 to the 12th,
            // so principal is 78.85 and interest 10.00; at k = 12, y is 1.01 and principal is
            // 87.97. Keep level * (1 / y) as it stands: level / y may round differently in the
            // last bit and fail the comparison.
            double x = std::pow(1 + i, n);
            double level = (x * i / (x - 1)) * remaining;
            double y = std::pow(1 + i, (n - k) + 1);
            double principal = level * (1 / y);
            double interest = payment - principal;
            // Interest now comes from the current balance, and principal may be negative, so the
            // debt grows: 1000 at 1 percent with a payment of 8 gives principal -2 and a balance
            // of 1002.
            if (short_of_interest) {
                interest = balance * i;
                principal = payment - interest;
            } else if (balance < payment) {
                // The last payment takes exactly what is owed plus its interest, so the
                // subtraction below leaves 0 and the loop ends. With 50 owed and 0.50 interest,
                // payment drops to 50.50.
                principal = balance;
                payment = principal + interest;
            }
            principal_paid = principal_paid + principal;
            interest_paid = interest_paid + interest;
            balance = balance - principal;
            // The date shown is the one before the step; weekly rows inside a year show none.
            date = t.interval.unit == 'M' || cursor.fraction == 0
                       ? date_text(cursor.month, cursor.year)
                       : "--- --";
            // This must come after date is composed and before the row is stored: at_year_boundary
            // looks at the cursor already moved past this payment.
            paid_on = advance_calendar(cursor, t.interval);
            run.rows.push_back({made + 1, date, payment, principal, interest, principal_paid,
                                interest_paid, balance, false, at_year_boundary(cursor, t.interval),
                                paid_on});
            ++made;
            if (balance <= 0)
                break;
        }
        if (balance > 0) {
            // With no additional payment to come, the pass decides the outcome. A rest of up to
            // 0.0009 counts as paid and is tested first, so a loan whose 32767th payment leaves
            // 0.0005 is paid off, not over the limit.
            if (!(extra > 0))
                return finish(balance <= 0.0009 ? loan_problem::none
                              : made == 32767   ? loan_problem::too_many_payments
                                                : loan_problem::rate_too_small);
            if (extra_rows == 65535)
                return finish(loan_problem::too_many_additional_payments);
            // Never pay more than is owed. The cut amount brings the balance to 0, so the smaller
            // extra is not carried into another pass.
            if (extra > balance)
                extra = balance;
            // An additional payment is principal in full; interest_paid is left alone.
            principal_paid = principal_paid + extra;
            balance = balance - extra;
            ++extra_rows;
            run.rows.push_back({0, date, extra, extra, 0, principal_paid, interest_paid, balance,
                                true, false, paid_on});
        }
        if (balance <= 0)
            return finish(loan_problem::none);
        // Values of 0 or less have returned already, so only a NaN balance is caught here.
        if (!(balance > 0))
            return finish(loan_problem::rate_too_small);
        // A short pass goes on only if its additional payment more than makes up for the growth;
        // otherwise the debt would never shrink. From 1000 grown to 1002, an extra of 5 leaves 997
        // and continues, while an extra of 2 leaves 1000 and stops.
        if (short_of_interest && !(balance < remaining))
            return finish(loan_problem::payment_below_interest);
        // Tested after the additional payment, so one that follows the 32767th regular payment can
        // still pay off the loan.
        if (made == 32767)
            return finish(loan_problem::too_many_payments);
        // The next pass works its level payment from this reduced balance, with k starting at 1
        // again.
        remaining = balance;
    }
}

// Formats into a fixed buffer, so text past 1023 characters in one call is cut.
void append_format(std::string& out, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// The schedule file of a plain run: headers, rows, year breaks and the summary.
std::string plain_text(const loan_profile& loan, const plain_run& run)
{
    std::string out;
    int page = 1;
    int lines = 0;
    const std::string rule(79, '-');
    auto header = [&](bool page_feed) {
        if (page_feed)
            out += '\f';
        append_format(out, "%75s %d\r\n", "Page", page);
        // The page number stops at 32767 rather than growing further.
        page += page < 32767;
        int title = static_cast<int>(strnlen(loan.loan_name, NAME_SIZE));
        // Centres the name in 80 columns: 16 characters get 32 blanks before them, and a name of
        // 80 or more gets none. The bounded length means the name need not be terminated within
        // its array.
        append_format(out, "%*s%.*s\r\n", std::max(0, (80 - title) / 2), "", title,
                      loan.loan_name);
        append_format(out, "%21s %sAmortization Schedule\r\n\r\n", " ", version_text);
        append_format(out, "%12s %10.2lf %s %10.2lf  %s %.*s\r\n", " L =", loan.loan_size,
                      " P =", loan.payment_size, "Pay Interval =",
                      static_cast<int>(strnlen(loan.interval.text, NAME_SIZE)), loan.interval.text);
        append_format(out, "%12s %10.2lf %s %10.2lf  %s %.*s\r\n", " I =", loan.interest_rate,
                      " C =", loan.compounding, "Start Date =",
                      static_cast<int>(strnlen(loan.start_date, DATE_TEXT_SIZE)), loan.start_date);
        out += "\r\n" + rule + "\r\n";
        out += " Pay#   Date     Payment    Princpl   Interest     PrPaid    IntPaid    Balance \r\n";
        out += rule + "\r\n\r\n";
        // The header's own lines: page, title, heading and blank, two lines of terms, blank, rule,
        // column names, rule, blank. Change this number along with the header text, or the page
        // breaks move.
        lines = 11;
    };
    auto count_line = [&] { lines += lines < 32767; };
    header(false);
    for (const plain_row& r : run.rows) {
        if (r.additional) {
            append_format(out, "%s  %s %10.2lf %10.2lf %s %s %s %10.2lf \r\n", "*    ",
                          r.date.c_str(), r.principal, r.principal, "  --------", "  --------",
                          "  --------", r.balance);
            count_line();
            // An additional row that fills the page starts a new one whatever its balance, unlike
            // a regular row, which needs something still owed.
            if (lines >= loan.lines_per_page)
                header(true);
            continue;
        }
        append_format(out, "%5d  %s %10.2lf %10.2lf %10.2lf %10.2lf %10.2lf %10.2lf \r\n",
                      r.number, r.date.c_str(), r.payment, r.principal, r.interest,
                      r.principal_to_date, r.interest_to_date, r.balance);
        count_line();
        // The blank line after a year's end is left out when the row has filled the page, and it
        // can fill the page itself, hence the second test. With 55 lines a page, the 11 header
        // lines leave room for 44 rows and year breaks.
        bool full = lines >= loan.lines_per_page;
        if (!full && r.year_end) {
            out += "\r\n";
            count_line();
            full = lines >= loan.lines_per_page;
        }
        if (full && r.balance > 0.0009)
            header(true);
    }
    // The summary takes 8 lines: six of blanks, rules and title, then two of figures. At 55 lines
    // a page it moves to a new page once more than 47 are used.
    if (lines + 8 > loan.lines_per_page)
        out += '\f';
    out += "\r\n\r\n--------------\r\nPayout Summary\r\n--------------\r\n\r\n";
    double total_cost = loan.loan_size + run.total_interest;
    append_format(out, "%s%12.2lf   %s%12.2lf\r\n", "# Payments:", run.payments,
                  "Total Principal:", loan.loan_size);
    append_format(out, "%s%12.2lf   %s%12.2lf\r\n", "Total Cost:", total_cost,
                  "Total Interest: ", run.total_interest);
    return out;
}

// The engine's rows as handed on, and each passed on to the text sink too.
struct recording_sink {
    // The text writer's sink, called with its own context, so the recorded rows and the file come
    // from the same run.
    schedule_sink text;
    std::vector<plain_row> rows;
};

void record_begin(void* context)
{
    auto& r = *static_cast<recording_sink*>(context);
    r.text.begin(r.text.context);
}

// Copies the row before passing it on, so the record holds the values just as the engine handed
// them over.
void record_row(void* context, const schedule_row& row)
{
    auto& r = *static_cast<recording_sink*>(context);
    r.rows.push_back({row.number, row.date, row.payment, row.principal, row.interest,
                      row.principal_to_date, row.interest_to_date, row.balance, row.additional,
                      row.year_end, row.paid_on});
    r.text.row(r.text.context, row);
}

void record_end(void* context, bool closed)
{
    auto& r = *static_cast<recording_sink*>(context);
    r.text.end(r.text.context, closed);
}

struct engine_run {
    schedule_result result;
    std::vector<plain_row> rows;
    std::string bytes; // the whole file, when the loan was paid off
};

engine_run run_engine(const loan_profile& loan)
{
    schedule_terms terms = terms_of(
        loan, rate_per_payment(loan.interest_rate, loan.compounding,
                               loan.interval.payments_per_year));
    char* data = nullptr;
    std::size_t size = 0;
    // The stream allocates the buffer and sets data and size, which can be relied on only after a
    // flush or close. The buffer is the caller's to free.
    std::FILE* file = open_memstream(&data, &size);
    schedule_text text{first_report_page(loan), file};
    recording_sink recorder{text_sink(text), {}};
    schedule_sink sink{&recorder, record_begin, record_row, record_end};
    // Initializers in braces are evaluated from left to right, so the engine has finished filling
    // recorder.rows before they are moved out. With the two in the other order the rows would be
    // lost.
    engine_run run{run_amortization(terms, &sink), std::move(recorder.rows), ""};
    if (run.result.problem == loan_problem::none) {
        payout_summary summary{run.result.payments, run.result.total_interest, loan.loan_size};
        write_payout_summary(text, summary);
    }
    // Closing comes after the summary is written and before data is read, since it brings data and
    // size up to date.
    std::fclose(file);
    if (run.result.problem == loan_problem::none)
        run.bytes.assign(data, size);
    std::free(data);
    return run;
}

// Stricter than == in telling 0.0 from -0.0, yet two NaNs with the same bits count as equal.
bool same_bits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The first difference between the engine's rows and the plain ones, or "".
std::string row_difference(const std::vector<plain_row>& got, const std::vector<plain_row>& want)
{
    // Unequal lengths are reported first, so the loop can index both lists by k.
    if (got.size() != want.size())
        return "rows: " + std::to_string(got.size()) + " for " + std::to_string(want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const plain_row& g = got[k];
        const plain_row& w = want[k];
        if (g.number != w.number || g.date != w.date || g.additional != w.additional ||
            g.year_end != w.year_end || g.paid_on.year != w.paid_on.year ||
            g.paid_on.month != w.paid_on.month || g.paid_on.day != w.paid_on.day ||
            !same_bits(g.payment, w.payment) ||
            !same_bits(g.principal, w.principal) || !same_bits(g.interest, w.interest) ||
            !same_bits(g.principal_to_date, w.principal_to_date) ||
            !same_bits(g.interest_to_date, w.interest_to_date) ||
            !same_bits(g.balance, w.balance))
            return "row " + std::to_string(k) + " (payment " + std::to_string(w.number) + ")";
    }
    return "";
}

void set_interval(pay_interval& interval, double count, char unit)
{
    interval.count = count;
    interval.unit = unit;
    // Derived from count and unit, so the three fields have to be set together. A unit other than
    // 'M' is labelled "Weeks" in the text, 'X' included.
    interval.payments_per_year = payments_per_year_of(count, unit);
    std::snprintf(interval.text, sizeof interval.text, "%3.2f %s", count,
                  unit == 'M' ? "Months" : "Weeks");
}

loan_profile loan_of(double loan_size, double payment, double rate, double compounding,
                     double count, char unit, double extra, double frequency, int month,
                     int year, int lines_per_page)
{
    loan_profile loan;
    // Gives the fields not set below their reset values, so two loans built from equal arguments
    // do not differ by leftover memory.
    reset_loan_profile(loan);
    loan.loan_size = loan_size;
    loan.payment_size = payment;
    loan.interest_rate = rate;
    loan.compounding = compounding;
    loan.extra_amount = extra;
    loan.extra_frequency = frequency;
    set_interval(loan.interval, count, unit);
    loan.start_month = static_cast<int16_t>(month);
    loan.start_year = static_cast<int16_t>(year);
    std::snprintf(loan.start_date, sizeof loan.start_date, "%s", date_text(month, year).c_str());
    loan.lines_per_page = static_cast<int16_t>(lines_per_page);
    return loan;
}

// Loans of every shape: long and short, weekly and monthly and odd intervals,
// payments solved for a count or rounded to the cent (some then too small),
// additional payments whole or fractional in amount and frequency, short and
// long pages, long names, start dates past the year table.
loan_profile random_loan(std::mt19937_64& random)
{
    auto real = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Rounds to the nearest hundredth: 1234.567 becomes 1234.57.
    auto cents = [](double v) { return std::round(v * 100) / 100; };
    double loan_size = cents(real(100, 2e6));
    bool long_loan = pick(20) == 0;
    double rate = long_loan ? real(0.01, 3) : pick(3) == 0 ? cents(real(0.01, 30)) : real(0.001, 40);
    const double compoundings[] = {1, 2, 4, 12, 52, 365, 999.99, 3.5};
    double compounding = compoundings[pick(8)];
    const char units[] = {'M', 'W', 'M', 'W', 'X'};
    char unit = units[pick(5)];
    const double counts[] = {1, 1, 0.5, 2, 3, 0.25, 1.5, 6, 12, 13};
    double count = counts[pick(10)];
    double ppy = payments_per_year_of(count, unit);
    // Long loans are solved for up to 40000 payments, past the limit of 32767, so both outcomes
    // turn up; their low rates are drawn above.
    double rows = long_loan ? real(1000, 40000) : real(1, 400);
    double payment = solve_payment_size(loan_size, rate_per_payment(rate, compounding, ppy), ppy,
                                        rows);
    if (pick(2))
        payment = cents(payment);
    double extra = 0;
    double frequency = 0;
    // Three of the six draws leave extra and frequency at 0, so about half the loans have no
    // additional payments.
    switch (pick(6)) {
    case 1:
        extra = cents(real(0, loan_size / 200));
        frequency = std::floor(real(1, 60));
        break;
    case 2:
        extra = real(0, loan_size / 50);
        frequency = real(0, 30);
        break;
    case 3:
        extra = cents(real(0, loan_size / 500));
        // Frequencies below 1 are wanted here: they give passes without a regular payment.
        frequency = real(0, 3);
        break;
    default:
        break;
    }
    // A third of the loans get 1 to 130 lines a page. With 11 or fewer the header alone fills the
    // page, so a new one can follow each row.
    int lines_per_page = pick(3) == 0 ? 1 + pick(130) : 55;
    loan_profile loan = loan_of(loan_size, payment, rate, compounding, count, unit, extra,
                                frequency, pick(12), pick(4) == 0 ? pick(70) : pick(60),
                                lines_per_page);
    std::string name(static_cast<std::size_t>(pick(4) == 0 ? pick(NAME_SIZE) : 16), 'n');
    for (char& c : name)
        c = static_cast<char>('a' + pick(26));
    std::snprintf(loan.loan_name, sizeof loan.loan_name, "%s", name.c_str());
    return loan;
}

} // namespace

namespace {

// Counts what a batch reached, so that a test cannot pass on loans that were nearly all refused.
struct loan_tally {
    int compared = 0;
    int paid_off = 0;
    int long_ones = 0;
};

// Random loans from seed, each run by the engine and plainly, compared row for
// row (every bit of every figure, the dates and days) and byte for byte.
void compare_random_loans(std::uint64_t seed, int count, loan_tally& tally)
{
    std::mt19937_64 random(seed);
    for (int k = 0; k < count; ++k) {
        loan_profile loan = random_loan(random);
        SCOPED_TRACE(testing::Message()
                     << "loan " << k << " of seed " << seed << ": L " << loan.loan_size << " P "
                     << loan.payment_size << " I " << loan.interest_rate << " C "
                     << loan.compounding << " " << loan.interval.text << " $"
                     << loan.extra_amount << " #" << loan.extra_frequency << " lines "
                     << loan.lines_per_page);
        engine_run got = run_engine(loan);
        plain_run want = plain_schedule(terms_of(
            loan, rate_per_payment(loan.interest_rate, loan.compounding,
                                   loan.interval.payments_per_year)));
        // A failed ASSERT leaves this function at once, so the batch stops at the first differing
        // loan and compared falls short of count.
        ASSERT_EQ(got.result.problem, want.problem);
        ASSERT_EQ(row_difference(got.rows, want.rows), "");
        ASSERT_TRUE(same_bits(got.result.payments, want.payments));
        ASSERT_TRUE(same_bits(got.result.total_interest, want.total_interest));
        if (want.problem == loan_problem::none) {
            ASSERT_EQ(got.bytes, plain_text(loan, want));
            ++tally.paid_off;
            // Only paid-off loans get here, so a long loan that ends in a problem is not counted.
            tally.long_ones += want.payments > 1000;
        }
        ++tally.compared;
    }
}

// 20,000 loans more, in shards of 2,500 that run side by side, each from its own seed.
class schedule_reference_shard : public testing::TestWithParam<int> {};

} // namespace

TEST(schedule_reference, random_loans_match_the_plain_formulas_row_for_row_and_byte_for_byte)
{
    loan_tally tally;
    compare_random_loans(20261222, 2500, tally);
    // The table of loans reaches the cases that matter.
    EXPECT_EQ(tally.compared, 2500);
    EXPECT_GT(tally.paid_off, 1500);
    EXPECT_GT(tally.long_ones, 40);
}

TEST_P(schedule_reference_shard, random_loans_match_the_plain_formulas_row_for_row_and_byte_for_byte)
{
    loan_tally tally;
    // The 1 added keeps shard 0 from seeding with 0; the seeds run from 7919 to 63352.
    compare_random_loans(7919 * static_cast<std::uint64_t>(GetParam() + 1), 2500, tally);
    EXPECT_EQ(tally.compared, 2500);
    EXPECT_GT(tally.paid_off, 1500);
    EXPECT_GT(tally.long_ones, 40);
}

// The end of the range is excluded, so the parameters are 0 to 7.
INSTANTIATE_TEST_SUITE_P(TwentyThousandLoans, schedule_reference_shard, testing::Range(0, 8));

TEST(schedule_reference, loans_at_the_payment_limit_match_the_plain_formulas)
{
    // 32767 weekly payments exactly, just past the limit, and additional payments
    // that bring a loan of 40000 payments within it, or not.
    const double counts[][3] = {{32767, 0, 0}, {32767.6, 0, 0}, {40000, 20000, 100},
                                {40000, 1, 40000}, {40000, 0.01, 0.5}, {40000, 30, 2}};
    // Each entry holds the count the payment is solved for, the additional amount and its
    // frequency. With 0.01 at frequency 0.5 no regular payment is made, so the plain run stops
    // after 65535 additional rows. A solved count of 32767.6 is rounded to 32768, one more than
    // can be made.
    for (const auto& c : counts) {
        SCOPED_TRACE(c[0]);
        loan_profile loan = loan_of(1e6, 0, 1, 12, 1, 'W', c[1], c[2], 0, 23, 55);
        loan.payment_size = solve_payment_size(1e6, rate_per_payment(1, 12, 52), 52, c[0]);
        engine_run got = run_engine(loan);
        plain_run want = plain_schedule(terms_of(loan, rate_per_payment(1, 12, 52)));
        ASSERT_EQ(got.result.problem, want.problem);
        ASSERT_EQ(row_difference(got.rows, want.rows), "");
        ASSERT_TRUE(same_bits(got.result.total_interest, want.total_interest));
        if (want.problem == loan_problem::none) {
            EXPECT_EQ(got.bytes, plain_text(loan, want));
        }
    }
}

namespace {

// The engine's route for as long as it lives, then the fast one again.
struct engine_route_for {
    explicit engine_route_for(engine_route chosen) { use_engine_route(chosen); }
    ~engine_route_for() { use_engine_route(engine_route::fast); }
    // A copy would put the fast route back when destroyed, while the first object still needed its
    // own.
    engine_route_for(const engine_route_for&) = delete;
    engine_route_for& operator=(const engine_route_for&) = delete;
};

engine_run run_engine_by(engine_route chosen, const loan_profile& loan)
{
    // Must outlive the call below; the destructor runs only after the result has been made.
    engine_route_for route(chosen);
    return run_engine(loan);
}

} // namespace

TEST(schedule_reference, rows_in_registers_match_the_plain_route_bit_for_bit)
{
    std::mt19937_64 random(87);
    std::vector<loan_profile> loans;
    for (int k = 0; k < 1500; ++k)
        loans.push_back(random_loan(random));
    // Amounts at the ends of the doubles' range, where a wider exponent would keep
    // a product or a sum that a double cannot: the plain route's to take.
    const double sizes[] = {1e-310, 1e-305, 1e-160, 2e151, 1e300, 1e305, 1e308};
    const double rates[] = {0.5, 12, 90};
    // Seven sizes, three rates, with and without an additional payment every 7 payments: 42 loans
    // placed after the random ones.
    for (double size : sizes) {
        for (double rate : rates) {
            for (double extra : {0.0, size / 100}) {
                loan_profile loan =
                    loan_of(size, 0, rate, 12, 1, 'M', extra, extra > 0 ? 7 : 0, 0, 23, 55);
                // The payment is solved for 360 months at the loan's own size, so it scales with
                // the amount even at these extremes.
                loan.payment_size =
                    solve_payment_size(size, rate_per_payment(rate, 12, 12), 12, 360);
                loans.push_back(loan);
            }
        }
    }
    int paid_off = 0;
    int extreme_paid_off = 0;
    for (std::size_t k = 0; k < loans.size(); ++k) {
        const loan_profile& loan = loans[k];
        SCOPED_TRACE(testing::Message() << "loan " << k << ": L " << loan.loan_size << " P "
                                        << loan.payment_size << " I " << loan.interest_rate);
        engine_run plain = run_engine_by(engine_route::plain, loan);
        engine_run fast = run_engine_by(engine_route::fast, loan);
        ASSERT_EQ(fast.result.problem, plain.result.problem);
        ASSERT_EQ(row_difference(fast.rows, plain.rows), "");
        ASSERT_TRUE(same_bits(fast.result.payments, plain.result.payments));
        ASSERT_TRUE(same_bits(fast.result.total_interest, plain.result.total_interest));
        ASSERT_EQ(fast.bytes, plain.bytes);
        if (plain.result.problem == loan_problem::none) {
            ++paid_off;
            // Indexes from 1500 on are the extreme loans, so this number must follow the random
            // count above.
            extreme_paid_off += k >= 1500;
        }
    }
    EXPECT_GT(paid_off, 1000);
    EXPECT_GT(extreme_paid_off, 20);
}
