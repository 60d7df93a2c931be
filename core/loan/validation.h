// The checks a calculation makes before it starts, as one named result each,
// and the message-line text of each result beside them.
#ifndef TALLYMAR_CORE_VALIDATION_H
#define TALLYMAR_CORE_VALIDATION_H


#include "core/loan/loan_record.h"

enum class loan_problem {
    none,
    not_positive,           // L, P, I, C or N not above zero
    payment_not_below_loan,
    rate_too_high,
    compounding_too_high,
    too_few_payments,
    extra_amount_missing,
    extra_frequency_missing,
    extra_amount_too_large,
    monthly_interval,
    weekly_interval,
    payment_below_interest,
    // Found by the solvers and the amortization engine rather than the checks.
    rate_too_small,
    too_many_payments,
    no_interval,
    too_many_additional_payments,
};

// The message a menu shows for a problem; empty for none.
const char* problem_text(loan_problem problem);

// The checks in their fixed order; the first that fails is the result.
loan_problem validate_loan(double loan_size, double payment_size, double interest_rate,
                           double compounding, double num_payments, double extra_amount,
                           double extra_frequency, const pay_interval& interval);

#endif
