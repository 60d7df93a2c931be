// The payment calendar: months and two-digit years, stepped once per payment row.
#include "core/loan/calendar.h"

#include <cmath>
#include <cstring>

#include "core/text/fixed_text.h"

namespace {

constexpr std::size_t date_length = 6; // "Mmm yy"

} // namespace

const char* const month_names[MONTH_COUNT] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* const year_texts[YEAR_COUNT] = {
    "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "81", "82", "83", "84",
    "85", "86", "87", "88", "89", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99",
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};

void format_date(char* out, std::size_t size, int month, int year)
{
    if (size > date_length) {
        put_date_text(out, month, year);
        return;
    }
    copy_text(out, size, month_text_of(month));
    append_text(out, size, " ");
    append_text(out, size, year_text_of(year));
}

namespace {

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

civil_date month_start(const calendar_cursor& cursor)
{
    return {first_table_year + cursor.year, cursor.month + 1, 1};
}

// Within a month, a payment falls on the day the fraction of the month reached gives.
civil_date monthly_date(const calendar_cursor& cursor)
{
    int year = first_table_year + cursor.year;
    int month = cursor.month + 1;
    int day = 1 + static_cast<int>(cursor.fraction * days_in_month(year, month));
    return {year, month, day};
}

char* put_digits(char* out, unsigned long long value, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// The months a step passes, the excess of a fraction over them dropped.
void step_months(calendar_cursor& cursor, int16_t months)
{
    cursor.month = static_cast<int16_t>(cursor.month + months);
    if (cursor.month >= 12) {
        cursor.month = 0;
        next_table_year(cursor);
    }
}

// n from 0 to 99, with its leading zero.
char* put_two_digits(char* out, int n)
{
    std::memcpy(out, two_digits.of[n], 2);
    return out + 2;
}

} // namespace

void start_calendar(calendar_cursor& cursor, int16_t month, int16_t year,
                    const pay_interval& interval)
{
    cursor = calendar_cursor{};
    cursor.month = month;
    cursor.year = year;
    // A whole number of months from 1 up passes the same months at every step, and the
    // fraction stays 0: the step is worked out here once.
    if (interval.unit == 'M' && interval.count >= 1 && interval.count == std::floor(interval.count))
        cursor.whole_months = static_cast<int16_t>(interval.count < 12 ? interval.count : 12);
    cursor.paid_on = {first_table_year + year, month + 1, 1};
    cursor.day_number = static_cast<double>(days_from_civil(cursor.paid_on));
}

civil_date step_other_interval(calendar_cursor& cursor, const pay_interval& interval)
{
    if (interval.unit == 'M') {
        put_date_text(cursor.date_text, cursor.month, cursor.year);
        // At the start of a month the day is the 1st, whatever the month's length.
        const civil_date day = cursor.fraction == 0 ? month_start(cursor) : monthly_date(cursor);
        cursor.paid_on = day;
        cursor.fraction = cursor.fraction + interval.count;
        if (cursor.fraction < 1.0)
            return day;
        double months = cursor.fraction < 12.0 ? cursor.fraction : 12.0;
        cursor.fraction = 0;
        step_months(cursor, static_cast<int16_t>(months));
        return day;
    }
    if (cursor.fraction == 0)
        put_date_text(cursor.date_text, cursor.month, cursor.year);
    else
        std::memcpy(cursor.date_text, "--- --", date_length + 1);
    // Weeks are whole days apart; the day counts on from the start whatever the 52-week year does.
    const civil_date day = civil_from_days(static_cast<long long>(cursor.day_number));
    cursor.paid_on = day;
    cursor.day_number = cursor.day_number + 7 * interval.count;
    cursor.fraction = cursor.fraction + interval.count;
    if (cursor.fraction >= 52.0) {
        next_table_year(cursor);
        cursor.fraction = 0;
    }
    return day;
}


int days_in_month(int year, int month)
{
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// The civil calendar's 400-year eras, counted from 0000-03-01.
civil_date civil_from_days(long long days)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long day_of_era = days - era * 146097;
    long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long long shifted_month = (5 * day_of_year + 2) / 153;
    int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

long long days_from_civil(const civil_date& date)
{
    long long year = date.year - (date.month <= 2 ? 1 : 0);
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long year_of_era = year - era * 400;
    long long shifted_month = date.month > 2 ? date.month - 3 : date.month + 9;
    long long day_of_year = (153 * shifted_month + 2) / 5 + date.day - 1;
    long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

char* put_iso_date(char* out, const civil_date& date)
{
    // Every row of a CSV or JSON schedule has one: years of four digits by table.
    if (date.year >= 0 && date.year <= 9999) {
        out = put_two_digits(out, date.year / 100);
        out = put_two_digits(out, date.year % 100);
    } else {
        *out++ = '+';
        out = put_digits(out, static_cast<unsigned long long>(date.year), 4);
    }
    *out = '-';
    out = put_two_digits(out + 1, date.month);
    *out = '-';
    return put_two_digits(out + 1, date.day);
}

bool read_iso_month(std::string_view text, int& year, int& month)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 7 || text[4] != '-')
        return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
        if (!digit(i))
            return false;
    auto value = [&](std::size_t i) { return text[i] - '0'; };
    year = ((value(0) * 10 + value(1)) * 10 + value(2)) * 10 + value(3);
    month = value(5) * 10 + value(6);
    return true;
}
