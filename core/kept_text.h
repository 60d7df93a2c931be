// Texts a schedule's data rows keep from the row before: the payment number,
// which steps by one, and the payment, the same on every row but the last.
#ifndef TALLYMAR_CORE_KEPT_TEXT_H
#define TALLYMAR_CORE_KEPT_TEXT_H

#include <cstddef>
#include <cstdint>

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

#endif
