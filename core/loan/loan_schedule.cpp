// The schedule's checks and run for a loan record.
#include "core/loan/loan_schedule.h"

#include "core/loan/solvers.h"

loan_problem check_loan_schedule(const loan_profile& loan, double& rate)
{
    // N is what the schedule works out, so any count above one passes its check.
    loan_problem problem =
        validate_loan(loan.loan_size, loan.payment_size, loan.interest_rate, loan.compounding,
                      2.0, loan.extra_amount, loan.extra_frequency, loan.interval);
    if (problem == loan_problem::none)
        rate = rate_per_payment(loan.interest_rate, loan.compounding,
                                loan.interval.payments_per_year);
    return problem;
}

schedule_result run_loan_schedule(const loan_profile& loan, double rate, const schedule_sink* sink)
{
    return run_amortization(terms_of(loan, rate), sink);
}

void keep_schedule_result(loan_profile& loan, double rate, const schedule_result& run)
{
    loan.rate_per_payment = rate;
    loan.num_payments = run.payments;
}
