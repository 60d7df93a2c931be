// Number and text formats of the schedule's lines, each writing the same
// bytes as the printf format named beside it, into room the caller reserved.
#ifndef TALLYMAR_CORE_NUMBER_FORMAT_H
#define TALLYMAR_CORE_NUMBER_FORMAT_H

#include <cstddef>
#include <cstring>
#include <span>

// printf's "%*.2lf": value with two decimals, right-aligned in width. The room
// is at least the text's length and ten bytes: width 0 stores ten at once.
char* put_fixed(char* at, double value, int width);
// printf's "%10.2lf " for each amount in turn, as a schedule row lists them.
char* put_amounts(char* at, std::span<const double> amounts);
// printf's "%*d".
char* put_int(char* at, int value, int width);
// printf's "%s" and "%*s".
char* put_text(char* at, const char* text);
// A text whose length the compiler knows, copied without looking for its end.
template <std::size_t N> char* put_literal(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + (N - 1);
}
char* put_padded(char* at, const char* text, int width);
char* put_repeated(char* at, char c, int count);
// Every line of the file ends in CR LF.
char* put_line_end(char* at);

#endif
