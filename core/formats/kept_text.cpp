// Row texts kept and stepped, so that most rows copy them instead of making them.
#include "core/formats/kept_text.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/number_format.h"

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

void keep_row_head(kept_row_head& head, const char* text, std::size_t length,
                   std::size_t number_at, std::size_t number_end, std::size_t date_at,
                   const schedule_row& r)
{
    head.length = 0;
    if (length >= kept_row_head::room || r.number < 0 || r.paid_on.year < 0 ||
        r.paid_on.year > 9999)
        return;
    std::memcpy(head.text, text, length);
    head.length = length;
    head.number_at = number_at;
    head.number_end = number_end;
    head.date_at = date_at;
    head.number = r.number;
    head.date = r.paid_on;
    head.payment_bits = std::bit_cast<std::uint64_t>(r.payment);
}

bool step_row_head(kept_row_head& head, const schedule_row& r)
{
    // Counted in a wider type: the kept number may be the largest int.
    if (head.length == 0 || r.number != static_cast<long long>(head.number) + 1 ||
        std::bit_cast<std::uint64_t>(r.payment) != head.payment_bits)
        return false;
    const char* first = head.text + head.number_at;
    char* digit = head.text + head.number_end;
    for (;;) {
        // Every digit was a 9: the number is a digit longer, and its text is made again.
        if (digit == first) {
            head.length = 0;
            return false;
        }
        if (*--digit != '9')
            break;
        *digit = '0';
    }
    ++*digit;
    if (!restate_iso_date(head.text + head.date_at, head.date, r.paid_on)) {
        head.length = 0;
        return false;
    }
    head.number = r.number;
    head.date = r.paid_on;
    return true;
}
