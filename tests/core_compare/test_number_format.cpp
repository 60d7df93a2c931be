// The schedule's number formats against printf's on a large table of values:
// every scale, exact half cents and their neighbours, both signs, the widths
// the file uses and others; their fast route against their plain one on the
// same table; and the row dates against their plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/loan/calendar.h"
#include "core/text/number_format.h"

namespace {

// Compares the amount, integer and date writers with snprintf or with a plainly built text, over
// one large table of doubles. The table gathers rounding ties, their neighbours, random values of
// every magnitude, infinities and NaN, and the tests on amounts all walk it. The put_ functions
// return the end of what they wrote and add no terminator, so callers write one themselves or
// build a string from the two pointers. formats_of runs the formats under a chosen route, so that
// the fast and plain bytes can be compared, and sets the route back to fast. Mismatches are
// counted in full, but only the first ten are printed.
std::vector<double> format_cases()
{
    const double inf = std::numeric_limits<double>::infinity();
    // Only some of these are true ties. 0.125 is exact in binary and lies halfway between two
    // cents, while 1.005 is stored slightly below its decimal value and so prints as 1.00. A
    // writer that multiplies by 100 and rounds can get the second kind wrong.
    std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.025, 0.125, 0.375, 1.005, 2.675,
                                  1.125, 1.135, -1.005, -0.004, -0.005,
                                  96.454, 99999.995, 999999.995, 9999999.995, 9999999.994999999,
                                  1073741823.99, 1073741824.0, 999999999999.99, 1e12,
                                  123456789012345.675, 1e15, 1e22,
                                  1e300, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(), inf, -inf,
                                  std::numeric_limits<double>::quiet_NaN()};
    // Exact halves of a cent, their neighbours and eighths, around each place the
    // fast path changes: one digit more, the sign's place, 2^30.
    for (double scale : {1.0, 1000.0, 99999.0, 999999.0, 9999999.0}) {
        for (long long cents = 0; cents < 400000; cents += 13) {
            // Most of these halves are not exact in binary, but some are: cents = 312 with scale 1
            // gives 1 + 3.125 = 4.125, a real tie. The doubles on either side of it must then
            // round to 4.12 and 4.13.
            double half = scale + (static_cast<double>(cents) + 0.5) / 100;
            for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                             scale + static_cast<double>(cents) / 8}) {
                values.push_back(v);
                values.push_back(-v);
            }
        }
    }
    // Whole numbers and eighths up to 2^50 plus 0.125: exact half cents, ties at every scale.
    for (int e = 0; e < 50; ++e)
        for (int m = 1; m < 8; m += 2)
            values.push_back(std::ldexp(m, e) / 8 + 0.125);
    // The seed is fixed, so a mismatch can be met again on the next run.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissas(0.5, 1);
    // A mantissa from 0.5 up to 1 gives values from 2^(e-1) up to 2^e. The lowest exponents yield
    // subnormals and, at -1075, zeros of both signs, since the result is under half the smallest
    // subnormal.
    for (int e = -1075; e < 1024; ++e)
        for (int k = 0; k < 40; ++k)
            values.push_back(std::ldexp(mantissas(random), e) * (k % 2 ? 1 : -1));
    // The rows' range in depth.
    for (int e = -10; e < 32; ++e)
        for (int k = 0; k < 20000; ++k)
            values.push_back(std::ldexp(mantissas(random), e) * (k % 5 ? 1 : -1));
    return values;
}

} // namespace

