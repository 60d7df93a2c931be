// The ANSI cursor moves, made from their digits.
#include "console/ansi_move.h"

namespace {

// The number from 1 that stands for n from 0, in decimal without leading zeros.
[[gnu::hot]] char* put_number(char* out, int n)
{
    ++n;
    if (n >= 100)
        *out++ = static_cast<char>('0' + n / 100);
    if (n >= 10)
        *out++ = static_cast<char>('0' + n / 10 % 10);
    *out++ = static_cast<char>('0' + n % 10);
    return out;
}

} // namespace

[[gnu::hot]] char* put_ansi_move(char* out, int first, int second, char final)
{
    *out++ = '\033';
    *out++ = '[';
    out = put_number(out, first);
    if (second >= 0) {
        *out++ = ';';
        out = put_number(out, second);
    }
    *out++ = final;
    return out;
}
