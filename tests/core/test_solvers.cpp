// The rate per payment and the solvers, against values computed independently.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/loan/solvers.h"

namespace {

struct rate_case {
    double i, c, ppy;
    double r; // to six decimals
};

const rate_case rate_cases[] = {
    {12, 12, 12, 12.000000},
    {12, 1, 12, 11.386552},
    {12, 365, 12, 12.058209},
    {12, 999.99, 12, 12.060201},  // continuous
    {12, 999.98, 12, 12.059473},  // not continuous: 999.98 periods
    {12, 12, 52, 11.954116},
    {6, 4, 26, 5.962271},
    {99, 999.99, 12, 103.198408},
    {0.5, 2, 52, 0.499400},
    {24, 12, 24, 23.881185},
    {9.5, 365, 4, 9.612445},
};

} // namespace

TEST(rate_per_payment, six_decimal_table)
{
    for (const rate_case& c : rate_cases) {
        SCOPED_TRACE(testing::Message() << "I " << c.i << " C " << c.c << " ppy " << c.ppy);
        EXPECT_NEAR(rate_per_payment(c.i, c.c, c.ppy), c.r, 0.5e-6);
    }
}

namespace {

// R is the yearly rate compounded once per payment, so the periodic rate is R / ppy / 100.
// Expected values from an independent financial-functions library (present value, payment,
// number of periods), confirmed to 1e-12 with 40-digit arithmetic.
struct closed_form_case {
    double r, ppy, n, l, p;
    double loan_for_p, payment_for_l, payments_for_l_p;
};

const closed_form_case closed_form_cases[] = {
    {12, 12, 12, 1000, 100, 1125.5077473484635, 88.848788678341677, 10.588644459423231},
    {9.5, 12, 360, 100000, 840.85, 99999.499654195257, 840.85420717874968, 360.01021288059530},
    {0.5, 12, 3000, 100000, 58.4, 99993.031789925182, 58.404069718270208, 3000.4164775157683},
    {3.25, 12, 180, 250000, 1800, 256166.21651861438, 1756.6719222997176, 174.46001839323424},
    {6, 12, 60, 25000, 500, 25862.780375565493, 483.32003823570670, 57.680135957776329},
    {18, 12, 24, 5000, 260, 5207.9053952496579, 249.62050984754504, 22.858127718755078},
    {24, 52, 104, 8000, 100, 8244.8797356061768, 97.029917434105869, 100.07352479758144},
    {36, 26, 52, 1500, 45, 1660.2224950054517, 40.657201190240677, 45.017197504022427},
    {60, 12, 36, 10000, 600, 9928.1110245419768, 604.34457120475281, 36.723784388301482},
    {99, 12, 2, 1000, 800, 1421.7367418888571, 562.69207683073250, 1.3729584054282791},
    {7.125, 12, 480, 999999999999.99, 6500000000, 1030876606208.4751, 6305313323.4894991,
     413.37670378757292},
    {1, 1, 30, 50000, 2000, 51615.416442575181, 1937.4056607923558, 28.911809737480798},
};

void expect_relative(double actual, double expected)
{
    EXPECT_LE(std::fabs(actual - expected), 1e-8 * std::fabs(expected))
        << "actual " << actual << " expected " << expected;
}

} // namespace

TEST(closed_form_solvers, agree_with_independent_values)
{
    for (const closed_form_case& c : closed_form_cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.r << " ppy " << c.ppy << " N " << c.n);
        expect_relative(solve_loan_size(c.p, c.n, c.r, c.ppy), c.loan_for_p);
        expect_relative(solve_payment_size(c.l, c.r, c.ppy, c.n), c.payment_for_l);
        expect_relative(solve_num_payments(c.l, c.p, c.r, c.ppy), c.payments_for_l_p);
    }
}

TEST(closed_form_solvers, each_solve_undoes_the_others)
{
    for (const closed_form_case& c : closed_form_cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.r << " ppy " << c.ppy << " N " << c.n);
        double p = solve_payment_size(c.l, c.r, c.ppy, c.n);
        expect_relative(solve_loan_size(p, c.n, c.r, c.ppy), c.l);
        expect_relative(solve_num_payments(c.l, p, c.r, c.ppy), c.n);
    }
}

