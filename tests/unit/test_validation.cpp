// The loan checks: each code at and around its boundary, in their fixed order.
#include <gtest/gtest.h>

#include <cstring>

#include "loan/loan_profile.h"
#include "loan/validation.h"

namespace {

// One call of validate_loan: its seven numbers in argument order, then the count and unit that
// make the pay interval, and the code expected. A code of -1 means that no check failed; the
// others are indexes into validation_messages.
struct check_case {
    const char* what;
    double l, p, i, c, n, extra, frequency;
    double count;
    char unit;
    int16_t code;
};

// A sound monthly loan is L 1000, P 100, I 12, C 12, N 12; each row changes what it names.
const check_case check_cases[] = {
    {"sound loan", 1000, 100, 12, 12, 12, 0, 0, 1, 'M', -1},
    {"L zero", 0, 100, 12, 12, 12, 0, 0, 1, 'M', 0},
    {"P negative", 1000, -1, 12, 12, 12, 0, 0, 1, 'M', 0},
    {"I zero", 1000, 100, 0, 12, 12, 0, 0, 1, 'M', 0},
    {"C zero", 1000, 100, 12, 0, 12, 0, 0, 1, 'M', 0},
    {"N zero", 1000, 100, 12, 12, 0, 0, 0, 1, 'M', 0},
    {"P equal to L", 1000, 1000, 12, 12, 12, 0, 0, 1, 'M', 1},
    {"P just below L", 1000, 999.99, 12, 12, 12, 0, 0, 1, 'M', -1},
    {"first failing check wins", 1000, 1000, 120, 400, 1, 0, 0, 2, 'M', 1},
    {"I 99", 1000, 100, 99, 12, 12, 0, 0, 1, 'M', -1},
    {"I 99.01", 1000, 100, 99.01, 12, 12, 0, 0, 1, 'M', 2},
    {"C 365", 1000, 100, 12, 365, 12, 0, 0, 1, 'M', -1},
    {"C 366", 1000, 100, 12, 366, 12, 0, 0, 1, 'M', 3},
    {"C 999.99, continuous", 1000, 100, 12, 999.99, 12, 0, 0, 1, 'M', -1},
    {"C 999.98", 1000, 100, 12, 999.98, 12, 0, 0, 1, 'M', 3},
    {"N 1", 1000, 100, 12, 12, 1, 0, 0, 1, 'M', 4},
    {"N 1.5", 1000, 100, 12, 12, 1.5, 0, 0, 1, 'M', -1},
    {"# without $", 1000, 100, 12, 12, 12, 0, 3, 1, 'M', 5},
    {"$ without #", 1000, 100, 12, 12, 12, 50, 0, 1, 'M', 6},
    {"$ equal to L", 1000, 100, 12, 12, 12, 1000, 3, 1, 'M', 7},
    {"$ just below L", 1000, 100, 12, 12, 12, 999.99, 3, 1, 'M', -1},
    {"0.5 months", 1000, 100, 12, 12, 12, 0, 0, 0.5, 'M', -1},
    {"0.25 months", 1000, 100, 12, 12, 12, 0, 0, 0.25, 'M', -1},
    {"0.1 months", 1000, 100, 12, 12, 12, 0, 0, 0.1, 'M', -1},
    {"2 months", 1000, 100, 12, 12, 12, 0, 0, 2, 'M', 8},
    {"0.333 months", 1000, 100, 12, 12, 12, 0, 0, 0.333, 'M', 8},
    {"1/32767 months, the largest whole 16-bit quotient", 1000, 100, 12, 12, 12, 0, 0,
     1.0 / 32767, 'M', -1},
    {"1/32768 months, past 16 bits", 1000, 100, 12, 12, 12, 0, 0, 1.0 / 32768, 'M', 8},
    {"1e-300 months, far past 16 bits", 1000, 100, 12, 12, 12, 0, 0, 1e-300, 'M', 8},
    {"negative count passes the whole-number test", 1000, 100, 12, 12, 12, 0, 0, -0.5, 'M', -1},
    {"1 week", 1000, 100, 12, 12, 12, 0, 0, 1, 'W', -1},
    {"13 weeks", 1000, 100, 12, 12, 12, 0, 0, 13, 'W', -1},
    {"0.5 weeks", 1000, 100, 12, 12, 12, 0, 0, 0.5, 'W', -1},
    {"3 weeks", 1000, 100, 12, 12, 12, 0, 0, 3, 'W', 9},
    {"52/32768 weeks", 1000, 100, 12, 12, 12, 0, 0, 52.0 / 32768, 'W', 9},
    {"3 of another unit skips the weekly test", 1000, 100, 12, 12, 12, 0, 0, 3, 'X', -1},
    {"P exactly one month's nominal interest", 1000, 10, 12, 12, 2, 0, 0, 1, 'M', 10},
    {"P a cent above it", 1000, 10.01, 12, 12, 2, 0, 0, 1, 'M', -1},
    {"weekly interest is a 52nd", 5200, 12, 12, 12, 2, 0, 0, 1, 'W', 10},
    {"weekly, a cent above", 5200, 12.01, 12, 12, 2, 0, 0, 1, 'W', -1},
};

} // namespace

TEST(ValidateLoan, EachCheckAtAndAroundItsBoundary)
{
    for (const check_case& c : check_cases) {
        SCOPED_TRACE(c.what);
        pay_interval interval{};
        interval.count = c.count;
        interval.unit = c.unit;
        // Worked out from the same count and unit, so the interval agrees with itself as
        // validate_loan expects.
        interval.payments_per_year = payments_per_year_of(c.count, c.unit);
        // A monthly count must divide 1 into a whole number that fits 16 bits, and a weekly count
        // must do so with 52: 0.25 months gives 4 and 13 weeks also 4, but 3 weeks gives 17.33 and
        // code 9. For code 10 the payment must exceed one period's interest: 1000 at 12 percent is
        // 10 a month, so P 10 fails and 10.01 passes; 5200 gives 12 a week.
        EXPECT_EQ(validate_loan(c.l, c.p, c.i, c.c, c.n, c.extra, c.frequency, interval), c.code);
    }
}

TEST(ValidateLoan, MessagesOfTheCodes)
{
    // These samples tie texts to their codes; a message put in or taken out before one of them
    // would shift it and fail here.
    EXPECT_STREQ(validation_messages[0], "L, P, I, C, and N must be greater than zero");
    EXPECT_STREQ(validation_messages[3], "Number of compounding periods must be less than 366");
    EXPECT_STREQ(validation_messages[8], "For monthly payments, valid values are 1, 0.5, or 0.25");
    EXPECT_STREQ(validation_messages[10], "Annual payments must be greater than annual interest!");
    // Keeps every message to 62 characters at most, so it fits the 63 cells after the message
    // line's label without being cut.
    for (int code = 0; code < VALIDATION_CODES; ++code)
        EXPECT_LT(std::strlen(validation_messages[code]), 63u) << code;
    EXPECT_STREQ(command_not_implemented, "Command not (yet) implemented");
}
