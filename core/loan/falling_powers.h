// The powers base^e of a pass's rows, e counting down by one: each the double
// pow(base, e) gives, bit for bit, without a call of pow on most rows.
#ifndef TALLYMAR_CORE_FALLING_POWERS_H
#define TALLYMAR_CORE_FALLING_POWERS_H

#include <bit>
#include <cmath>
#include <cstdint>

__extension__ typedef unsigned __int128 wide_uint;

// The power is carried in 128-bit fixed point and stepped by 1/base, in whole
// numbers only, so that the x87 build does the same work as any other. Its top
// 53 bits rounded are pow's answer unless the true power lies near a rounding
// tie, within pow's own error (a little over half a unit in the last place,
// the excess growing with |e log base|): there, pow itself gives the power.
struct falling_powers {
    double base;
    int exponent;        // of the power the next step returns
    wide_uint mantissa;  // base^exponent is mantissa / 2^127 times 2^scale; its top bit is set
    int scale;
    wide_uint fall;      // 1/base is fall / 2^127 times 2^-1
    std::uint64_t band;  // a fraction of a unit past the last place within band / 2^64 of a half is near a tie
    bool product;        // false: the powers are to be had from pow alone
};

// The powers from base^top down. No product for a top that is not a whole
// number, nor for one whose power would leave the range this keeps exact.
falling_powers start_falling_powers(double base, double top);

// The top 128 bits of a times b in fixed point (a b / 2^127), with its scale,
// when the top bits of a and b are set; true when it reached 2 and went a place right.
inline bool fixed_product(wide_uint a, wide_uint b, wide_uint& product)
{
    const std::uint64_t a1 = static_cast<std::uint64_t>(a >> 64);
    const std::uint64_t a0 = static_cast<std::uint64_t>(a);
    const std::uint64_t b1 = static_cast<std::uint64_t>(b >> 64);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b);
    const wide_uint cross1 = wide_uint{a1} * b0;
    const wide_uint cross0 = wide_uint{a0} * b1;
    const wide_uint middle = static_cast<std::uint64_t>(cross1) +
                             wide_uint{static_cast<std::uint64_t>(cross0)} +
                             ((wide_uint{a0} * b0) >> 64);
    const wide_uint high = wide_uint{a1} * b1 + (cross1 >> 64) + (cross0 >> 64) + (middle >> 64);
    const bool carried = (high >> 127) != 0;
    // Else one place left, with the bit below the top 128 (bit 63 of the middle word).
    product = carried ? high : high << 1 | static_cast<std::uint64_t>(middle) >> 63;
    return carried;
}

// pow(base, exponent) as pow gives it, of powers with a product; the exponent
// then goes down by one.
inline double next_falling_power(falling_powers& p)
{
    const int e = p.exponent--;
    // The nearest double: the top 53 bits, rounded by the next 64 (the fraction
    // of a unit in the last place), carrying into the exponent when they all were 1.
    const std::uint64_t top = static_cast<std::uint64_t>(p.mantissa >> 75);
    const std::uint64_t fraction = static_cast<std::uint64_t>(p.mantissa >> 11);
    const std::uint64_t half = std::uint64_t{1} << 63;
    const std::uint64_t off_half = fraction >= half ? fraction - half : half - fraction;
    const std::uint64_t bits = (static_cast<std::uint64_t>(p.scale + 1023) << 52) +
                               (top - (std::uint64_t{1} << 52)) + (fraction >> 63);
    p.scale += fixed_product(p.mantissa, p.fall, p.mantissa) ? 0 : -1;
    // At a power of two the doubles below are twice as dense: pow decides there too.
    const bool trusted = off_half >= p.band && (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
    return trusted ? std::bit_cast<double>(bits) : std::pow(p.base, static_cast<double>(e));
}

#endif
