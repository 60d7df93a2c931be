// Typing the date of the first payment and the time between payments.
#include "files/calendar_entry.h"

#include <cmath>
#include <cstdio>

#include "files/calendar.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

void enter_start_date(int16_t& start_month, int16_t& start_year, char* start_date_text,
                      menu_id menu)
{
    show_message("Enter starting Month/Year (mmm yy)");
    char reply[REPLY_SIZE];
    read_response(reply);
    clear_message_line();
    // Each word gets a buffer as long as the whole reply, so no word is ever split or cut.
    char month_word[REPLY_SIZE];
    char year_word[REPLY_SIZE];
    int month = -1;
    int year = -1;
    if (std::sscanf(reply, "%61s %61s", month_word, year_word) == 2) {
        month_word[0] = static_cast<char>(upper_char(static_cast<unsigned char>(month_word[0])));
        month = find_word(month_word, month_names, MONTH_COUNT);
        year = find_word(year_word, year_texts, YEAR_COUNT);
    }
    if (month < 0 || year < 0) {
        show_message("Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)");
        return;
    }
    start_month = static_cast<int16_t>(month);
    start_year = static_cast<int16_t>(year);
    copy_text(start_date_text, DATE_TEXT_SIZE, month_names[month]);
    append_text(start_date_text, DATE_TEXT_SIZE, " ");
    append_text(start_date_text, DATE_TEXT_SIZE, year_texts[year]);
    put_menu_item_data(menu, 'D', KIND_TEXT, start_date_text);
}

void enter_pay_interval(pay_interval& interval, menu_id menu)
{
    show_message("Enter payment interval in form 'n [Weeks|Months]'");
    char reply[REPLY_SIZE];
    read_response(reply);
    clear_message_line();
    double count = 0;
    char unit = 0;
    int found = std::sscanf(reply, "%lf %c", &count, &unit);
    unit = static_cast<char>(upper_char(static_cast<unsigned char>(unit)));
    // A count that leaves no finite, positive number of payments per year is refused too.
    double per_year = found == 2 && count > 0 ? payments_per_year_of(count, unit) : 0;
    if (found < 2 || !std::isfinite(count) || !(count > 0) || !std::isfinite(per_year)) {
        show_message("Invalid interval format: use 'n [Weeks|Months]'");
        return;
    }
    interval.count = count;
    interval.unit = unit;
    char text[NAME_SIZE];
    std::snprintf(text, sizeof text, "%3.2f ", count);
    append_text(text, unit == 'M' ? "Months" : "Weeks");
    copy_text(interval.text, text);
    put_menu_item_data(menu, 'T', KIND_TEXT, interval.text);
    interval.payments_per_year = per_year;
}
