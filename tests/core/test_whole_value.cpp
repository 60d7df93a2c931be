// Values given whole: the text must be the number (or rate, or interval) and nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/loan/replies.h"
#include "core/text/whole_value.h"

namespace {

// Checks the readers that accept a text only if all of it is a number, a rate or an interval, and
// ties them to the rules for menu replies. Small tables fix what is taken and refused. Then
// read_given_number and read_given_rate, which do the work in one pass, are compared with
// read_twice, which makes the whole-value check and then calls parse_number. Last, the fast and
// plain reading routes are compared over given_texts and random_decimals. The route is a setting
// that outlasts the call choosing it, so the tests put it back to fast after each use.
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
        // A taken text may still be refused as a reply, but then its value must not be above zero.
        // Among these rows only "-5" can go that way.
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
            // Each taken row spells the same rate, so one constant serves them all. The sign is
            // dropped without scaling: "9.5%" reads as 9.5, not 0.095.
            EXPECT_EQ(value, 9.5) << c.text;
        }
    }
}

TEST(whole_value, an_interval_is_a_count_and_a_unit_word)
{
    // Refused rows carry 0 and 0 as fillers; the loop leaves them before count and unit are
    // compared.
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
        // The unit comes back as one capital letter whatever the text's case or length: "4w", "1
        // WK" and "2 Weeks" all give 'W'.
        EXPECT_EQ(unit, c.unit) << c.text;
    }
}

// Texts at the edges of what a number is and of the lengths a reply holds.
std::vector<std::string> given_texts()
{
    std::vector<std::string> texts = {
        "100000", " 9.5 ", "9.5%", " 9.5 % ", "0", "-0", "+0.0", "-5", "0.001",
        "999999999999.99", "999999999999.995", "1000000000000", "1e12", "1e400", "-1e400",
        "1e-400", "4.9e-324", "2.2250738585072011e-308", "+.5", "5.", "1E+2", "100,000",
        "9,5%", "0x10", "inf", "nan", "", "  ", "1e", "%", "12%%", "\t7\t",
        "0.1000000000000000055511151231257827021181583404541015625",
        "123456789012345678901234567890",
    };
    // Around the reply's 245 bytes and the 256 a value may take.
    for (std::size_t length : {243u, 244u, 245u, 246u, 254u, 255u, 256u, 257u}) {
        texts.push_back("1" + std::string(length - 1, '0'));
        // Two characters of "0.", length - 3 zeros and the final 1 add up to length again, so this
        // fraction is as long as the whole number above it.
        texts.push_back("0." + std::string(length - 3, '0') + "1");
        texts.push_back(std::string(length, '0'));
        // Two blanks, length - 2 digits and the percent sign make length + 1 bytes, so blanks and
        // sign carry the text over a limit that its digits alone stay under.
        texts.push_back("  " + std::string(length - 2, '7') + "%");
    }
    return texts;
}

// Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal. Copying with memcpy gets
// at them without reading a double through a pointer of another type.
std::uint64_t bits_of(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the menus' reply rules say of a text, after the whole-value check.
given_number read_twice(const std::string& text, bool rate)
{
    // The problem set here stands when the whole-value check refuses the text, since parse_number
    // is then not called.
    given_number twice{false, 0, reply_problem::not_a_number};
    twice.is_number = rate ? read_whole_rate(text, twice.value) : read_whole_number(text, twice.value);
    if (twice.is_number) {
        double reply = 0;
        // The text goes in as given, percent sign and blanks included. Its verdict replaces the
        // problem, but the value kept is the one from the whole-value check.
        twice.problem = parse_number(text.c_str(), reply);
        if (twice.problem == reply_problem::none) {
            EXPECT_EQ(bits_of(reply), bits_of(twice.value)) << text;
        }
    }
    return twice;
}

TEST(whole_value, a_given_number_read_once_is_taken_as_its_reply)
{
    for (const std::string& text : given_texts())
        for (bool rate : {false, true}) {
            given_number once = rate ? read_given_rate(text) : read_given_number(text);
            given_number twice = read_twice(text, rate);
            EXPECT_EQ(once.is_number, twice.is_number) << text;
            EXPECT_EQ(once.problem, twice.problem) << text;
            // After a refusal only the flag and the problem have to agree; the value is not
            // compared.
            if (once.is_number) {
                EXPECT_EQ(bits_of(once.value), bits_of(twice.value)) << text;
            }
        }
}

// Decimals of every shape a file may hold: long fractions, exponents, the halfway cases
// between doubles, values at and beyond the doubles' range.
std::vector<std::string> random_decimals(int count)
{
    std::mt19937_64 random(20270104);
    std::vector<std::string> texts;
    // Enough for the longest shape: values stay below 2^92, which has 28 digits, and a sign, a
    // point and 11 decimals bring that to 41 characters.
    char text[64];
    for (int i = 0; i < count; ++i) {
        // Shifting by 11 leaves 53 bits, which a double holds exactly, so the conversion does not
        // round. The exponent runs from -60 to 39.
        double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 100) - 60);
        switch (i % 6) {
        case 5:
            // Short decimals, as a loans file holds them, with their zeros.
            std::snprintf(text, sizeof text, "%0*.*f", static_cast<int>(random() % 18),
                          static_cast<int>(random() % 10), std::fmod(value, 1e6));
            break;
        case 0:
            std::snprintf(text, sizeof text, "%.2f", value);
            break;
        case 1:
            std::snprintf(text, sizeof text, "%.17g", value);
            break;
        case 2:
            // A double's exact value one digit past halfway to the next.
            std::snprintf(text, sizeof text, "%.25e", value);
            break;
        case 3:
            // Exponents from -350 to 349 pass both ends of a double's range, so overflow and
            // underflow are read too. %03lu keeps the decimals' leading zeros: 7 is written as
            // .007.
            std::snprintf(text, sizeof text, "+%lu.%03lue%d", static_cast<unsigned long>(random() % 100000),
                          static_cast<unsigned long>(random() % 1000), static_cast<int>(random() % 700) - 350);
            break;
        default:
            std::snprintf(text, sizeof text, "-%.*f", static_cast<int>(random() % 12), value);
            break;
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(number_reading, fast_and_plain_read_the_same_value)
{
    std::vector<std::string> texts = random_decimals(40000);
    for (const std::string& text : given_texts())
        texts.push_back(std::string(whole_rate_text(text)));
    for (const std::string& text : texts) {
        // The two start out different, so if both routes reported success without storing a value,
        // the comparison of bits would fail.
        double fast = -1;
        double plain = -2;
        use_number_reading(number_route::fast);
        bool fast_read = read_decimal(text, fast);
        use_number_reading(number_route::plain);
        bool plain_read = read_decimal(text, plain);
        // Restored before the assertions, because a failing ASSERT leaves the test at once and
        // would otherwise hand the plain route on to later tests.
        use_number_reading(number_route::fast);
        ASSERT_EQ(fast_read, plain_read) << text;
        if (fast_read) {
            ASSERT_EQ(bits_of(fast), bits_of(plain)) << text;
        }
    }
    // Whole values, blanks and signs around them, the one pass against the check and strtod.
    for (const std::string& number : texts)
        for (const std::string& text : {number, " " + number + "\t", "+" + number, number + "%"})
            for (bool rate : {false, true}) {
                // Each call selects its route, reads and switches back to fast, so no assertion
                // below runs with the plain route in force.
                auto read = [&](number_route chosen) {
                    use_number_reading(chosen);
                    given_number given = rate ? read_given_rate(text) : read_given_number(text);
                    use_number_reading(number_route::fast);
                    return given;
                };
                given_number fast = read(number_route::fast);
                given_number plain = read(number_route::plain);
                ASSERT_EQ(fast.is_number, plain.is_number) << text;
                ASSERT_EQ(fast.problem, plain.problem) << text;
                if (fast.is_number) {
                    ASSERT_EQ(bits_of(fast.value), bits_of(plain.value)) << text;
                }
            }
}

} // namespace
