// Values given whole: a number filling its text, a rate with its percent sign,
// an interval's count and unit word.
#include "core/text/whole_value.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the decimal number that starts text: sign, digits, fraction, exponent.
std::size_t number_length(std::string_view text)
{
    std::size_t i = 0;
    auto digits_from = [&](std::size_t& at) {
        std::size_t start = at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        return at - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = digits_from(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += digits_from(i);
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t at = i + 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits_from(at) == 0)
            return 0;
        i = at;
    }
    return i;
}

number_route reading = number_route::fast;

// The longest number a reply or a loan's text may hold, and room for its terminator.
constexpr std::size_t number_room = 256;

bool plain_decimal(std::string_view number, double& value)
{
    char copy[number_room];
    std::memcpy(copy, number.data(), number.size());
    copy[number.size()] = '\0';
    value = std::strtod(copy, nullptr);
    return true;
}

// from_chars takes no '+'; a result it calls out of range (an infinity, a value
// below the doubles' range) is left to strtod, which rounds it as a reply's is.
bool fast_decimal(std::string_view number, double& value)
{
    const char* first = number.data();
    const char* last = first + number.size();
    if (*first == '+')
        ++first;
    double read = 0;
    auto [end, fault] = std::from_chars(first, last, read);
    if (fault != std::errc{} || end != last)
        return plain_decimal(number, value);
    value = read;
    return true;
}

bool same_word(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

struct unit_word {
    std::string_view word;
    char unit;
};
constexpr std::array<unit_word, 8> unit_words{{{"w", 'W'},
                                                {"wk", 'W'},
                                                {"week", 'W'},
                                                {"weeks", 'W'},
                                                {"m", 'M'},
                                                {"mo", 'M'},
                                                {"month", 'M'},
                                                {"months", 'M'}}};

// A decimal of at most 15 digits and no exponent, in one pass: its digits as a
// whole number below 2^53 over a power of ten that a double holds exactly, one
// correctly rounded division, which is strtod's value. False for any other
// text, which the general readers take.
bool short_decimal(std::string_view number, double& value)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    bool negative = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        ++i;
    }
    // Signed, which the x87 unit loads in one instruction; 15 digits fit either way.
    std::int64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; i < number.size(); ++i) {
        char c = number[i];
        if (is_digit(c)) {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    // A whole number needs no division: it is exact as it stands.
    double read = decimals == 0 ? static_cast<double>(digits)
                                : static_cast<double>(digits) / powers[decimals];
    value = negative ? -read : read;
    return true;
}

} // namespace

std::string_view whole_number_text(std::string_view text)
{
    text = trimmed(text);
    return number_length(text) == text.size() ? text : std::string_view{};
}

std::string_view whole_rate_text(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    return whole_number_text(text);
}

bool read_decimal(std::string_view number, double& value)
{
    if (number.empty() || number.size() >= number_room)
        return false;
    return reading == number_route::plain ? plain_decimal(number, value)
                                          : fast_decimal(number, value);
}

bool read_whole_decimal(std::string_view text, bool rate, std::string_view& number,
                        double& value)
{
    if (reading == number_route::fast) {
        number = trimmed(text);
        if (short_decimal(number, value))
            return true;
    }
    number = rate ? whole_rate_text(text) : whole_number_text(text);
    return read_decimal(number, value);
}

void use_number_reading(number_route chosen) { reading = chosen; }

bool read_whole_number(std::string_view text, double& value)
{
    return read_decimal(whole_number_text(text), value);
}

bool read_whole_rate(std::string_view text, double& value)
{
    return read_decimal(whole_rate_text(text), value);
}

bool read_whole_interval(std::string_view text, double& count, char& unit)
{
    text = trimmed(text);
    std::size_t length = number_length(text);
    std::string_view word = trimmed(text.substr(length));
    for (const unit_word& u : unit_words) {
        if (same_word(word, u.word)) {
            if (!read_decimal(text.substr(0, length), count))
                return false;
            unit = u.unit;
            return true;
        }
    }
    return false;
}
