// The loan checks: each one at and around its boundary, in their fixed order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/loan/loan_record.h"
#include "core/loan/validation.h"

namespace {

// Runs validate_loan over a table of loans and compares the single problem it returns with the one
// the row expects. Each row carries the loan's figures plus an interval count and unit, from which
// the test builds the pay_interval. A second test holds the loan's figures still, varies the count
// over thousands of values in both units, and compares the interval refusal with truncates_whole,
// an independent statement of the same rule. No row depends on another.
struct check_case {
    const char* what;
    // Rows fill the struct by position and these seven are all doubles, so a figure put one place
    // off still compiles and quietly tests something else. The order is that of validate_loan's
    // arguments.
    double l, p, i, c, n, extra, frequency;
    double count;
    char unit;
    loan_problem problem;
};

// A sound monthly loan is L 1000, P 100, I 12, C 12, N 12; each row changes what it names.
const check_case check_cases[] = {
    {"sound loan", 1000, 100, 12, 12, 12, 0, 0, 1, 'M', loan_problem::none},
    {"L zero", 0, 100, 12, 12, 12, 0, 0, 1, 'M', loan_problem::not_positive},
    {"P negative", 1000, -1, 12, 12, 12, 0, 0, 1, 'M', loan_problem::not_positive},
    {"I zero", 1000, 100, 0, 12, 12, 0, 0, 1, 'M', loan_problem::not_positive},
    {"C zero", 1000, 100, 12, 0, 12, 0, 0, 1, 'M', loan_problem::not_positive},
    {"N zero", 1000, 100, 12, 12, 0, 0, 0, 1, 'M', loan_problem::not_positive},
    {"P equal to L", 1000, 1000, 12, 12, 12, 0, 0, 1, 'M', loan_problem::payment_not_below_loan},
    {"P just below L", 1000, 999.99, 12, 12, 12, 0, 0, 1, 'M', loan_problem::none},
    {"first failing check wins", 1000, 1000, 120, 400, 1, 0, 0, 2, 'M', loan_problem::payment_not_below_loan},
    {"I 99", 1000, 100, 99, 12, 12, 0, 0, 1, 'M', loan_problem::none},
    {"I 99.01", 1000, 100, 99.01, 12, 12, 0, 0, 1, 'M', loan_problem::rate_too_high},
    {"C 365", 1000, 100, 12, 365, 12, 0, 0, 1, 'M', loan_problem::none},
    {"C 366", 1000, 100, 12, 366, 12, 0, 0, 1, 'M', loan_problem::compounding_too_high},
    {"C 999.99, continuous", 1000, 100, 12, 999.99, 12, 0, 0, 1, 'M', loan_problem::none},
    {"C 999.98", 1000, 100, 12, 999.98, 12, 0, 0, 1, 'M', loan_problem::compounding_too_high},
    {"N 1", 1000, 100, 12, 12, 1, 0, 0, 1, 'M', loan_problem::too_few_payments},
    {"N 1.5", 1000, 100, 12, 12, 1.5, 0, 0, 1, 'M', loan_problem::none},
    {"# without $", 1000, 100, 12, 12, 12, 0, 3, 1, 'M', loan_problem::extra_amount_missing},
    {"$ without #", 1000, 100, 12, 12, 12, 50, 0, 1, 'M', loan_problem::extra_frequency_missing},
    {"$ equal to L", 1000, 100, 12, 12, 12, 1000, 3, 1, 'M', loan_problem::extra_amount_too_large},
    {"$ just below L", 1000, 100, 12, 12, 12, 999.99, 3, 1, 'M', loan_problem::none},
    {"0.5 months", 1000, 100, 12, 12, 12, 0, 0, 0.5, 'M', loan_problem::none},
    {"0.25 months", 1000, 100, 12, 12, 12, 0, 0, 0.25, 'M', loan_problem::none},
    {"0.1 months", 1000, 100, 12, 12, 12, 0, 0, 0.1, 'M', loan_problem::none},
    {"2 months", 1000, 100, 12, 12, 12, 0, 0, 2, 'M', loan_problem::monthly_interval},
    {"0.333 months", 1000, 100, 12, 12, 12, 0, 0, 0.333, 'M', loan_problem::monthly_interval},
    {"1/32767 months, the largest whole 16-bit quotient", 1000, 100, 12, 12, 12, 0, 0,
     1.0 / 32767, 'M', loan_problem::none},
    {"1/32768 months, past 16 bits", 1000, 100, 12, 12, 12, 0, 0, 1.0 / 32768, 'M', loan_problem::monthly_interval},
    {"1e-300 months, far past 16 bits", 1000, 100, 12, 12, 12, 0, 0, 1e-300, 'M', loan_problem::monthly_interval},
    {"negative count passes the whole-number test", 1000, 100, 12, 12, 12, 0, 0, -0.5, 'M', loan_problem::none},
    {"1 week", 1000, 100, 12, 12, 12, 0, 0, 1, 'W', loan_problem::none},
    {"13 weeks", 1000, 100, 12, 12, 12, 0, 0, 13, 'W', loan_problem::none},
    {"0.5 weeks", 1000, 100, 12, 12, 12, 0, 0, 0.5, 'W', loan_problem::none},
    {"3 weeks", 1000, 100, 12, 12, 12, 0, 0, 3, 'W', loan_problem::weekly_interval},
    {"52/32768 weeks", 1000, 100, 12, 12, 12, 0, 0, 52.0 / 32768, 'W', loan_problem::weekly_interval},
    {"3 of another unit skips the weekly test", 1000, 100, 12, 12, 12, 0, 0, 3, 'X', loan_problem::none},
    {"P exactly one month's nominal interest", 1000, 10, 12, 12, 2, 0, 0, 1, 'M', loan_problem::payment_below_interest},
    {"P a cent above it", 1000, 10.01, 12, 12, 2, 0, 0, 1, 'M', loan_problem::none},
    {"weekly interest is a 52nd", 5200, 12, 12, 12, 2, 0, 0, 1, 'W', loan_problem::payment_below_interest},
    {"weekly, a cent above", 5200, 12.01, 12, 12, 2, 0, 0, 1, 'W', loan_problem::none},
};

} // namespace

