// Solving the loan record for one of its four quantities, as the solve menus
// and the command line do: the checks, the solver, the stored result and the
// line of text that reports it.
#ifndef TALLYMAR_CORE_SOLVE_H
#define TALLYMAR_CORE_SOLVE_H

#include "core/loan/loan_record.h"
#include "core/loan/validation.h"

enum class solve_for { loan_size, payment_size, interest_rate, num_payments };

enum : int { RESULT_TEXT_SIZE = 82 };

struct solve_outcome {
    loan_problem problem;         // none when the loan was solved
    char text[RESULT_TEXT_SIZE];  // "Payment Size = 840.85" and the like
    int trials;                   // the interest rate search's trial count; 0 for the others
};

// The value a solve found, as the loan record holds it afterwards.
double solved_value(const loan_profile& loan, solve_for what);

// Stores the answer (and the rate per payment it used) in loan; with
// show_trials the rate's text also gives the search's trial count.
solve_outcome solve_loan(loan_profile& loan, solve_for what, bool show_trials);

#endif
