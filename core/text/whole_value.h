// Values given whole, as on the command line or in a loans file: the text is
// the value and nothing else, where a menu reply counts only its leading number.
#ifndef TALLYMAR_CORE_WHOLE_VALUE_H
#define TALLYMAR_CORE_WHOLE_VALUE_H

#include <string_view>

// A decimal number with blanks around it at most: no grouping commas, suffix,
// hexadecimal, "nan" or "inf". The value is the one the menus' reply would read.
bool read_whole_number(std::string_view text, double& value);
// A number that may end in '%'.
bool read_whole_rate(std::string_view text, double& value);
// A number and a unit word (w, wk, week, weeks, m, mo, month, months, any case);
// unit is 'W' or 'M'.
bool read_whole_interval(std::string_view text, double& count, char& unit);

#endif
