// Values given whole: the text must be the number (or rate, or interval) and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "core/loan/replies.h"
#include "core/text/whole_value.h"

namespace {

struct number_case {
    const char* text;
    bool taken;
};

const number_case number_cases[] = {
    {"100000", true},   {" 100000 ", true}, {"\t9.5", true},     {"9.", true},
    {".5", true},       {"1e3", true},      {"1.5E-2", true},    {"+7", true},
    {"-5", true},       {"100,000", false}, {"9,5", false},      {"100k", false},
    {"30y", false},     {"12abc", false},   {"0x10", false},     {"nan", false},
    {"inf", false},     {"", false},        {"   ", false},      {"1e", false},
    {"1e+", false},     {".", false},       {"1 2", false},      {"5%", false},
    {"--5", false},     {"e5", false},
};

TEST(whole_value, a_number_fills_its_text)
{
    for (const number_case& c : number_cases) {
        double value = -1;
        EXPECT_EQ(read_whole_number(c.text, value), c.taken) << '"' << c.text << '"';
        if (!c.taken)
            continue;
        // The value is the very one a menu reply of the same text reads.
        double reply_value = 0;
        if (parse_number(c.text, reply_value) == reply_problem::none)
            EXPECT_EQ(value, reply_value) << c.text;
        else
            EXPECT_LE(value, 0) << c.text;
    }
}

TEST(whole_value, a_rate_may_end_in_a_percent_sign)
{
    const number_case rate_cases[] = {{"9.5%", true}, {" 9.5 % ", true}, {"9.5", true},
                                      {"%", false},   {"9.5%%", false},  {"%9.5", false},
                                      {"9,5%", false}};
    for (const number_case& c : rate_cases) {
        double value = 0;
        EXPECT_EQ(read_whole_rate(c.text, value), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(value, 9.5) << c.text;
        }
    }
}

TEST(whole_value, an_interval_is_a_count_and_a_unit_word)
{
    struct interval_case {
        const char* text;
        bool taken;
        double count;
        char unit;
    };
    const interval_case cases[] = {
        {"2 weeks", true, 2, 'W'},   {"2 Weeks", true, 2, 'W'},  {"1 WK", true, 1, 'W'},
        {"4w", true, 4, 'W'},        {"1 week", true, 1, 'W'},   {"0.5 m", true, 0.5, 'M'},
        {"1 mo", true, 1, 'M'},      {"1 Month", true, 1, 'M'},  {" 0.25 months ", true, 0.25, 'M'},
        {"2 fortnights", false, 0, 0}, {"2 wee", false, 0, 0},   {"2 weekss", false, 0, 0},
        {"2", false, 0, 0},          {"weeks", false, 0, 0},     {"2 weeks 3", false, 0, 0},
        {"0x2 weeks", false, 0, 0},  {"2,5 months", false, 0, 0}, {"", false, 0, 0},
        {"2 w k", false, 0, 0},
    };
    for (const interval_case& c : cases) {
        double count = 0;
        char unit = 0;
        EXPECT_EQ(read_whole_interval(c.text, count, unit), c.taken) << c.text;
        if (!c.taken)
            continue;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
}

} // namespace
