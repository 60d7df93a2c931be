// The count of payments known before a run, as the JSON loan object names it
// ahead of the rows, against the count the run itself makes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/loan/amortization.h"
#include "core/loan/solvers.h"

namespace {

// Random loans get the payment that repays them in a chosen number of payments, and the count
// planned from their terms must equal a full run's. Both tests build terms here without additional
// principal, which the second then adds. The terms hold the rate per payment interval, converted
// from a yearly rate compounded monthly.
schedule_terms terms_for(double loan, double payment, double rate, double count, char unit)
{
    pay_interval interval{};
    interval.count = count;
    interval.unit = unit;
    interval.payments_per_year = payments_per_year_of(count, unit);
    double per_payment = rate_per_payment(rate, 12, interval.payments_per_year);
    return {loan, payment, per_payment, interval, 0, 0, 0, 23};
}

} // namespace

TEST(planned_payments, equal_the_runs_count_without_additional_principal)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(0, 1);
    const struct {
        double count;
        char unit;
    } intervals[] = {{1, 'M'}, {0.5, 'M'}, {0.25, 'M'}, {1, 'W'}, {2, 'W'}, {4, 'W'}};
    int closed = 0;
    for (int k = 0; k < 3000; ++k) {
        const auto& in = intervals[k % 6];
        double loan = std::pow(10, 2 + 10 * unit(random));
        double rate = std::pow(10, -2 + 4 * unit(random));
        if (rate > 99)
            rate = 99;
        // About 3 to 32767, spread evenly by magnitude: whole when k is a multiple of 3, otherwise
        // with a fraction.
        double n = 2 + std::floor(std::pow(32765, unit(random))) + (k % 3 ? unit(random) : 0);
        // The payment of 1 is replaced below, once the terms give the periodic rate it depends on.
        schedule_terms t = terms_for(loan, 1, rate, in.count, in.unit);
        double i = periodic_rate(t.rate, t.interval.payments_per_year);
        t.payment = loan * i / (1 - std::pow(1 + i, -n));
        if (schedule_precheck(t) != loan_problem::none)
            continue;
        schedule_result run = run_amortization(t, nullptr);
        if (run.problem != loan_problem::none)
            continue;
        ++closed;
        EXPECT_EQ(planned_payments(t), run.payments) << loan << " " << t.payment << " " << rate;
    }
    // Skipped loans compare nothing, so more than 2000 of the 3000 must have closed.
    EXPECT_GT(closed, 2000);
}

TEST(planned_payments, are_unknown_with_additional_principal)
{
    schedule_terms t = terms_for(1000, 100, 12, 1, 'M');
    // At 1 % a month the closed form gives 10.59 payments, and the part payment counts as one.
    EXPECT_EQ(planned_payments(t), 11);
    t.extra_amount = 50;
    t.extra_frequency = 3;
    EXPECT_EQ(planned_payments(t), -1);
}