TEST(validate_loan, each_check_at_and_around_its_boundary)
{
    for (const check_case& c : check_cases) {
        SCOPED_TRACE(c.what);
        pay_interval interval{};
        interval.count = c.count;
        interval.unit = c.unit;
        // Derived from the same count and unit, so that the interval handed over agrees with
        // itself.
        interval.payments_per_year = payments_per_year_of(c.count, c.unit);
        EXPECT_EQ(validate_loan(c.l, c.p, c.i, c.c, c.n, c.extra, c.frequency, interval), c.problem);
    }
}

namespace {

// The interval's check as a truncation into 16 bits states it.
bool truncates_whole(double t)
{
    // Converting a double beyond int16_t's range is undefined, so this has to come before the
    // cast. A count of 1/32768 months gives t = 32768 and stops here, and so does an infinite
    // quotient.
    if (t > 32767)
        return false;
    // Written as a negation so that NaN leaves here along with the negative numbers; a plain t < 0
    // would let NaN through to the cast. A count of -0.5 months gives t = -2 and counts as whole,
    // as the table's negative row expects.
    if (!(t >= 0))
        return true;
    auto truncated = static_cast<int16_t>(t);
    // The cast drops any fraction: 52 / 13 = 4 stays 4 and is whole, while 52 / 3 = 17.33 becomes
    // 17, which is less than t, and is not.
    return !(truncated < t);
}

} // namespace

TEST(validate_loan, an_interval_is_whole_in_16_bits_as_its_truncation_says)
{
    // The extremes push the quotient both ways: 1e300 makes it a tiny fraction that truncates to
    // 0, and 4.9e-324 makes it overflow to infinity.
    std::vector<double> counts = {1, 2, 0.5, 0.25, 1.0 / 3, 0.333, 0.3, 1e-300, 4.9e-324, 1e300,
                                  52.0 / 32767, 52.0 / 32768, 1.0 / 32767, 1.0 / 32768};
    // Steps of 7 from 1 land on 32768 and end at 32999, so the quotients cross the 16-bit limit.
    // They miss 32767, which is why the list above names it.
    for (int k = 1; k <= 33000; k += 7) {
        counts.push_back(1.0 / k);
        counts.push_back(52.0 / k);
        // One double away from an exact fraction, the quotient may round back to k or land beside
        // it, so these counts show up any difference in how the division is done.
        counts.push_back(std::nextafter(1.0 / k, 1.0));
        counts.push_back(std::nextafter(52.0 / k, 0.0));
    }
    for (double count : counts)
        for (char unit : {'M', 'W'}) {
            pay_interval interval{};
            interval.count = count;
            interval.unit = unit;
            interval.payments_per_year = payments_per_year_of(count, unit);
            loan_problem refusal = unit == 'M' ? loan_problem::monthly_interval
                                               : loan_problem::weekly_interval;
            bool whole = truncates_whole(unit == 'M' ? 1 / count : 52 / count);
            // Only the unit's own interval problem counts as a refusal; any other result is taken
            // as the interval having passed.
            bool refused = validate_loan(1000, 100, 12, 12, 12, 0, 0, interval) == refusal;
            EXPECT_EQ(refused, !whole) << count << ' ' << unit;
        }
}