TEST(number_format, fixed_matches_printf_in_every_width)
{
    int mismatches = 0;
    for (double v : format_cases()) {
        // Width 0 asks for no padding, and 3 is narrower than even "0.00", so the field has to
        // grow as printf's does.
        for (int width : {10, 12, 0, 3, 11}) {
            // The largest double has 309 digits before the point; with a sign, the point and two
            // decimals that makes 313 characters, so 400 holds any value here.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%*.2lf", width, v);
            char got[400];
            *put_fixed(got, v, width) = '\0';
            // The counter moves only when the texts differ, because && stops at a match. It goes
            // on past ten, so the check at the end reports the full number.
            if (std::strcmp(expected, got) != 0 && ++mismatches <= 10)
                ADD_FAILURE() << v << " in " << width << ": printf '" << expected << "', put '"
                              << got << "'";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(number_format, amounts_match_printf_one_after_another)
{
    std::vector<double> values = format_cases();
    int mismatches = 0;
    // Runs of one to six amounts in turn: pairs, and an amount left alone after them.
    for (std::size_t k = 0, n = 1; k + n <= values.size(); k += n, n = n % 6 + 1) {
        // The loop's header adds the old n to k before changing n, so runs of 1, 2, up to 6 and
        // then 1 again follow each other without gap or overlap. It ends when the next run would
        // not fit.
        std::string expected;
        for (std::size_t j = k; j < k + n; ++j) {
            char field[400];
            // The trailing blank belongs to the format: put_amounts is expected to write one after
            // each amount, the last included.
            std::snprintf(field, sizeof field, "%10.2lf ", values[j]);
            expected += field;
        }
        // The amounts as doubles, and as their bits.
        std::uint64_t bits[6];
        // The same doubles carried over as integers, so the overload taking bits must produce the
        // same text. A run is at most six long, which is what the array holds.
        std::memcpy(bits, values.data() + k, n * sizeof bits[0]);
        char got[6 * 400];
        char* end = put_amounts(got, std::span<const double>(values.data() + k, n));
        char got_from_bits[6 * 400];
        char* bits_end = put_amounts(got_from_bits, std::span<const std::uint64_t>(bits, n));
        if (std::string(got, end) != expected && ++mismatches <= 10)
            ADD_FAILURE() << "printf '" << expected << "', put '" << std::string(got, end) << "'";
        if (std::string(got_from_bits, bits_end) != expected && ++mismatches <= 10)
            ADD_FAILURE() << "printf '" << expected << "', from bits '"
                          << std::string(got_from_bits, bits_end) << "'";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(number_format, amounts_with_tails_match_printf)
{
    std::vector<double> values = format_cases();
    // One tail for each place in the longest run. They range from empty to 32 characters, so a
    // writer that copies a fixed number of bytes must still advance by the tail's real length.
    const amount_tail tails[] = {tail_of(","), tail_of(",\"principal_to_date\":"), tail_of(""),
                                 tail_of(",,,,"), tail_of(std::string_view("0123456789abcdef"
                                                                           "0123456789abcdef")),
                                 tail_of(",0")};
    int mismatches = 0;
    // Runs of every length up to six, so that odd ones end in a single amount.
    for (std::size_t count = 1; count <= 6; ++count) {
        for (std::size_t k = 0; k + count <= values.size(); k += count) {
            std::string expected;
            for (std::size_t j = 0; j < count; ++j) {
                char field[400];
                std::snprintf(field, sizeof field, "%.2lf", values[k + j]);
                expected += field;
                // Appended by length, so the expected text does not rely on a tail being
                // terminated.
                expected.append(tails[j].text, tails[j].length);
            }
            char got[6 * 400];
            char* end = put_amounts_with(got, std::span<const double>(values.data() + k, count),
                                         std::span<const amount_tail>(tails, count));
            if (std::string(got, end) != expected && ++mismatches <= 10)
                ADD_FAILURE() << "printf '" << expected << "', put '" << std::string(got, end)
                              << "'";
            // The form below takes spans whose size is fixed at five, and building one from a
            // different count is undefined, so other run lengths must leave here.
            if (count != 5)
                continue;
            // A row's five, through the form laid out without a loop.
            end = put_row_amounts_with(got, std::span<const double, 5>(values.data() + k, 5),
                                       std::span<const amount_tail, 5>(tails, 5));
            if (std::string(got, end) != expected && ++mismatches <= 10)
                ADD_FAILURE() << "printf '" << expected << "', a row's five '"
                              << std::string(got, end) << "'";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(number_format, integers_match_printf)
{
    int mismatches = 0;
    // The range crosses the points where a number outgrows five places: 99999 fills the field and
    // 100000 does not fit, and with the sign the same happens between -9999 and -10000.
    for (int n = -110000; n <= 110000; ++n) {
        for (int width : {5, 0, 4, 7}) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%*d", width, n);
            char got[32];
            *put_int(got, n, width) = '\0';
            if (std::strcmp(expected, got) != 0 && ++mismatches <= 10)
                ADD_FAILURE() << n << " in " << width << ": printf '" << expected << "', put '"
                              << got << "'";
        }
    }
    // The smallest int has no positive counterpart in int, so a writer that simply negates it
    // would overflow. Its text is 11 characters, well past the width of 5.
    for (int n : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 999999}) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%5d", n);
        char got[32];
        *put_int(got, n, 5) = '\0';
        EXPECT_STREQ(got, expected);
    }
    EXPECT_EQ(mismatches, 0);
}

namespace {

// Every format's bytes for the values from at, the way the route chosen makes them.
std::string formats_of(const std::vector<double>& values, std::size_t at, number_route chosen)
{
    // The route stays in force for later calls, so it is set before the first format and put back
    // to fast before returning.
    use_number_route(chosen);
    const amount_tail tails[] = {tail_of(","), tail_of(",\"interest\":"), tail_of(""),
                                 tail_of(",,,,"), tail_of(",0")};
    std::string bytes;
    char text[8 * 400];
    // The last group may be shorter than five. at must lie below values.size(): beyond it the
    // unsigned difference would wrap, and at the end itself bits[0] would be read without having
    // been set.
    std::size_t n = std::min<std::size_t>(5, values.size() - at);
    std::span<const double> some(values.data() + at, n);
    // In each append the writer fills text and returns its end before the range is copied, so one
    // buffer can serve every format in turn.
    for (double v : some)
        for (int width : {10, 12, 0, 3})
            bytes.append(text, put_fixed(text, v, width));
    std::uint64_t bits[5];
    std::memcpy(bits, some.data(), n * sizeof bits[0]);
    bytes.append(text, put_amounts(text, some));
    bytes.append(text, put_amounts(text, std::span<const std::uint64_t>(bits, n)));
    bytes.append(text, put_amounts_with(text, some, std::span<const amount_tail>(tails, n)));
    // The row form accepts exactly five values, so a short last group skips it. Both settings of
    // its last argument are run, since the table holds infinities and NaN.
    if (n == 5)
        for (const char* non_finite : {static_cast<const char*>(nullptr), "null"})
            bytes.append(text, put_row_amounts_with(text, std::span<const double, 5>(some.data(), 5),
                                                    std::span<const amount_tail, 5>(tails, 5),
                                                    non_finite));
    // Whole numbers of the same bits, around the payment numbers' five digits and at the ends.
    int whole = static_cast<int>(bits[0] % 220001) - 110000;
    for (int number : {whole, static_cast<int>(bits[0] >> 32), static_cast<int>(bits[0])})
        for (int width : {5, 0, 4, 7})
            bytes.append(text, put_int(text, number, width));
    use_number_route(number_route::fast);
    return bytes;
}

} // namespace

TEST(number_route, fast_and_plain_write_the_same_bytes)
{
    std::vector<double> values = format_cases();
    int mismatches = 0;
    // Advances by the five values formats_of takes at a time, so each value is formatted once
    // under each route.
    for (std::size_t at = 0; at < values.size(); at += 5) {
        std::string fast = formats_of(values, at, number_route::fast);
        std::string plain = formats_of(values, at, number_route::plain);
        if (fast != plain && ++mismatches <= 10)
            ADD_FAILURE() << "from " << values[at] << ": fast '" << fast << "', plain '" << plain
                          << "'";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(number_route, the_plain_route_is_the_one_taken_when_chosen)
{
    // A value the fast route writes ten bytes for even in a shorter field.
    char fast[32];
    // The filler shows which bytes were really written, including those beyond the end that
    // put_fixed returns, which is ignored here.
    std::memset(fast, '#', sizeof fast);
    put_fixed(fast, 1.5, 0);
    char plain[32];
    std::memset(plain, '#', sizeof plain);
    use_number_route(number_route::plain);
    put_fixed(plain, 1.5, 0);
    use_number_route(number_route::fast);
    // The plain route stops after the four characters of "1.50", so the fifth byte is still
    // filler.
    EXPECT_EQ(std::string(plain, 5), "1.50#");
    // The texts themselves are equal; the difference lies in the bytes after them. A buffer for
    // the fast route therefore needs more room than the text alone would suggest.
    EXPECT_NE(std::string(fast, 10), std::string(plain, 10));
}

TEST(row_date, month_and_year_texts_or_their_placeholders_cut_to_the_field)
{
    // Two steps beyond each end, so that indexes below zero and past the tables are tried for
    // month and year, separately and together.
    for (int month = -2; month < MONTH_COUNT + 2; ++month) {
        for (int year = -2; year < YEAR_COUNT + 2; ++year) {
            bool known_month = month >= 0 && month < MONTH_COUNT;
            bool known_year = year >= 0 && year < YEAR_COUNT;
            char whole[16];
            // The range tests come first, and ?: evaluates only the side it picks, so the tables
            // are not read with a bad index.
            std::snprintf(whole, sizeof whole, "%s %s", known_month ? month_names[month] : "---",
                          known_year ? year_texts[year] : "**");
            for (std::size_t size = 1; size <= 10; ++size) {
                char field[10];
                std::memset(field, 'x', sizeof field);
                format_date(field, size, month, year);
                // size counts the terminator, which leaves size - 1 characters: "--- **" in a
                // field of 4 gives "---", and a field of 1 gives an empty text.
                std::string expected(whole, std::min(std::strlen(whole), size - 1));
                // Building the string reads up to the terminator, so this also depends on
                // format_date ending the text at each size.
                EXPECT_EQ(std::string(field), expected) << month << " " << year << " " << size;
                // Nothing past the terminator is touched.
                for (std::size_t k = expected.size() + 1; k < sizeof field; ++k)
                    EXPECT_EQ(field[k], 'x') << month << " " << year << " " << size;
            }
        }
    }
}
