// Number and text formats of the schedule's lines, each writing the same
// bytes as the printf format named beside it, into room the caller reserved.
#ifndef TALLYMAR_CORE_NUMBER_FORMAT_H
#define TALLYMAR_CORE_NUMBER_FORMAT_H

#include <cstdint>
#include <span>

// printf's "%*.2lf": value with two decimals, right-aligned in width.
char* put_fixed(char* at, double value, int width);
// The whole cents put_fixed shows for value, with its sign.
long long shown_cents(double value);
// printf's "%10.2lf " for each amount in turn, as a schedule row lists them.
char* put_amounts(char* at, std::span<const double> amounts);
// The same of amounts given by their bits, which a copy moves as whole numbers
// (the x87 build would load and store each double again).
char* put_amounts(char* at, std::span<const std::uint64_t> amounts);
// printf's "%*d".
char* put_int(char* at, int value, int width);
// printf's "%s" and "%*s".
char* put_text(char* at, const char* text);
char* put_padded(char* at, const char* text, int width);
char* put_repeated(char* at, char c, int count);
// Every line of the file ends in CR LF.
char* put_line_end(char* at);

#endif
