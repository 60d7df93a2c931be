// Typing the date of the first payment and the time between payments.
#ifndef TALLYMAR_FILES_CALENDAR_ENTRY_H
#define TALLYMAR_FILES_CALENDAR_ENTRY_H

#include <cstdint>

#include "loan/loan_profile.h"
#include "toolkit/menu.h"

void enter_start_date(int16_t& start_month, int16_t& start_year, char* start_date_text,
                      menu_id menu);
void enter_pay_interval(pay_interval& interval, menu_id menu);

#endif
