// Values given whole, as on the command line or in a loans file: the text is
// the value and nothing else, where a menu reply counts only its leading number.
#ifndef TALLYMAR_CORE_WHOLE_VALUE_H
#define TALLYMAR_CORE_WHOLE_VALUE_H

#include <string_view>

#include "core/text/number_format.h"

// A decimal number with blanks around it at most: no grouping commas, suffix,
// hexadecimal, "nan" or "inf". The value is the one the menus' reply would read.
bool read_whole_number(std::string_view text, double& value);
// The number text fills, without the blanks around it; empty when it holds no such number.
std::string_view whole_number_text(std::string_view text);
// The same of a number that may end in '%', the sign left out.
std::string_view whole_rate_text(std::string_view text);
// The value of a decimal number (as the two above give one); false when it is
// longer than any reply, 255 bytes.
bool read_decimal(std::string_view number, double& value);
// The number text fills (a rate's may end in '%'), read once: false when it
// holds none; number is its text without the blanks and the '%'.
bool read_whole_decimal(std::string_view text, bool rate, std::string_view& number,
                        double& value);
// From now on the readers here go the chosen way: fast, a short decimal read
// exactly in one pass and any other by from_chars, or plain, checked first and
// read by strtod; the value is the same (fast until told otherwise).
void use_number_reading(number_route chosen);

// A number that may end in '%'.
bool read_whole_rate(std::string_view text, double& value);
// A number and a unit word (w, wk, week, weeks, m, mo, month, months, any case);
// unit is 'W' or 'M'.
bool read_whole_interval(std::string_view text, double& count, char& unit);

#endif