namespace {

struct search_case {
    double l, p, n, ppy, c;
    double rate;
    int16_t trials;
};

const search_case search_cases[] = {
    // 840.85 lies just below the 9.5 % payment, so the rate is cut to 9.49.
    {100000, 840.85, 360, 12, 12, 9.49, 22},
    // A true rate above 100 %: every level runs its ten trials.
    {1000, 200, 12, 12, 12, 99.99, 40},
    // A true rate of about 0.005 %: no trial rate is low enough.
    {100000, 277.80, 360, 12, 12, 0, 0},
    {100000, 58.40, 3000, 12, 12, 0.49, 13},
};

} // namespace

TEST(solve_interest_rate, cuts_to_two_decimals_and_counts_trials)
{
    for (const search_case& c : search_cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.l << " P " << c.p << " N " << c.n);
        int16_t trials = -1;
        double rate = solve_interest_rate(c.l, c.p, c.n, c.ppy, c.c, rate_search_tolerance, trials);
        EXPECT_NEAR(rate, c.rate, 1e-9);
        EXPECT_EQ(trials, c.trials);
    }
}

TEST(solve_interest_rate, returns_a_trial_that_lands_within_tolerance)
{
    // The loan that 100 a month repays over a year at exactly 10 %: the first trial finds it.
    double l = solve_loan_size(100, 12, rate_per_payment(10, 12, 12), 12);
    int16_t trials = -1;
    EXPECT_EQ(solve_interest_rate(l, 100, 12, 12, 12, rate_search_tolerance, trials), 10);
    EXPECT_EQ(trials, 0);
    // At 13 %: the second level's third trial (10 + 1 + 1 + 1, after 10 and 20 at the first).
    l = solve_loan_size(100, 12, rate_per_payment(13, 12, 12), 12);
    EXPECT_NEAR(solve_interest_rate(l, 100, 12, 12, 12, rate_search_tolerance, trials), 13, 1e-12);
    EXPECT_EQ(trials, 3);
}

TEST(rate_computable, refuses_a_rate_that_does_not_change_one_plus_i)
{
    struct {
        double i, c, ppy;
        bool computable;
    } cases[] = {
        {12, 12, 12, true},
        {0.01, 12, 12, true},
        {1e-10, 12, 12, true},
        {1e-14, 12, 12, false}, // (1 + I / 1200) rounds to 1
        {1e-12, 999.99, 12, true}, // e^(I / 100) is still above 1
        {1e-14, 999.99, 12, false},
        {0, 12, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "I " << c.i << " C " << c.c);
        EXPECT_EQ(rate_computable(rate_per_payment(c.i, c.c, c.ppy), c.ppy), c.computable);
    }
    EXPECT_FALSE(rate_computable(std::numeric_limits<double>::quiet_NaN(), 12));
    EXPECT_FALSE(rate_computable(std::numeric_limits<double>::infinity(), 12));
    EXPECT_FALSE(rate_computable(12, std::numeric_limits<double>::infinity()));
}

TEST(rate_computable, from_its_bits_as_one_plus_i_says)
{
    // Periodic rates at and beside 2^-53, where 1 + i first rounds above 1, and at the ends.
    std::vector<double> rates;
    for (double i : {0x1p-53, 0x1p-52, 0x1.8p-53, 1e-300, 4.9e-324, 0.0, -0.0, -0x1p-53, 1.0,
                     1e300, std::numeric_limits<double>::max()}) {
        rates.push_back(i);
        rates.push_back(std::nextafter(i, 0.0));
        rates.push_back(std::nextafter(i, 1.0));
    }
    rates.push_back(std::numeric_limits<double>::infinity());
    rates.push_back(-std::numeric_limits<double>::infinity());
    rates.push_back(std::numeric_limits<double>::quiet_NaN());
    for (double i : rates)
        for (double ppy : {1.0, 12.0, 52.0, 0.5}) {
            // The rate whose periodic rate is i, as near as a double comes, and its own check.
            double rate = i * 100 * ppy;
            volatile double periodic = periodic_rate(rate, ppy);
            volatile double grown = 1 + periodic;
            bool expected = periodic > 0 && std::isfinite(periodic) && grown > 1;
            EXPECT_EQ(rate_computable(rate, ppy), expected) << i << " " << ppy;
        }
}
