// Row texts kept and stepped, so that most rows copy them instead of making them.
#include "core/kept_text.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/number_format.h"

char* put_kept_number(char* at, kept_number& kept, int number)
{
    if (number == kept.number + 1 && kept.length > 0 && kept.text[kept.length - 1] != '9') {
        ++kept.text[kept.length - 1];
    } else {
        // A carry, a gap or the first row: made again, a number of at most five digits kept.
        char text[16];
        std::size_t length = static_cast<std::size_t>(put_int(text, number, 0) - text);
        if (length > sizeof kept.text) {
            kept.length = 0;
            kept.number = -1;
            std::memcpy(at, text, length);
            return at + length;
        }
        std::memcpy(kept.text, text, length);
        kept.length = length;
    }
    kept.number = number;
    std::memcpy(at, kept.text, sizeof kept.text);
    return at + kept.length;
}

char* put_kept_amount(char* at, kept_amount& kept, double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (!kept.kept || bits != kept.bits) {
        char text[400];
        std::size_t length = static_cast<std::size_t>(put_fixed(text, value, 0) - text);
        if (length > sizeof kept.text) {
            kept.kept = false;
            std::memcpy(at, text, length);
            return at + length;
        }
        std::memcpy(kept.text, text, length);
        kept.length = length;
        kept.bits = bits;
        kept.kept = true;
    }
    std::memcpy(at, kept.text, sizeof kept.text);
    return at + kept.length;
}
