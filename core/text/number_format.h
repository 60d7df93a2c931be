// Number and text formats of the schedule's lines, each writing the same
// bytes as the printf format named beside it, into room the caller reserved.
#ifndef TALLYMAR_CORE_NUMBER_FORMAT_H
#define TALLYMAR_CORE_NUMBER_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

// Which way the formats below work their bytes out: fast, from tables of
// digits stored whole, or plain, a digit at a time; the bytes are the same.
enum class number_route : unsigned char { fast, plain };
// From now on every format below goes the chosen way (fast until told otherwise).
void use_number_route(number_route chosen);

// printf's "%*.2lf": value with two decimals, right-aligned in width. The room
// is at least the text's length and ten bytes: width 0 stores ten at once.
char* put_fixed(char* at, double value, int width);
// A text to follow an amount, held in room of its own so that it is copied
// whole in two stores: at most 32 bytes.
struct amount_tail {
    char text[32];
    std::size_t length;
};
constexpr amount_tail tail_of(std::string_view text)
{
    amount_tail tail{};
    for (std::size_t i = 0; i < text.size() && i < sizeof tail.text; ++i)
        tail.text[i] = text[i];
    tail.length = text.size() < sizeof tail.text ? text.size() : sizeof tail.text;
    return tail;
}
// printf's "%.2lf%s" for each amount and its tail in turn, two amounts worked
// out together where the build allows; 32 bytes are stored for each tail.
char* put_amounts_with(char* at, std::span<const double> amounts,
                       std::span<const amount_tail> tails);
// The same of a row's five amounts, their count known where the steps are
// compiled; non_finite, where given, is written for an infinity or NaN.
char* put_row_amounts_with(char* at, std::span<const double, 5> amounts,
                           std::span<const amount_tail, 5> tails,
                           const char* non_finite = nullptr);
// The whole cents put_fixed shows for value, with its sign.
long long shown_cents(double value);
// printf's "%10.2lf " for each amount in turn, as a schedule row lists them.
char* put_amounts(char* at, std::span<const double> amounts);
// The same of amounts given by their bits, which a copy moves as whole numbers,
// worked out from whole numbers alone in either build (x87 rules 6 and 7 in CMakeLists.txt).
char* put_amounts(char* at, std::span<const std::uint64_t> amounts);
// printf's "%*d"; width 0 may store eight bytes whatever the length.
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
