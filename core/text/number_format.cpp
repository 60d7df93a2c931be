// Number and text formats that write the same bytes as printf's, without its
// cost. Each fast route has a plain twin beside it that works the same bytes
// out the simple way; number_route::plain sends every call there.
#include "core/text/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2_MATH__)
#include <emmintrin.h>
#endif

namespace {

number_route route = number_route::fast;

const int number_room = 330;
const std::uint64_t sign_bit = std::uint64_t{1} << 63;

// Right-aligns the length bytes just written at at within width.
char* align_right(char* at, std::size_t length, int width)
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
std::uint64_t hundredfold_mantissa(std::uint64_t magnitude)
{
    return ((magnitude & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52) * 100;
}

// product / 2^shift (shift 1 to 63) rounded as printf rounds: just under half
// added, and the last bit kept, so that ties go to the even one.
std::uint64_t rounded_shift(std::uint64_t product, unsigned shift)
{
    std::uint64_t below_half = (std::uint64_t{1} << (shift - 1)) - 1;
    return (product + below_half + ((product >> shift) & 1)) >> shift;
}

// Whole cents of |value| (below 1e15, sign bit clear), rounded from its exact
// binary value with ties to even, as printf rounds: value is m * 2^-s exactly,
// so 100 m fits in 64 bits and one shift gives the cents, the same in either
// build (x87 rule 7 in CMakeLists.txt). Zero and subnormals go through as tiny
// normals: far below half a cent either way.
std::uint64_t exact_cents(std::uint64_t magnitude)
{
    int shift = 1075 - static_cast<int>(magnitude >> 52);
    shift = shift < 63 ? shift : 63;
    return rounded_shift(hundredfold_mantissa(magnitude), static_cast<unsigned>(shift));
}

int decimal_digits(std::uint64_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// The plain routes: a digit at a time, and the fast routes' way out for what they do not take.

// printf's "%*.2lf" of any amount in any width: the exact cents, their digits
// put from the right end of the field.
char* plain_fixed(char* at, double value, int width)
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

// printf's "%*d" of any number in any width.
char* plain_int(char* at, int value, int width)
{
    std::to_chars_result r = std::to_chars(at, at + number_room, value);
    return align_right(at, static_cast<std::size_t>(r.ptr - at), width);
}

// printf's "%10.2lf " of each amount in turn.
template <typename amount> char* plain_amounts(char* at, std::span<const amount> amounts)
{
    for (amount a : amounts) {
        at = plain_fixed(at, std::bit_cast<double>(a), 10);
        *at++ = ' ';
    }
    return at;
}

// printf's "%.2lf%s" of each amount and its tail; non_finite, where given, for an infinity or NaN.
char* plain_amounts_with(char* at, std::span<const double> amounts,
                         std::span<const amount_tail> tails, const char* non_finite)
{
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        bool as_text = non_finite != nullptr && !std::isfinite(amounts[k]);
        at = as_text ? put_text(at, non_finite) : plain_fixed(at, amounts[k], 0);
        std::memcpy(at, tails[k].text, tails[k].length);
        at += tails[k].length;
    }
    return at;
}

// The fast routes: whole fields from tables of digit triples, stored at once.

// The three digits of every number below 1000 as the low bytes of a
// little-endian word, most significant digit first: with their leading zeros,
// with those blank (0 all blank), or, for the last triple of the cents, as
// "d.dd" with the decimal point after the first digit.
enum class triple_form { digits, blanked, pointed };
struct digit_triples {
    std::uint32_t of[1000];
};

constexpr digit_triples make_digit_triples(triple_form form)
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
constexpr digit_triples triples = make_digit_triples(triple_form::digits);
constexpr digit_triples blanked_triples = make_digit_triples(triple_form::blanked);
constexpr digit_triples pointed_triples = make_digit_triples(triple_form::pointed);

// Each byte of text ('0'-'9' in the low bytes, first in the low byte) that is
// a leading zero, as 0x10 in that byte: '0' ^ 0x10 is ' '. The digit at the
// byte last and those after it always show.
std::uint64_t leading_zeros(std::uint64_t text, std::uint64_t zeros, int last)
{
    std::uint64_t digits = (text ^ zeros) | std::uint64_t{1} << (8 * last);
    // The bits below the lowest set bit cover the zero bytes, but no bit 4 of a nonzero digit.
    return ((digits & (0 - digits)) - 1) & 0x1010101010101010;
}

// The ten places of an amount below 10^7 whole units (10^6 when negative) from
// the three triples of its cents, without data-dependent branches: the first
// eight characters (seven whole digits and '.') are put together in a
// register, the sign in the place of the last leading zero; the other leading
// zeros are marked, 0x10 in each of their bytes.
struct ten_places {
    std::uint64_t head;
    std::uint16_t tail; // the last two digits
    std::uint64_t zeros;
};

[[gnu::always_inline]] inline ten_places places_of(std::uint32_t millions,
                                                   std::uint32_t thousands,
                                                   std::uint32_t units, bool negative)
{
    std::uint64_t last = pointed_triples.of[units];
    std::uint64_t head =
        triples.of[millions] | std::uint64_t{triples.of[thousands]} << 24 | last << 48;
    std::uint64_t zeros = leading_zeros(head, 0x2e30303030303030, 6);
    if (negative) {
        std::uint64_t last_zero = zeros ^ (zeros >> 8);
        head ^= (last_zero >> 4) * ('-' ^ '0');
        zeros ^= last_zero;
    }
    return {head, static_cast<std::uint16_t>(last >> 16), zeros};
}

// A positive amount's first eight places, the whole part's leading zeros blank from the tables.
[[gnu::always_inline]] inline std::uint64_t blanked_head(std::uint32_t millions,
                                                         std::uint32_t thousands,
                                                         std::uint64_t last)
{
    const digit_triples& second = millions != 0 ? triples : blanked_triples;
    return blanked_triples.of[millions] | std::uint64_t{second.of[thousands]} << 24 | last << 48;
}

// How many leading zeros a mark of them holds: the first byte without one
// found with one instruction, where counting the marks might call a function.
[[gnu::always_inline]] inline int zero_count(std::uint64_t zeros)
{
    // The top bit is never a mark's: a count that never meets zero.
    return std::countr_zero((~zeros & 0x1010101010101010) | std::uint64_t{1} << 63) >> 3;
}

// printf's "%10.2lf": the ten places right-aligned, the leading zeros blank, stored at once.
[[gnu::always_inline]] inline char* put_ten_places(char* at, std::uint32_t millions,
                                                   std::uint32_t thousands,
                                                   std::uint32_t units, bool negative)
{
    std::uint64_t head;
    std::uint16_t tail;
    if (negative) {
        ten_places p = places_of(millions, thousands, units, negative);
        head = p.head ^ p.zeros; // '0' ^ 0x10 is ' '
        tail = p.tail;
    } else {
        std::uint64_t last = pointed_triples.of[units];
        head = blanked_head(millions, thousands, last);
        tail = static_cast<std::uint16_t>(last >> 16);
    }
    std::memcpy(at, &head, 8);
    std::memcpy(at + 8, &tail, 2);
    return at + 10;
}

// printf's "%.2lf": the ten places with their leading zeros left out, shifted
// down by their count and stored at once, ten bytes whatever the length.
[[gnu::always_inline]] inline char* put_bare_places(char* at, std::uint32_t millions,
                                                    std::uint32_t thousands,
                                                    std::uint32_t units, bool negative)
{
    if (!negative) {
        // The blanks alone have no bit 4 before the point: counted at once and
        // shifted out; the last four places, which the shift may cut off, are
        // stored again after them. The pointed triple's first digit always
        // shows, and the top bit, never a digit's, keeps the count from meeting zero.
        std::uint32_t last = pointed_triples.of[units];
        std::uint64_t head = blanked_head(millions, thousands, last);
        std::uint64_t shown = (head & 0x1010101010101010) | std::uint64_t{1} << 63;
        unsigned shift = static_cast<unsigned>(std::countr_zero(shown)) & 56;
        head >>= shift;
        std::memcpy(at, &head, 8);
        char* end = at + 10 - shift / 8;
        std::memcpy(end - 4, &last, 4);
        return end;
    }
    ten_places p = places_of(millions, thousands, units, negative);
    int skip = zero_count(p.zeros);
    std::uint64_t tail = p.tail;
    unsigned shift = 8 * static_cast<unsigned>(skip);
    // Two shifts where one of 64 - shift would be undefined at 0.
    std::uint64_t low = p.head >> shift | (tail << 1) << (63 - shift);
    std::uint16_t high = static_cast<std::uint16_t>(tail >> shift);
    std::memcpy(at, &low, 8);
    std::memcpy(at + 8, &high, 2);
    return at + 10 - skip;
}

// The ten or bare places of cents below 10^9.
[[gnu::always_inline]] inline char* put_cents_places(char* at, std::uint32_t c, bool negative,
                                                     bool bare)
{
    std::uint32_t millions = c / 1000000;
    std::uint32_t all_thousands = c / 1000;
    std::uint32_t thousands = all_thousands - millions * 1000;
    std::uint32_t units = c - all_thousands * 1000;
    return bare ? put_bare_places(at, millions, thousands, units, negative)
                : put_ten_places(at, millions, thousands, units, negative);
}

// printf's "%*.2lf" of the double with these bits, with the rows' usual case
// inline; the bits, not the double (x87 rule 6 in CMakeLists.txt).
[[gnu::always_inline]] inline char* fast_fixed(char* at, std::uint64_t bits, int width)
{
    std::uint64_t magnitude = bits & ~sign_bit;
    // Below 2^30 the cents fit in 32 bits.
    if (std::endian::native != std::endian::little || (width != 10 && width != 0) ||
        magnitude >= 0x41d0000000000000)
        return plain_fixed(at, std::bit_cast<double>(bits), width);
    std::uint64_t cents = exact_cents(magnitude);
    bool negative = (bits & sign_bit) != 0;
    // Seven whole digits, or six and the sign.
    if (cents >= 1000000000 || (negative && cents >= 100000000))
        return plain_fixed(at, std::bit_cast<double>(bits), width);
    return put_cents_places(at, static_cast<std::uint32_t>(cents), negative, width == 0);
}

// The bits of amount k, read as an integer.
std::uint64_t amount_bits(const double* amounts, std::size_t k)
{
    std::uint64_t bits;
    std::memcpy(&bits, &amounts[k], sizeof bits);
    return bits;
}

// One amount the exact way, with its space.
[[gnu::noinline]] char* put_spaced_amount(char* at, std::uint64_t bits)
{
    at = fast_fixed(at, bits, 10);
    *at = ' ';
    return at + 1;
}

// The cents of a row's usual amount, positive (or +0) with ten places, from
// whole numbers alone, the same work in either build; false for any other.
[[gnu::always_inline]] inline bool usual_cents(std::uint64_t bits, std::uint32_t& c)
{
    // Sign clear and below 2^30 at once.
    if (std::endian::native != std::endian::little || bits >= 0x41d0000000000000)
        return false;
    // Below the double nearest 0.005 an amount is 0 cents, and from it on the
    // shift below stays within 60.
    c = 0;
    if (bits >= 0x3f747ae147ae147b) {
        std::uint64_t cents = rounded_shift(hundredfold_mantissa(bits),
                                            1075 - static_cast<unsigned>(bits >> 52));
        if (cents >= 1000000000)
            return false;
        c = static_cast<std::uint32_t>(cents);
    }
    return true;
}

// Any amount but the usual: "%.2lf", or the text given for an infinity or NaN.
[[gnu::noinline]] char* put_unusual_amount(char* at, std::uint64_t bits,
                                           const char* non_finite)
{
    constexpr std::uint64_t exponent = 0x7ff0000000000000;
    if (non_finite != nullptr && (bits & exponent) == exponent)
        return put_text(at, non_finite);
    return fast_fixed(at, bits, 0);
}

// printf's "%.2lf" of the double with these bits, the usual amount from whole
// numbers alone; non_finite, where given, stands for an infinity or NaN.
[[gnu::always_inline]] inline char* put_bare_amount(char* at, std::uint64_t bits,
                                                    const char* non_finite)
{
    std::uint32_t c;
    if (!usual_cents(bits, c))
        return put_unusual_amount(at, bits, non_finite);
    return put_cents_places(at, c, false, true);
}

// The pairs pay only where doubles are SSE2 arithmetic anyway (x87 rule 7 in
// CMakeLists.txt): in the x87 build every vector value would be stored and loaded again.
#if defined(__SSE2_MATH__)
// The cents of two amounts at once, as the triples of their digits, when both
// are positive (or +0) with ten places: false for any other pair. The cents
// come from the double product 100 v, rounded to a whole number by adding and
// taking away 1.5 * 2^52. Below 10^9 that product is within 2^-24 of the exact
// one, so its rounding is the exact one's unless the product lies within 2^-16
// of a half cent: such pairs, and ties, go the exact way.
struct cent_triples {
    std::uint32_t millions[2], thousands[2], units[2];
};

[[gnu::always_inline]] inline bool pair_triples(double first, double second,
                                                cent_triples& t)
{
    const __m128d shifter = _mm_set1_pd(6755399441055744.0);
    __m128d value = _mm_set_pd(second, first);
    __m128d hundredfold = _mm_mul_pd(value, _mm_set1_pd(100));
    __m128d shifted = _mm_add_pd(hundredfold, shifter);
    __m128d off = _mm_andnot_pd(_mm_set1_pd(-0.0),
                                _mm_sub_pd(hundredfold, _mm_sub_pd(shifted, shifter)));
    __m128d fits = _mm_and_pd(_mm_cmplt_pd(off, _mm_set1_pd(0.5 - 1.0 / 65536)),
                              _mm_cmplt_pd(hundredfold, _mm_set1_pd(999999999.5)));
    // A set sign bit in value clears the lane's mark.
    if (_mm_movemask_pd(_mm_andnot_pd(value, fits)) != 3)
        return false;
    __m128i cents = _mm_sub_epi64(_mm_castpd_si128(shifted), _mm_castpd_si128(shifter));
    // c / 10^6 and c / 1000 as the compiler divides 32-bit numbers: multiply and shift.
    __m128i millions = _mm_srli_epi64(_mm_mul_epu32(cents, _mm_set1_epi64x(1125899907)), 50);
    __m128i all_thousands = _mm_srli_epi64(_mm_mul_epu32(cents, _mm_set1_epi64x(274877907)), 38);
    const __m128i thousand = _mm_set1_epi64x(1000);
    __m128i units = _mm_sub_epi64(cents, _mm_mul_epu32(all_thousands, thousand));
    __m128i thousands = _mm_sub_epi64(all_thousands, _mm_mul_epu32(millions, thousand));
    t.millions[0] = static_cast<std::uint32_t>(_mm_extract_epi16(millions, 0));
    t.millions[1] = static_cast<std::uint32_t>(_mm_extract_epi16(millions, 4));
    t.thousands[0] = static_cast<std::uint32_t>(_mm_extract_epi16(thousands, 0));
    t.thousands[1] = static_cast<std::uint32_t>(_mm_extract_epi16(thousands, 4));
    t.units[0] = static_cast<std::uint32_t>(_mm_extract_epi16(units, 0));
    t.units[1] = static_cast<std::uint32_t>(_mm_extract_epi16(units, 4));
    return true;
}

// Two amounts at once, each followed by a space: false, with nothing written,
// for a pair pair_triples does not take.
bool put_amount_pair(char* at, double first, double second)
{
    cent_triples t;
    if (!pair_triples(first, second, t))
        return false;
    char* p = put_ten_places(at, t.millions[0], t.thousands[0], t.units[0], false);
    *p++ = ' ';
    p = put_ten_places(p, t.millions[1], t.thousands[1], t.units[1], false);
    *p = ' ';
    return true;
}
#endif

// printf's "%10.2lf " of each amount in turn, two at once where the build allows.
char* fast_amounts(char* at, std::span<const double> amounts)
{
    std::size_t k = 0;
#if defined(__SSE2_MATH__)
    for (; k + 2 <= amounts.size(); k += 2) {
        if (put_amount_pair(at, amounts[k], amounts[k + 1])) {
            at += 22;
            continue;
        }
        at = fast_fixed(at, amount_bits(amounts.data(), k), 10);
        *at++ = ' ';
        at = fast_fixed(at, amount_bits(amounts.data(), k + 1), 10);
        *at++ = ' ';
    }
#endif
    for (; k < amounts.size(); ++k) {
        at = fast_fixed(at, amount_bits(amounts.data(), k), 10);
        *at++ = ' ';
    }
    return at;
}

// The same of amounts given by their bits, the usual ones from whole numbers alone.
char* fast_amounts(char* at, std::span<const std::uint64_t> amounts)
{
    for (std::uint64_t bits : amounts) {
        std::uint32_t c;
        if (!usual_cents(bits, c)) {
            at = put_spaced_amount(at, bits);
            continue;
        }
        put_cents_places(at, c, false, false);
        at[10] = ' ';
        at += 11;
    }
    return at;
}

// printf's "%.2lf%s" of the amounts and tails of either extent: with a row's
// five the count is known, and the compiler lays the steps out in turn where that pays.
template <std::size_t Extent>
[[gnu::always_inline]] inline char* fast_amounts_with(char* at,
                                                      std::span<const double, Extent> amounts,
                                                      std::span<const amount_tail, Extent> tails,
                                                      const char* non_finite)
{
    std::size_t k = 0;
#if defined(__SSE2_MATH__)
    if (std::endian::native == std::endian::little) {
        cent_triples t;
        for (; k + 2 <= amounts.size(); k += 2) {
            if (pair_triples(amounts[k], amounts[k + 1], t)) {
                at = put_bare_places(at, t.millions[0], t.thousands[0], t.units[0], false);
                std::memcpy(at, tails[k].text, sizeof tails[k].text);
                at = put_bare_places(at + tails[k].length, t.millions[1], t.thousands[1],
                                     t.units[1], false);
            } else {
                at = put_bare_amount(at, amount_bits(amounts.data(), k), non_finite);
                std::memcpy(at, tails[k].text, sizeof tails[k].text);
                at = put_bare_amount(at + tails[k].length, amount_bits(amounts.data(), k + 1),
                                     non_finite);
            }
            std::memcpy(at, tails[k + 1].text, sizeof tails[k + 1].text);
            at += tails[k + 1].length;
        }
    }
#endif
    for (; k < amounts.size(); ++k) {
        at = put_bare_amount(at, amount_bits(amounts.data(), k), non_finite);
        std::memcpy(at, tails[k].text, sizeof tails[k].text);
        at += tails[k].length;
    }
    return at;
}

// printf's "%*d" of the rows' payment numbers: five digits from two look-ups,
// the leading zeros blanked in the width, or left out by a shift without one.
char* fast_int(char* at, int value, int width)
{
    if (std::endian::native != std::endian::little || (width != 5 && width != 0) || value < 0 ||
        value >= 100000)
        return plain_int(at, value, width);
    std::uint32_t thousands = static_cast<std::uint32_t>(value) / 1000;
    std::uint64_t text =
        triples.of[thousands] >> 8 |
        std::uint64_t{triples.of[static_cast<std::uint32_t>(value) - thousands * 1000]} << 16;
    std::uint64_t zeros = leading_zeros(text, 0x3030303030, 4);
    if (width == 5) {
        text ^= zeros;
        std::memcpy(at, &text, 5);
        return at + 5;
    }
    int skip = zero_count(zeros);
    text >>= 8 * skip;
    std::memcpy(at, &text, 8);
    return at + 5 - skip;
}

} // namespace

void use_number_route(number_route chosen) { route = chosen; }

char* put_fixed(char* at, double value, int width)
{
    if (route == number_route::plain)
        return plain_fixed(at, value, width);
    return fast_fixed(at, std::bit_cast<std::uint64_t>(value), width);
}

long long shown_cents(double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Below 10^15, told from the bits alone (x87 rule 7 in CMakeLists.txt): the
    // magnitudes of doubles and of their bits, sign cleared, rise together.
    if ((bits & ~sign_bit) < std::bit_cast<std::uint64_t>(1e15)) {
        auto cents = static_cast<long long>(exact_cents(bits & ~sign_bit));
        return (bits & sign_bit) != 0 ? -cents : cents;
    }
    // Beyond 10^15 a double holds no cents any more; the nearest whole count is what shows.
    double magnitude = value < 0 ? -value : value;
    if (!(magnitude < 9e16))
        return std::isnan(value) ? 0 : value < 0 ? -900000000000000000LL : 900000000000000000LL;
    return static_cast<long long>(std::llround(value * 100));
}

char* put_amounts(char* at, std::span<const double> amounts)
{
    return route == number_route::plain ? plain_amounts(at, amounts) : fast_amounts(at, amounts);
}

char* put_amounts(char* at, std::span<const std::uint64_t> amounts)
{
    return route == number_route::plain ? plain_amounts(at, amounts) : fast_amounts(at, amounts);
}

char* put_amounts_with(char* at, std::span<const double> amounts,
                       std::span<const amount_tail> tails)
{
    if (route == number_route::plain)
        return plain_amounts_with(at, amounts, tails, nullptr);
    return fast_amounts_with(at, amounts, tails, nullptr);
}

char* put_row_amounts_with(char* at, std::span<const double, 5> amounts,
                           std::span<const amount_tail, 5> tails, const char* non_finite)
{
    if (route == number_route::plain)
        return plain_amounts_with(at, amounts, tails, non_finite);
    return fast_amounts_with(at, amounts, tails, non_finite);
}

char* put_int(char* at, int value, int width)
{
    return route == number_route::plain ? plain_int(at, value, width) : fast_int(at, value, width);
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
