// Replies read into values, with the same refusals wherever they are typed.
#ifndef TALLYMAR_CORE_REPLIES_H
#define TALLYMAR_CORE_REPLIES_H

#include <cstdint>
#include <string_view>

#include "core/loan/loan_record.h"
#include "core/text/utf8_text.h"

// 61 characters of up to four bytes and a terminator.
enum : int { REPLY_TEXT_SIZE = 61 * UTF8_MAX_BYTES + 1 };

enum class reply_problem {
    none,
    not_a_number,
    not_positive,
    too_large,
    bad_date,
    bad_interval,
    lines_out_of_range,
};

// The message a menu shows for a refused reply.
const char* reply_text(reply_problem problem);

// A decimal number above zero and at most 999999999999.99; value is untouched when refused.
reply_problem parse_number(const char* reply, double& value);
// A number given whole, as on the command line or in a loans file's cell,
// read once: whether it is one (core/text/whole_value.h's rules), its value,
// and what parse_number says of the same text.
struct given_number {
    bool is_number;
    double value;          // as read, in range or not
    reply_problem problem; // none when the reply's rules take value
};
given_number read_given_number(std::string_view text);
// The same of a rate, which may end in '%'.
given_number read_given_rate(std::string_view text);
// "Mmm yy" with a year of the calendar's table; the date text is set with them.
reply_problem parse_start_date(const char* reply, int16_t& month, int16_t& year,
                               char (&date_text)[DATE_TEXT_SIZE]);
// "n Weeks" or "n Months" (the unit's first letter counts); sets the whole interval.
reply_problem parse_interval(const char* reply, pay_interval& interval);
// The interval of count units ('W' or 'M'), as parse_interval reads it.
reply_problem set_interval(double count, char unit, pay_interval& interval);
// A number of lines per page from 20 to 120.
reply_problem check_lines_per_page(double lines, int16_t& lines_per_page);

#endif
