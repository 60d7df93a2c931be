// Replies as typed after a prompt, read into values: a positive number, a start
// date, a payment interval, a page length. The same rules serve the menus and
// the command line.
#include "core/loan/replies.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/text/messages.h"
#include "core/text/whole_value.h"

namespace {

constexpr double national_debt = 999999999999.99;

constexpr keyed_text<reply_problem> messages[] = {
    {reply_problem::none, ""},
    {reply_problem::not_a_number, "Not a valid number"},
    {reply_problem::not_positive, "Value must be greater than zero"},
    {reply_problem::too_large, "Values approaching national debt can't be handled!"},
    {reply_problem::bad_date, "Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
    {reply_problem::bad_interval, "Invalid interval format: use 'n [Weeks|Months]'"},
    {reply_problem::lines_out_of_range, "Lines per page must be between 20 and 120"},
};
static_assert(in_key_order(messages));

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the decimal number that starts the reply (after white space) into number:
// sign, digits, fraction, exponent. Hexadecimal, "nan" and "inf" are not numbers here;
// false when the reply does not start with a number.
bool scan_decimal(const char* reply, char* number, int size)
{
    int from = 0;
    while (is_space(reply[from]))
        ++from;
    int end = from;
    if (reply[end] == '+' || reply[end] == '-')
        ++end;
    // A hexadecimal form is refused whole rather than read as its leading 0.
    if (reply[end] == '0' && (reply[end + 1] == 'x' || reply[end + 1] == 'X'))
        return false;
    int digits = 0;
    while (is_digit(reply[end])) {
        ++end;
        ++digits;
    }
    if (reply[end] == '.') {
        ++end;
        while (is_digit(reply[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow its letter and sign.
    if (reply[end] == 'e' || reply[end] == 'E') {
        int exponent = end + 1;
        if (reply[exponent] == '+' || reply[exponent] == '-')
            ++exponent;
        if (is_digit(reply[exponent])) {
            while (is_digit(reply[exponent]))
                ++exponent;
            end = exponent;
        }
    }
    if (end - from >= size)
        return false;
    for (int i = from; i < end; ++i)
        number[i - from] = reply[i];
    number[end - from] = '\0';
    return true;
}

// A number read is a reply's value when above zero and below the national debt.
reply_problem check_range(double read)
{
    if (read <= 0)
        return reply_problem::not_positive;
    // Also refuses a decimal too large for a double, which reads as infinite.
    if (read > national_debt)
        return reply_problem::too_large;
    return reply_problem::none;
}

// check_range from the value's bits (x87 rule 7 in CMakeLists.txt): one whole-number
// comparison for a value in range, where the x87 unit would load and compare twice.
reply_problem check_range_of_bits(double read)
{
    auto bits = std::bit_cast<std::uint64_t>(read);
    if (bits - 1 < std::bit_cast<std::uint64_t>(national_debt))
        return reply_problem::none;
    return bits == 0 || bits >> 63 ? reply_problem::not_positive : reply_problem::too_large;
}

given_number read_given(std::string_view text, bool rate)
{
    given_number given{false, 0, reply_problem::not_a_number};
    std::string_view number;
    if (!read_whole_decimal(text, rate, number, given.value))
        return given;
    given.is_number = true;
    // A number longer than a reply's text is none to a reply.
    if (number.size() < static_cast<std::size_t>(REPLY_TEXT_SIZE))
        given.problem = check_range_of_bits(given.value);
    return given;
}

} // namespace

const char* reply_text(reply_problem problem) { return text_of(messages, problem); }

reply_problem parse_number(const char* reply, double& value)
{
    char number[REPLY_TEXT_SIZE];
    if (!scan_decimal(reply, number, REPLY_TEXT_SIZE))
        return reply_problem::not_a_number;
    double read = std::strtod(number, nullptr);
    reply_problem problem = check_range(read);
    if (problem == reply_problem::none)
        value = read;
    return problem;
}

given_number read_given_number(std::string_view text) { return read_given(text, false); }

given_number read_given_rate(std::string_view text) { return read_given(text, true); }

reply_problem parse_start_date(const char* reply, int16_t& month, int16_t& year,
                               char (&date_text)[DATE_TEXT_SIZE])
{
    // Each word gets a buffer as long as the whole reply, so no word is ever split or cut.
    char month_word[REPLY_TEXT_SIZE];
    char year_word[REPLY_TEXT_SIZE];
    int m = -1;
    int y = -1;
    static_assert(REPLY_TEXT_SIZE == 245, "the widths below");
    if (std::sscanf(reply, "%244s %244s", month_word, year_word) == 2) {
        month_word[0] = static_cast<char>(upper_char(static_cast<unsigned char>(month_word[0])));
        m = find_word(month_word, month_names, MONTH_COUNT);
        y = find_word(year_word, year_texts, YEAR_COUNT);
    }
    if (m < 0 || y < 0)
        return reply_problem::bad_date;
    month = static_cast<int16_t>(m);
    year = static_cast<int16_t>(y);
    format_date(date_text, m, y);
    return reply_problem::none;
}

reply_problem parse_interval(const char* reply, pay_interval& interval)
{
    double count = 0;
    char unit = 0;
    if (std::sscanf(reply, "%lf %c", &count, &unit) < 2)
        return reply_problem::bad_interval;
    return set_interval(count, static_cast<char>(upper_char(static_cast<unsigned char>(unit))),
                        interval);
}

reply_problem set_interval(double count, char unit, pay_interval& interval)
{
    // A count that leaves no finite, positive number of payments per year is refused too.
    double per_year = count > 0 ? payments_per_year_of(count, unit) : 0;
    if (!std::isfinite(count) || !(count > 0) || !std::isfinite(per_year))
        return reply_problem::bad_interval;
    interval.count = count;
    interval.unit = unit;
    char text[NAME_SIZE];
    std::snprintf(text, sizeof text, "%3.2f ", count);
    append_text(text, unit == 'M' ? "Months" : "Weeks");
    copy_text(interval.text, text);
    interval.payments_per_year = per_year;
    return reply_problem::none;
}

reply_problem check_lines_per_page(double lines, int16_t& lines_per_page)
{
    if (!(lines >= 20 && lines <= 120))
        return reply_problem::lines_out_of_range;
    lines_per_page = static_cast<int16_t>(lines);
    return reply_problem::none;
}
