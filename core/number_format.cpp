// Number and text formats that write the same bytes as printf's, without its cost.
#include "core/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

static const int number_room = 330;
static const std::uint64_t sign_bit = std::uint64_t{1} << 63;

// Right-aligns the length bytes just written at at within width.
static char* align_right(char* at, std::size_t length, int width)
{
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        std::size_t pad = static_cast<std::size_t>(width) - length;
        std::memmove(at + pad, at, length);
        std::memset(at, ' ', pad);
        return at + width;
    }
    return at + length;
}

// The 53-bit mantissa of a magnitude times 100, exact in 64 bits.
static std::uint64_t hundredfold_mantissa(std::uint64_t magnitude)
{
    return ((magnitude & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52) * 100;
}

// product / 2^shift (shift 1 to 63) rounded as printf rounds: just under half
// added, and the last bit kept, so that ties go to the even one.
static std::uint64_t rounded_shift(std::uint64_t product, unsigned shift)
{
    std::uint64_t below_half = (std::uint64_t{1} << (shift - 1)) - 1;
    return (product + below_half + ((product >> shift) & 1)) >> shift;
}

// Whole cents of |value| (below 1e15, sign bit clear), rounded from its exact
// binary value with ties to even, as printf rounds: value is m * 2^-s exactly,
// so 100 m fits in 64 bits and one shift gives the cents. Zero and subnormals
// go through as tiny normals: far below half a cent either way.
static std::uint64_t exact_cents(std::uint64_t magnitude)
{
    int shift = 1075 - static_cast<int>(magnitude >> 52);
    shift = shift < 63 ? shift : 63;
    return rounded_shift(hundredfold_mantissa(magnitude), static_cast<unsigned>(shift));
}

// The three digits of every number below 1000 as the low bytes of a
// little-endian word, most significant digit first: with their leading zeros,
// with those blank (0 all blank), or, for the last triple of the cents, as
// "d.dd" with the decimal point after the first digit.
enum class triple_form { digits, blanked, pointed };
struct digit_triples {
    std::uint32_t of[1000];
};
static constexpr digit_triples make_digit_triples(triple_form form)
{
    digit_triples t{};
    for (std::uint32_t n = 0; n < 1000; ++n) {
        std::uint32_t digits[3] = {'0' + n / 100, '0' + n / 10 % 10, '0' + n % 10};
        if (form == triple_form::blanked) {
            digits[0] = n < 100 ? ' ' : digits[0];
            digits[1] = n < 10 ? ' ' : digits[1];
            digits[2] = n < 1 ? ' ' : digits[2];
        }
        t.of[n] = form == triple_form::pointed
                      ? digits[0] | '.' << 8 | digits[1] << 16 | digits[2] << 24
                      : digits[0] | digits[1] << 8 | digits[2] << 16;
    }
    return t;
}
static constexpr digit_triples triples = make_digit_triples(triple_form::digits);
static constexpr digit_triples blanked_triples = make_digit_triples(triple_form::blanked);
static constexpr digit_triples pointed_triples = make_digit_triples(triple_form::pointed);

// Each byte of text ('0'-'9' in the low bytes, first in the low byte) that is
// a leading zero, as 0x10 in that byte: '0' ^ 0x10 is ' '. The digit at the
// byte last and those after it always show.
static std::uint64_t leading_zeros(std::uint64_t text, std::uint64_t zeros, int last)
{
    std::uint64_t digits = (text ^ zeros) | std::uint64_t{1} << (8 * last);
    // The bits below the lowest set bit cover the zero bytes, but no bit 4 of a nonzero digit.
    return ((digits & (0 - digits)) - 1) & 0x1010101010101010;
}

static int decimal_digits(std::uint64_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Any amount in any width: the digits from the right end of the field.
static char* put_fixed_general(char* at, double value, int width)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    double magnitude = value < 0 ? -value : value;
    if (!(magnitude < 1e15)) {
        // Large amounts, infinities and NaN: to_chars gives the exactly rounded
        // decimal, ties to even, as glibc's printf does.
        std::to_chars_result r =
            std::to_chars(at, at + number_room, value, std::chars_format::fixed, 2);
        return align_right(at, static_cast<std::size_t>(r.ptr - at), width);
    }
    std::uint64_t cents = exact_cents(bits & ~sign_bit);
    bool negative = (bits & sign_bit) != 0;
    std::uint64_t whole = cents / 100;
    int length = (negative ? 1 : 0) + decimal_digits(whole) + 3;
    int field = length > width ? length : width;
    char* p = at;
    for (char* pad_end = at + (field - length); p < pad_end;)
        *p++ = ' ';
    if (negative)
        *p++ = '-';
    char* q = at + field;
    unsigned hundredths = static_cast<unsigned>(cents % 100);
    *--q = static_cast<char>('0' + hundredths % 10);
    *--q = static_cast<char>('0' + hundredths / 10);
    *--q = '.';
    do {
        *--q = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    return at + field;
}

// The ten places of an amount below 10^7 whole units (10^6 when negative) from
// the three triples of its cents: the first eight characters (seven whole
// digits and '.') put together in a register, the whole part's leading zeros
// blank from the tables, the sign before the first digit, then stored at once.
[[gnu::always_inline]] static inline char* put_ten_places(char* at, std::uint32_t millions,
                                                          std::uint32_t thousands,
                                                          std::uint32_t units, bool negative)
{
    std::uint64_t last = pointed_triples.of[units];
    const digit_triples& second = millions != 0 ? triples : blanked_triples;
    std::uint64_t head = blanked_triples.of[millions] |
                         std::uint64_t{second.of[thousands]} << 24 | last << 48;
    if (negative) {
        // The units digit always shows, so there is a first digit; below 10^6 a blank before it.
        int first_digit = std::countr_zero(head ^ 0x2020202020202020) / 8;
        head ^= std::uint64_t{'-' ^ ' '} << (8 * (first_digit - 1));
    }
    std::uint16_t tail = static_cast<std::uint16_t>(last >> 16);
    std::memcpy(at, &head, 8);
    std::memcpy(at + 8, &tail, 2);
    return at + 10;
}

// printf's "%*.2lf" of the double with these bits, with the rows' usual case
// inline. The bits, not the double: the x87 build would load and store it again.
[[gnu::always_inline]] static inline char* put_amount(char* at, std::uint64_t bits, int width)
{
    std::uint64_t magnitude = bits & ~sign_bit;
    // Below 2^30 the cents fit in 32 bits.
    if (std::endian::native != std::endian::little || width != 10 ||
        magnitude >= 0x41d0000000000000)
        return put_fixed_general(at, std::bit_cast<double>(bits), width);
    std::uint64_t cents = exact_cents(magnitude);
    bool negative = (bits & sign_bit) != 0;
    // Seven whole digits, or six and the sign.
    if (cents >= 1000000000 || (negative && cents >= 100000000))
        return put_fixed_general(at, std::bit_cast<double>(bits), width);
    std::uint32_t c = static_cast<std::uint32_t>(cents);
    std::uint32_t millions = c / 1000000;
    std::uint32_t all_thousands = c / 1000;
    return put_ten_places(at, millions, all_thousands - millions * 1000,
                          c - all_thousands * 1000, negative);
}

char* put_fixed(char* at, double value, int width)
{
    return put_amount(at, std::bit_cast<std::uint64_t>(value), width);
}

long long shown_cents(double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    double magnitude = value < 0 ? -value : value;
    // Beyond 10^15 a double holds no cents any more; the nearest whole count is what shows.
    if (!(magnitude < 1e15)) {
        if (!(magnitude < 9e16))
            return std::isnan(value) ? 0 : value < 0 ? -900000000000000000LL : 900000000000000000LL;
        return static_cast<long long>(std::llround(value * 100));
    }
    auto cents = static_cast<long long>(exact_cents(bits & ~sign_bit));
    return (bits & sign_bit) != 0 ? -cents : cents;
}

// The bits of amount k, read as an integer.
static std::uint64_t amount_bits(std::span<const double> amounts, std::size_t k)
{
    std::uint64_t bits;
    std::memcpy(&bits, &amounts[k], sizeof bits);
    return bits;
}
static std::uint64_t amount_bits(std::span<const std::uint64_t> amounts, std::size_t k)
{
    return amounts[k];
}

// One amount the exact way, with its space.
[[gnu::noinline]] static char* put_spaced_amount(char* at, std::uint64_t bits)
{
    at = put_amount(at, bits, 10);
    *at = ' ';
    return at + 1;
}

// The usual amount of a row, positive (or +0) with ten places, from whole
// numbers alone; false, with nothing written, for any other.
[[gnu::always_inline]] static inline bool put_usual_amount(char* at, std::uint64_t bits)
{
    // Sign clear and below 2^30 at once.
    if (bits >= 0x41d0000000000000)
        return false;
    // Below the double nearest 0.005 an amount is 0 cents, and from it on the
    // shift below stays within 60.
    std::uint32_t c = 0;
    if (bits >= 0x3f747ae147ae147b) {
        std::uint64_t cents = rounded_shift(hundredfold_mantissa(bits),
                                            1075 - static_cast<unsigned>(bits >> 52));
        if (cents >= 1000000000)
            return false;
        c = static_cast<std::uint32_t>(cents);
    }
    std::uint32_t millions = c / 1000000;
    std::uint32_t all_thousands = c / 1000;
    put_ten_places(at, millions, all_thousands - millions * 1000, c - all_thousands * 1000,
                   false);
    at[10] = ' ';
    return true;
}

// Each amount and its space, of doubles or of their bits. Whole numbers alone,
// in either build: what the x87 build would put through memory at every step.
template <typename Amount>
static char* put_each_amount(char* at, std::span<const Amount> amounts)
{
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        std::uint64_t bits = amount_bits(amounts, k);
        at = put_usual_amount(at, bits) ? at + 11 : put_spaced_amount(at, bits);
    }
    return at;
}

char* put_amounts(char* at, std::span<const double> amounts)
{
    return put_each_amount(at, amounts);
}

char* put_amounts(char* at, std::span<const std::uint64_t> amounts)
{
    return put_each_amount(at, amounts);
}

char* put_int(char* at, int value, int width)
{
    if (std::endian::native == std::endian::little && width == 5 && value >= 0 &&
        value < 100000) {
        // The rows' payment numbers: five digits from two look-ups, leading zeros blanked.
        std::uint32_t thousands = static_cast<std::uint32_t>(value) / 1000;
        std::uint64_t text = triples.of[thousands] >> 8 |
                             std::uint64_t{triples.of[static_cast<std::uint32_t>(value) -
                                                      thousands * 1000]}
                                 << 16;
        text ^= leading_zeros(text, 0x3030303030, 4);
        std::memcpy(at, &text, 5);
        return at + 5;
    }
    std::to_chars_result r = std::to_chars(at, at + number_room, value);
    return align_right(at, static_cast<std::size_t>(r.ptr - at), width);
}

char* put_text(char* at, const char* text)
{
    std::size_t n = std::strlen(text);
    std::memcpy(at, text, n);
    return at + n;
}

char* put_padded(char* at, const char* text, int width)
{
    std::size_t n = std::strlen(text);
    std::memcpy(at, text, n);
    return align_right(at, n, width);
}

char* put_repeated(char* at, char c, int count)
{
    if (count <= 0)
        return at;
    std::memset(at, c, static_cast<std::size_t>(count));
    return at + count;
}

char* put_line_end(char* at)
{
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}
