// The chart's amount axes and its amounts with thousands separators.
#include <gtest/gtest.h>

#include <string>

#include "core/chart/chart_axis.h"

namespace {

std::string grouped(double value, int decimals)
{
    // The text is built from the returned length, so the result holds exactly the characters
    // counted and does not depend on a terminator in the buffer.
    char text[grouped_room];
    return std::string(text, put_grouped(text, value, decimals));
}

std::string grouped_cents(long long cents)
{
    char text[grouped_room];
    return std::string(text, put_grouped_cents(text, cents));
}

} // namespace

TEST(chart_axis, the_fewest_round_steps_that_reach_the_top)
{
    // Steps are 1, 2 or 5 times a power of ten. For 250001 in at most five steps, 50000 would need
    // six, so the step goes up to 100000 and three of them reach 300000. Decimals are as many as
    // the step needs: 0.002 takes three.
    const struct {
        double top;
        int max_steps;
        double step;
        int steps;
        int decimals;
    } cases[] = {
        {1000, 5, 200, 5, 0},          {250000, 5, 50000, 5, 0},   {250001, 5, 100000, 3, 0},
        {1000000, 5, 200000, 5, 0},    {21073.5, 4, 10000, 3, 0},  {999999999999.99, 5, 200e9, 5, 0},
        {1, 5, 0.2, 5, 1},             {0.01, 5, 0.002, 5, 3},     {7, 4, 2, 4, 0},
        {100, 4, 50, 2, 0},            {5, 5, 1, 5, 0},            {0.5, 4, 0.2, 3, 1},
    };
    for (const auto& c : cases) {
        amount_axis axis = axis_for(c.top, c.max_steps);
        EXPECT_DOUBLE_EQ(axis.step, c.step) << c.top;
        EXPECT_EQ(axis.steps, c.steps) << c.top;
        EXPECT_EQ(axis.decimals, c.decimals) << c.top;
        EXPECT_GE(axis_top(axis), c.top) << c.top;
    }
}

TEST(chart_axis, amounts_in_groups_of_three)
{
    // The value -0.001 rounds to zero at two decimals and must then lose its minus sign.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 0, "0"},          {999, 0, "999"},         {1000, 0, "1,000"},
        {250000, 0, "250,000"}, {1234567.891, 2, "1,234,567.89"}, {-1234.5, 1, "-1,234.5"},
        {-0.001, 2, "0.00"},  {0.4, 1, "0.4"},         {1e12, 0, "1,000,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grouped(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(grouped_cents(106099), "1,060.99");
    // Under one unit, the sign, the zero before the point and the padded cents all have to appear.
    EXPECT_EQ(grouped_cents(-5), "-0.05");
    EXPECT_EQ(grouped_cents(100000000), "1,000,000.00");
}
