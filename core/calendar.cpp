// The payment calendar: months and two-digit years, stepped once per payment row.
#include "core/calendar.h"

#include <cstring>

#include "core/fixed_text.h"

static const std::size_t date_length = 6; // "Mmm yy"

const char* const month_names[MONTH_COUNT] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* const year_texts[YEAR_COUNT] = {
    "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "81", "82", "83", "84",
    "85", "86", "87", "88", "89", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99",
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};

void format_date(char* out, std::size_t size, int month, int year)
{
    const char* month_text = (month >= 0 && month < MONTH_COUNT) ? month_names[month] : "---";
    const char* year_text = (year >= 0 && year < YEAR_COUNT) ? year_texts[year] : "**";
    if (size > date_length) {
        // Every month text has three letters and every year text two: no lengths to find.
        std::memcpy(out, month_text, 3);
        out[3] = ' ';
        std::memcpy(out + 4, year_text, 2);
        out[date_length] = '\0';
        return;
    }
    copy_text(out, size, month_text);
    append_text(out, size, " ");
    append_text(out, size, year_text);
}

// The year index grows past the table ("**"), but never past what 16 bits hold.
static void next_year(calendar_cursor& cursor)
{
    if (cursor.year < INT16_MAX)
        ++cursor.year;
}

void advance_calendar(calendar_cursor& cursor, const pay_interval& interval)
{
    if (interval.unit == 'M') {
        format_date(cursor.date_text, cursor.month, cursor.year);
        cursor.fraction = cursor.fraction + interval.count;
        if (cursor.fraction < 1.0)
            return;
        // The whole months passed; the excess over them is dropped.
        double months = cursor.fraction < 12.0 ? cursor.fraction : 12.0;
        cursor.month = static_cast<int16_t>(cursor.month + static_cast<int16_t>(months));
        cursor.fraction = 0;
        if (cursor.month >= 12) {
            cursor.month = 0;
            next_year(cursor);
        }
        return;
    }
    if (cursor.fraction == 0)
        format_date(cursor.date_text, cursor.month, cursor.year);
    else
        std::memcpy(cursor.date_text, "--- --", date_length + 1);
    cursor.fraction = cursor.fraction + interval.count;
    if (cursor.fraction >= 52.0) {
        next_year(cursor);
        cursor.fraction = 0;
    }
}

bool at_year_boundary(const calendar_cursor& cursor, const pay_interval& interval)
{
    if (interval.unit == 'M')
        return cursor.fraction == 0 && cursor.month == 0;
    if (interval.unit == 'W')
        return cursor.fraction == 0;
    return false;
}
