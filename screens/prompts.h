// Questions on the message line and the typed replies to them.
#ifndef TALLYMAR_SCREENS_PROMPTS_H
#define TALLYMAR_SCREENS_PROMPTS_H

#include <cstddef>
#include <cstdint>

#include "core/loan_record.h"
#include "toolkit/menu.h"

enum : int {
    PROMPT_PAYMENT,
    PROMPT_LOAN,
    PROMPT_NUM_PAYMENTS,
    PROMPT_RATE,
    PROMPT_COMPOUNDING,
    PROMPT_FILE_NAME,
    PROMPT_EXTRA_AMOUNT,
    PROMPT_EXTRA_FREQUENCY,
    PROMPT_COUNT
};

extern const char* const parameter_prompts[PROMPT_COUNT];

// The number typed after the prompt, or fallback when the reply is refused.
double enter_number(const char* prompt, double fallback);
// The date of the first payment, shown beside item 'D' of menu.
void enter_start_date(int16_t& start_month, int16_t& start_year,
                      char (&start_date_text)[DATE_TEXT_SIZE], menu_id menu);
// The time between payments, shown beside item 'T' of menu.
void enter_pay_interval(pay_interval& interval, menu_id menu);
// A name typed after prompt into field, shown beside item of menu; an empty
// reply shows refused and keeps the old name.
void enter_name(const char* prompt, const char* refused, char* field, std::size_t size,
                menu_id menu, key_code item);

#endif
