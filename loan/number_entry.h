// Typing one positive number, and the prompts for the loan's values.
#ifndef TALLYMAR_LOAN_NUMBER_ENTRY_H
#define TALLYMAR_LOAN_NUMBER_ENTRY_H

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

#endif
