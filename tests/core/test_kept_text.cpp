// The row texts kept from the row before, against printf's, through steps,
// carries, gaps and repeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/formats/kept_text.h"

TEST(kept_text, numbers_step_carry_and_start_again)
{
    kept_number kept;
    int mismatches = 0;
    // Every number to 100,000 in order, then gaps, a repeat, a step back and a wide one.
    std::vector<int> numbers;
    for (int n = 1; n <= 100000; ++n)
        numbers.push_back(n);
    for (int n : {100002, 100002, 7, 8, 9, 10, 0, 1, 2147483647, 5})
        numbers.push_back(n);
    for (int n : numbers) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", n);
        char got[32];
        *put_kept_number(got, kept, n) = '\0';
        if (std::string(got) != expected && ++mismatches <= 10)
            ADD_FAILURE() << n << ": printf '" << expected << "', kept '" << got << "'";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(kept_text, amounts_are_kept_only_while_the_same)
{
    kept_amount kept;
    const double values[] = {840.85, 840.85, 840.849999, 840.85, -0.0, 0.0, 1e300, 1e300, 96.45};
    for (double v : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2lf", v);
        char got[400];
        *put_kept_amount(got, kept, v) = '\0';
        EXPECT_STREQ(got, expected) << v;
    }
}
