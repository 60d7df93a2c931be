// Texts a schedule's data rows keep from the row before: the payment number,
// which steps by one, and the payment, the same on every row but the last; or
// the whole of a row's text up to the amounts after its payment.
#ifndef TALLYMAR_CORE_KEPT_TEXT_H
#define TALLYMAR_CORE_KEPT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "core/loan/amortization.h"

struct kept_number {
    int number = -1;
    std::size_t length = 0;
    char text[8] = {};
};
// printf's "%d" of number, stepped from the kept text when it follows it.
char* put_kept_number(char* at, kept_number& kept, int number);

struct kept_amount {
    std::uint64_t bits = 0;
    bool kept = false;
    std::size_t length = 0;
    char text[24] = {};
};
// printf's "%.2lf" of value, copied from the kept text when it is the same double;
// 24 bytes are stored.
char* put_kept_amount(char* at, kept_amount& kept, double value);

// A regular row's text up to the amounts after its payment, kept from the row
// before: while the payment stays the same double, the next row steps its
// number and date in place and copies it whole. length 0 keeps none.
struct kept_row_head {
    static constexpr std::size_t room = 80;
    char text[room];
    std::size_t length = 0;
    std::size_t number_at = 0;  // the number's first digit
    std::size_t number_end = 0; // just after its last digit
    std::size_t date_at = 0;    // the first byte of its date, YYYY-MM-DD
    int number = 0;
    civil_date date{};
    std::uint64_t payment_bits = 0;
};
// The head just made at text for row r (length bytes, its number and date
// where the offsets say) kept, when it fits with a byte to spare (room - 1
// bytes are copied from its second byte) and can be stepped: a number of
// digits alone, a year of four.
void keep_row_head(kept_row_head& head, const char* text, std::size_t length,
                   std::size_t number_at, std::size_t number_end, std::size_t date_at,
                   const schedule_row& r);
// The kept head made that of row r in place, its number counted up a digit at
// a time and its date's fields written again; false, with nothing kept, when r
// does not follow it, pays another amount, or its number gains a digit.
bool step_row_head(kept_row_head& head, const schedule_row& r);

#endif
