// Questions on the message line and the typed replies to them.
#ifndef TALLYMAR_SCREENS_PROMPTS_H
#define TALLYMAR_SCREENS_PROMPTS_H

#include <cstddef>
#include <cstdint>

#include "core/loan/loan_record.h"
#include "toolkit/menu.h"
#include "toolkit/menu_runner.h"

inline constexpr char file_name_prompt[] = "Enter File Name";

// The number typed after the prompt, or fallback when the reply is refused.
double enter_number(const char* prompt, double fallback);
// The date of the first payment, shown beside item of menu.
void enter_start_date(int16_t& start_month, int16_t& start_year,
                      char (&start_date_text)[DATE_TEXT_SIZE], menu_id menu, key_code item);
// The time between payments, shown beside item of menu.
void enter_pay_interval(pay_interval& interval, menu_id menu, key_code item);
// A name typed after the row's prompt into the row's text field, shown beside
// its item of menu; an empty reply shows refused and keeps the old name.
void enter_name(const menu_command& row, const char* refused, menu_id menu);

#endif
