// The first power of a run of falling powers, the step 1/base, and how near a
// tie the product is left to pow.
#include "core/loan/falling_powers.h"

namespace {

// A power in fixed point: mantissa / 2^127 times 2^scale.
struct fixed_power {
    wide_uint mantissa;
    int scale;
};

fixed_power times(const fixed_power& a, const fixed_power& b)
{
    fixed_power p{0, 0};
    bool carried = fixed_product(a.mantissa, b.mantissa, p.mantissa);
    p.scale = a.scale + b.scale + (carried ? 1 : 0);
    return p;
}

// base^power by squaring: some 2 log2(power) truncations of 2^-127 each.
fixed_power whole_power(fixed_power base, int power)
{
    fixed_power result{wide_uint{1} << 127, 0};
    for (;;) {
        if (power & 1)
            result = times(result, base);
        power >>= 1;
        if (power == 0)
            return result;
        base = times(base, base);
    }
}

} // namespace

falling_powers start_falling_powers(double base, double top)
{
    falling_powers p{};
    p.base = base;
    if (!(base > 1 && base < 2 && top >= 1 && top <= 1 << 20 && top == std::floor(top)))
        return p;
    p.exponent = static_cast<int>(top);
    // glibc's pow: its exp step within 0.511 units in the last place, its log within
    // 1.5 * 2^-68 relative, so within 0.011 + 4.6e-5 |y log x| units over a half. The
    // margin is wider, and the product's own error (below 2^-50 units) far below it.
    const double span = top * std::log(base);
    const double margin = 0.02 + span * 1e-4;
    // The power stays far inside the doubles' range.
    p.product = span < 600;
    if (!p.product)
        return p;
    p.band = static_cast<std::uint64_t>(margin * 18446744073709551616.0);
    // base is mantissa / 2^52 (base is in (1, 2)), its 53 bits the top of the fixed point.
    const std::uint64_t mantissa =
        (std::bit_cast<std::uint64_t>(base) & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    fixed_power start = whole_power({wide_uint{mantissa} << 75, 0}, p.exponent);
    p.mantissa = start.mantissa;
    p.scale = start.scale;
    // 2 / base in fixed point is 2^180 / mantissa: two steps of long division by 64 bits.
    const wide_uint high_quotient = (wide_uint{1} << 116) / mantissa;
    const wide_uint remainder = (wide_uint{1} << 116) - high_quotient * mantissa;
    p.fall = high_quotient << 64 | (remainder << 64) / mantissa;
    return p;
}
