// The rows' powers against pow itself, bit for bit: random rates and counts
// as loans have them, and bases whose powers are exact or fall on a tie.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/loan/falling_powers.h"

namespace {

// The powers from base^top down to base^1, each against pow; the first that differs, or 0.
double first_difference(double base, double top)
{
    falling_powers powers = start_falling_powers(base, top);
    EXPECT_TRUE(powers.product) << base << "^" << top;
    for (double e = top; e >= 1; --e) {
        double got = next_falling_power(powers);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(std::pow(base, e)))
            return e;
    }
    return 0;
}

} // namespace

TEST(falling_powers, random_loan_rates_and_counts_give_pows_bits)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 1200; ++k) {
        // Monthly and weekly rates from a hundredth of a percent to 40 % a year.
        double yearly = unit(random) < 0.5 ? 0.01 + 3 * unit(random) : 0.05 + 40 * unit(random);
        double base = 1 + (yearly / (unit(random) < 0.7 ? 12 : 52)) / 100;
        double top = std::floor(unit(random) < 0.5 ? 2 + 400 * unit(random)
                                                   : 2 + 32765 * unit(random));
        if (top * std::log(base) >= 600)
            continue;
        ASSERT_EQ(first_difference(base, top), 0) << "base " << base << " top " << top;
    }
}

TEST(falling_powers, exact_powers_ties_and_extremes_give_pows_bits)
{
    struct power_case {
        double base;
        double top;
    };
    // 1.5^m and 1.25^m are exact for small m and then fall on ties; the rest
    // are the smallest rates, the longest runs and the widest span kept.
    const power_case cases[] = {
        {1.5, 1000},          {1.25, 2000},        {1.125, 3000},       {1 + 0x1p-52, 32767},
        {1 + 1e-9, 1 << 20},  {1.0001, 1 << 20},   {1.033, 18000},      {1.9, 930},
        {1 + 0x1p-20, 40000}, {1.0000001, 32767},
    };
    for (const power_case& c : cases)
        EXPECT_EQ(first_difference(c.base, c.top), 0) << "base " << c.base << " top " << c.top;
}

TEST(falling_powers, no_product_where_it_would_not_be_exact)
{
    // Not a whole count, a base outside (1, 2), past 2^20 rows, past the span kept.
    const double cases[][2] = {{1.01, 12.5}, {1, 12}, {2, 12}, {0.99, 12}, {1.001, (1 << 20) + 1},
                               {1.5, 2000}};
    for (const auto& c : cases)
        EXPECT_FALSE(start_falling_powers(c[0], c[1]).product) << c[0] << "^" << c[1];
}
