// The payments' days: the 1st of the start month, then months with their
// fractions or whole weeks, past the two-digit years of the printed dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/loan/amortization.h"
#include "core/loan/calendar.h"

namespace {

std::string iso(const civil_date& d)
{
    char text[32];
    *put_iso_date(text, d) = '\0';
    return text;
}

// The days of the regular payments of a long loan at a tiny rate.
std::vector<std::string> payment_days(double count, char unit, int16_t month, int16_t year,
                                      int rows)
{
    pay_interval interval{};
    interval.count = count;
    interval.unit = unit;
    interval.payments_per_year = payments_per_year_of(count, unit);
    schedule_terms terms{1000.0 * rows, 1000, 0.0000001, interval, 0, 0, month, year};
    struct collected {
        std::vector<std::string> days;
        int rows;
    } got{{}, rows};
    schedule_sink sink{&got, [](void*) {},
                       [](void* c, const schedule_row& r) {
                           auto& g = *static_cast<collected*>(c);
                           if (static_cast<int>(g.days.size()) < g.rows)
                               g.days.push_back(iso(r.paid_on));
                       },
                       [](void*, bool) {}};
    run_amortization(terms, &sink);
    return got.days;
}

TEST(payment_dates, days_are_civil_days)
{
    struct day_case {
        long long days;
        const char* text;
    };
    const day_case cases[] = {{0, "1970-01-01"},      {59, "1970-03-01"},
                              {10957, "2000-01-01"},  {11017, "2000-03-01"},
                              {21915, "2030-01-01"},  {47540, "2100-02-28"},
                              {47541, "2100-03-01"},  {2932896, "9999-12-31"},
                              {2932897, "+10000-01-01"}};
    for (const day_case& c : cases) {
        EXPECT_EQ(iso(civil_from_days(c.days)), c.text);
        EXPECT_EQ(days_from_civil(civil_from_days(c.days)), c.days);
    }
    EXPECT_EQ(days_in_month(2028, 2), 29);
    EXPECT_EQ(days_in_month(2100, 2), 28);
    EXPECT_EQ(days_in_month(2000, 2), 29);
}

TEST(payment_dates, each_interval_steps_from_the_first_of_the_start_month)
{
    struct run_case {
        double count;
        char unit;
        int16_t month, year; // 0-11, from 1970
        std::vector<std::string> first;
    };
    const run_case cases[] = {
        // Monthly across 2029 into 2030, where the printed years end.
        {1, 'M', 10, 59, {"2029-11-01", "2029-12-01", "2030-01-01", "2030-02-01"}},
        // Half months: the 15th (28 days) and 16th (30 or 31) of each, in a leap February.
        {0.5, 'M', 0, 58, {"2028-01-01", "2028-01-16", "2028-02-01", "2028-02-15",
                           "2028-03-01", "2028-03-16"}},
        {0.25, 'M', 1, 0, {"1970-02-01", "1970-02-08", "1970-02-15", "1970-02-22",
                           "1970-03-01", "1970-03-08"}},
        {2, 'W', 11, 59, {"2029-12-01", "2029-12-15", "2029-12-29", "2030-01-12"}},
        {1, 'W', 1, 30, {"2000-02-01", "2000-02-08", "2000-02-15", "2000-02-22",
                         "2000-02-29", "2000-03-07"}},
    };
    for (const run_case& c : cases) {
        std::vector<std::string> days =
            payment_days(c.count, c.unit, c.month, c.year, static_cast<int>(c.first.size()));
        EXPECT_EQ(days, c.first) << c.count << c.unit;
    }
}

} // namespace
