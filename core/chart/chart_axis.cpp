// Round axis steps, grouped amounts and label widths.
#include "core/chart/chart_axis.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Puts the whole part's digits of text (up to its point) back in groups of three.
char* put_in_groups(char* at, const char* text, std::size_t length)
{
    // A sign is copied ahead of the digits and never counted in a group, so "-123456" becomes
    // "-123,456".
    std::size_t start = text[0] == '-' ? 1 : 0;
    const char* point = static_cast<const char*>(std::memchr(text, '.', length));
    std::size_t whole_end = point ? static_cast<std::size_t>(point - text) : length;
    for (std::size_t i = 0; i < start; ++i)
        *at++ = text[i];
    for (std::size_t i = start; i < whole_end; ++i) {
        if (i > start && (whole_end - i) % 3 == 0)
            *at++ = ',';
        *at++ = text[i];
    }
    // The point and decimals follow ungrouped. No terminator is written: the caller gets the end
    // and adds its own.
    std::memcpy(at, text + whole_end, length - whole_end);
    return at + (length - whole_end);
}

std::size_t put_plain_cents(char* out, long long cents)
{
    // Negating as unsigned keeps the most negative count defined, where its signed negation would
    // overflow.
    unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    // The sign is put separately because the whole part alone would lose it: -5 cents gives
    // "-0.05".
    return static_cast<std::size_t>(std::snprintf(out, 40, "%s%llu.%02llu", cents < 0 ? "-" : "",
                                                  magnitude / 100, magnitude % 100));
}

} // namespace

amount_axis axis_for(double top, int max_steps)
{
    // The negated test also catches NaN; log10 of such a top would give no usable power.
    if (!(top > 0) || !std::isfinite(top))
        top = 1;
    // For top 1234 and 5 steps the estimate is 2, so the search starts at 10; 200 would need 7
    // steps, and 500 fits with 3.
    int power = static_cast<int>(std::floor(std::log10(top / max_steps)));
    // The step's power, tried from just below the estimate up, for the first that fits.
    for (int p = power - 1;; ++p) {
        for (int mantissa : {1, 2, 5}) {
            double step = mantissa * std::pow(10.0, p);
            // The slack keeps a quotient that rounding left a hair above a whole number from
            // costing one more step.
            double steps = std::ceil(top / step * (1 - 1e-12));
            if (steps <= max_steps)
                return {step, static_cast<int>(steps), p < 0 ? -p : 0};
        }
    }
}

char* put_grouped(char* at, double value, int decimals)
{
    char text[grouped_room];
    int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0" is nothing but zero on an axis.
    if (text[0] == '-' && std::strspn(text + 1, "0.") == static_cast<std::size_t>(length - 1))
        return put_in_groups(at, text + 1, static_cast<std::size_t>(length - 1));
    return put_in_groups(at, text, static_cast<std::size_t>(length));
}

char* put_grouped_cents(char* at, long long cents)
{
    char text[40];
    return put_in_groups(at, text, put_plain_cents(text, cents));
}

// The buffer needs the full 40 characters that put_plain_cents allows itself, terminator included.
char* put_cents(char* at, long long cents) { return at + put_plain_cents(at, cents); }

double label_width(const char* text, double size)
{
    double width = 0;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if ((c & 0xc0) == 0x80)
            continue; // a UTF-8 continuation: its character is counted once
        bool narrow = c == ',' || c == '.' || c == ' ' || c == ':' || c == ';' || c == '-';
        bool wide = c == 'W' || c == 'M' || c == 'm' || c == 'w';
        // Widths are fractions of the font size: "1,234" at size 10 is (4 * 0.64 + 0.34) * 10 =
        // 29.
        width += (c >= '0' && c <= '9') ? 0.64
                 : narrow               ? 0.34
                 : wide                 ? 0.92
                 : (c >= 'A' && c <= 'Z') ? 0.7
                                        : 0.56;
    }
    return width * size;
}
