// Number and text formats that write the same bytes as printf's, without its cost.
#include "core/number_format.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

static const int number_room = 330;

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

// Whole cents of |value| (below 2^50), rounded from its exact binary value with
// ties to even, as printf rounds: value is m * 2^-s exactly, so 100 m fits in
// 64 bits and one shift gives the cents and the remainder that decides.
static std::uint64_t exact_cents(std::uint64_t bits)
{
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = exponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    int shift = exponent == 0 ? 1074 : 1075 - exponent;
    std::uint64_t product = mantissa * 100;
    if (shift > 60)
        return 0;
    std::uint64_t cents = product >> shift;
    std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (cents & 1) != 0))
        ++cents;
    return cents;
}

static const char digit_pairs[] = "00010203040506070809101112131415161718192021222324"
                                  "25262728293031323334353637383940414243444546474849"
                                  "50515253545556575859606162636465666768697071727374"
                                  "75767778798081828384858687888990919293949596979899";

// Masks of the first 0 to 7 bytes of a little-endian word.
static const std::uint64_t blank_masks[8] = {
    0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff};

// Two digits of n (below 100) as the two low bytes of a little-endian word.
static std::uint64_t pair_bits(std::uint32_t n)
{
    std::uint16_t pair;
    std::memcpy(&pair, digit_pairs + 2 * n, 2);
    return pair;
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

char* put_fixed(char* at, double value, int width)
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
    std::uint64_t cents = exact_cents(bits & ~(std::uint64_t{1} << 63));
    std::uint64_t whole = cents / 100;
    bool negative = (bits >> 63) != 0;
    if (std::endian::native == std::endian::little && width == 10 &&
        whole < (negative ? 1000000u : 10000000u)) {
        // The rows' usual case, without data-dependent branches: the first eight
        // characters (seven digits with leading zeros and '.') are put together
        // in a register, the leading zeros blanked, then stored at once.
        // Below 10^7 whole units the digits are worked out in 32 bits.
        std::uint32_t w = static_cast<std::uint32_t>(whole);
        std::uint64_t low = pair_bits(w % 100);
        w /= 100;
        std::uint64_t middle = pair_bits(w % 100);
        w /= 100;
        std::uint64_t high = pair_bits(w % 100);
        std::uint64_t head = (std::uint64_t{'0'} + w / 100) | high << 8 | middle << 24 |
                             low << 40 | std::uint64_t{'.'} << 56;
        int digits = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) +
                     (whole >= 100000) + (whole >= 1000000);
        int blanks = 7 - digits;
        std::uint64_t mask = blank_masks[blanks];
        head = (head & ~mask) | (0x2020202020202020 & mask);
        if (negative) {
            int sign_shift = 8 * (blanks - 1);
            head = (head & ~(std::uint64_t{0xff} << sign_shift)) |
                   std::uint64_t{'-'} << sign_shift;
        }
        std::memcpy(at, &head, 8);
        std::memcpy(at + 8, digit_pairs + 2 * (static_cast<std::uint32_t>(cents) % 100), 2);
        return at + 10;
    }
    int length = (negative ? 1 : 0) + decimal_digits(whole) + 3;
    int field = length > width ? length : width;
    char* p = at;
    for (char* pad_end = at + (field - length); p < pad_end;)
        *p++ = ' ';
    if (negative)
        *p++ = '-';
    // The digits are written from the right end of the field.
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

char* put_int(char* at, int value, int width)
{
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
