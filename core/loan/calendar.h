// The payment calendar: the date of each payment row, stepped by months or weeks.
#ifndef TALLYMAR_CORE_CALENDAR_H
#define TALLYMAR_CORE_CALENDAR_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/loan/loan_record.h"

enum : int { MONTH_COUNT = 12, YEAR_COUNT = 60, CURSOR_DATE_SIZE = 8 };

extern const char* const month_names[MONTH_COUNT];
extern const char* const year_texts[YEAR_COUNT];

// A day of the proleptic Gregorian calendar, with no limit on the year.
struct civil_date {
    int year;
    int month; // 1-12
    int day;   // 1-31
};

struct calendar_cursor {
    int16_t month;          // 0-11
    int16_t year;           // index into year_texts; may pass 59
    int16_t payment_number; // regular payments made so far in the run
    double fraction;        // units since the month last changed, or since the 52-week year began
    char date_text[CURSOR_DATE_SIZE];
    double day_number; // a weekly run's next payment day, in days from 1970-01-01
    civil_date paid_on; // the day of the payment last put in the cursor
    int16_t whole_months; // a monthly step that is always the same whole months, or 0
};

// The year of the tables' first year index.
inline constexpr int first_table_year = 1970;

// A month's and a year index's texts; "---" and "**" outside the tables.
inline const char* month_text_of(int month)
{
    return month >= 0 && month < MONTH_COUNT ? month_names[month] : "---";
}
inline const char* year_text_of(int year)
{
    return year >= 0 && year < YEAR_COUNT ? year_texts[year] : "**";
}

// "Mmm yy" and its terminator at out, which has room for seven bytes.
inline void put_date_text(char* out, int month, int year)
{
    const char* month_text = month_text_of(month);
    const char* year_text = year_text_of(year);
    // Every month text has three letters and every year text two: each copied
    // with its terminator, the month's then covered by the space.
    std::memcpy(out, month_text, 4);
    out[3] = ' ';
    std::memcpy(out + 4, year_text, 3);
}

// "Mmm yy" of a month and year index; "---" and "**" for those outside the tables.
void format_date(char* out, std::size_t size, int month, int year);
template <std::size_t N> void format_date(char (&out)[N], int month, int year)
{
    format_date(out, N, month, year);
}

// A run's cursor at its first payment: the 1st of the start month, for payments
// at this interval.
void start_calendar(calendar_cursor& cursor, int16_t month, int16_t year,
                    const pay_interval& interval);

// The year index grows past the table ("**"), but never past what 16 bits hold.
inline void next_table_year(calendar_cursor& cursor)
{
    if (cursor.year < INT16_MAX)
        ++cursor.year;
}

// advance_calendar's step of the same whole months, where every payment falls
// on the 1st. The day is returned as made, not copied back from the cursor,
// whose fields were just stored one by one.
inline civil_date step_whole_months(calendar_cursor& cursor)
{
    put_date_text(cursor.date_text, cursor.month, cursor.year);
    const civil_date first{first_table_year + cursor.year, cursor.month + 1, 1};
    cursor.paid_on = first;
    // The months a step passes; past December the next year starts in January.
    cursor.month = static_cast<int16_t>(cursor.month + cursor.whole_months);
    if (cursor.month >= 12) {
        cursor.month = 0;
        next_table_year(cursor);
    }
    return first;
}
// advance_calendar's step of any other interval: months in fractions, or weeks.
civil_date step_other_interval(calendar_cursor& cursor, const pay_interval& interval);

// Puts the date and day of the payment about to be written in the cursor, then
// steps it one interval; returns the day. Inline, as most runs step the same
// whole months.
inline civil_date advance_calendar(calendar_cursor& cursor, const pay_interval& interval)
{
    return cursor.whole_months != 0 ? step_whole_months(cursor)
                                    : step_other_interval(cursor, interval);
}
// A year ends after the cursor's last step (a blank line follows the row).
inline bool at_year_boundary(const calendar_cursor& cursor, const pay_interval& interval)
{
    // A step of whole months leaves no fraction: only the month tells.
    if (cursor.whole_months != 0)
        return cursor.month == 0;
    if (interval.unit == 'M')
        return cursor.fraction == 0 && cursor.month == 0;
    return interval.unit == 'W' && cursor.fraction == 0;
}

// The earliest and latest start a "YYYY-MM" may give.
inline constexpr int last_iso_start_year = 9999;
// Whether text, blanks around it aside, has the form "YYYY-MM" (four digits, a
// dash, two digits), and its year and month (1-12 or not) when it does.
bool read_iso_month(std::string_view text, int& year, int& month);

// Days in a month (1-12) of a year.
int days_in_month(int year, int month);
// The day a count of days after 1970-01-01 is, and back.
civil_date civil_from_days(long long days);
long long days_from_civil(const civil_date& date);
// "YYYY-MM-DD", the year with four digits, or past 9999 in ISO 8601's expanded
// form, a plus and as many digits as it has ("+10000-01-01"); returns the end.
char* put_iso_date(char* out, const civil_date& date);

// "00" to "99", each without its terminator.
struct two_digit_texts {
    char of[100][2];
};
constexpr two_digit_texts make_two_digit_texts()
{
    two_digit_texts t{};
    for (int n = 0; n < 100; ++n) {
        t.of[n][0] = static_cast<char>('0' + n / 10);
        t.of[n][1] = static_cast<char>('0' + n % 10);
    }
    return t;
}
inline constexpr two_digit_texts two_digits = make_two_digit_texts();

// The "YYYY-MM-DD" put_iso_date wrote at text for was, made that of now in
// place: the year only where it changed; false, with nothing written, where
// now's year has not four digits. Inline: a schedule row calls it.
inline bool restate_iso_date(char* text, const civil_date& was, const civil_date& now)
{
    if (now.year != was.year) {
        if (now.year < 0 || now.year > 9999)
            return false;
        std::memcpy(text, two_digits.of[now.year / 100], 2);
        std::memcpy(text + 2, two_digits.of[now.year % 100], 2);
    }
    // The month and day cost a store each, less than a test that they changed.
    std::memcpy(text + 5, two_digits.of[now.month], 2);
    std::memcpy(text + 8, two_digits.of[now.day], 2);
    return true;
}

#endif
