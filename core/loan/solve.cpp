// The four solves: each checks the loan as its menu does, then solves and reports.
#include "core/loan/solve.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/loan/amortization.h"
#include "core/text/number_format.h"
#include "core/loan/solvers.h"

namespace {

// The interest rate solve's stand-in for the unknown rate: positive, so the
// first check passes, and so small that the interest check cannot refuse a positive payment.
constexpr double stand_in_rate = std::numeric_limits<double>::denorm_min();

solve_outcome refused(loan_problem problem) { return {problem, "", 0}; }

// "%2.2f" as the menus print a result: never narrower than "0.00", so printf's
// "%.2f", which put_fixed writes without printf's cost.
char* put_figure(char* p, double value) { return put_fixed(p, value, 0); }

// The text put together in room for any double, then kept as far as the result's field holds.
solve_outcome with_text(const char* text, const char* end, int trials)
{
    solve_outcome out{loan_problem::none, "", trials};
    std::size_t length = std::min(static_cast<std::size_t>(end - text), sizeof out.text - 1);
    std::memcpy(out.text, text, length);
    out.text[length] = '\0';
    return out;
}

// Room for a name and two figures of any size.
constexpr std::size_t text_room = 1024;

solve_outcome result(const char* name, double value)
{
    char text[text_room];
    char* p = put_text(text, name);
    *p++ = ' ';
    return with_text(text, put_figure(p, value), 0);
}

// The checks' result, else R for the loan record when the solvers can use it.
loan_problem checked_rate(const loan_profile& loan, loan_problem checks, double& rate)
{
    if (checks != loan_problem::none)
        return checks;
    rate = rate_per_payment(loan.interest_rate, loan.compounding, loan.interval.payments_per_year);
    return rate_computable(rate, loan.interval.payments_per_year) ? loan_problem::none
                                                                  : loan_problem::rate_too_small;
}

solve_outcome solve_for_loan_size(loan_profile& loan)
{
    double rate = 0;
    loan_problem problem = checked_rate(
        loan, validate_loan(loan.payment_size + 1, loan.payment_size, loan.interest_rate,
                            loan.compounding, loan.num_payments, 0, 0, loan.interval),
        rate);
    if (problem != loan_problem::none)
        return refused(problem);
    loan.rate_per_payment = rate;
    loan.loan_size = solve_loan_size(loan.payment_size, loan.num_payments, rate,
                                     loan.interval.payments_per_year);
    return result("Loan Size =", loan.loan_size);
}

solve_outcome solve_for_payment_size(loan_profile& loan)
{
    double rate = 0;
    loan_problem problem = checked_rate(
        loan, validate_loan(loan.loan_size, loan.loan_size - 1, loan.interest_rate,
                            loan.compounding, loan.num_payments, 0, 0, loan.interval),
        rate);
    if (problem != loan_problem::none)
        return refused(problem);
    loan.rate_per_payment = rate;
    loan.payment_size = solve_payment_size(loan.loan_size, rate, loan.interval.payments_per_year,
                                           loan.num_payments);
    return result("Payment Size =", loan.payment_size);
}

solve_outcome solve_for_interest_rate(loan_profile& loan, bool show_trials)
{
    loan_problem problem = validate_loan(loan.loan_size, loan.payment_size, stand_in_rate,
                                         loan.compounding, loan.num_payments, 0, 0, loan.interval);
    if (problem != loan_problem::none)
        return refused(problem);
    // Payments that do not even return the loan leave no positive rate to find.
    if (!(loan.num_payments * loan.payment_size > loan.loan_size))
        return refused(loan_problem::payment_below_interest);
    int16_t trials = 0;
    loan.interest_rate = solve_interest_rate(loan.loan_size, loan.payment_size, loan.num_payments,
                                             loan.interval.payments_per_year, loan.compounding,
                                             rate_search_tolerance, trials);
    if (!show_trials) {
        solve_outcome out = result("Interest Rate =", loan.interest_rate);
        out.trials = trials;
        return out;
    }
    char text[text_room];
    char* p = put_figure(put_text(text, "Interest Rate = "), loan.interest_rate);
    p = put_text(p, " (");
    p = put_int(p, trials, 0);
    p = put_text(p, " Iterations)");
    return with_text(text, p, trials);
}

solve_outcome solve_for_num_payments(loan_profile& loan)
{
    const pay_interval& interval = loan.interval;
    double rate = 0;
    loan_problem problem = checked_rate(
        loan, validate_loan(loan.loan_size, loan.payment_size, loan.interest_rate,
                            loan.compounding, 2, loan.extra_amount, loan.extra_frequency, interval),
        rate);
    if (problem != loan_problem::none)
        return refused(problem);
    // A payment that does not cover one period's compounded interest never pays the
    // loan off alone; with additional principal the engine's run tells.
    double interest = periodic_rate(rate, interval.payments_per_year) * loan.loan_size;
    bool additional = loan.extra_frequency > 0;
    if (!additional && !(loan.payment_size > interest))
        return refused(loan_problem::payment_below_interest);
    double payments;
    if (additional) {
        // Counted by the engine itself, without rows.
        schedule_result run = run_amortization(terms_of(loan, rate), nullptr);
        if (run.problem != loan_problem::none)
            return refused(run.problem);
        payments = run.payments;
    } else {
        payments = solve_num_payments(loan.loan_size, loan.payment_size, rate,
                                      interval.payments_per_year);
    }
    loan.rate_per_payment = rate;
    loan.num_payments = payments;
    // "%3.2lf" is "%.2lf" too: no figure is narrower than four characters.
    char text[text_room];
    char* p = put_figure(put_text(text, "Num Payments = "), payments);
    p = put_text(p, " (");
    p = put_figure(p, payments / interval.payments_per_year);
    p = put_text(p, " Years)");
    return with_text(text, p, 0);
}

} // namespace

double solved_value(const loan_profile& loan, solve_for what)
{
    switch (what) {
    case solve_for::loan_size:
        return loan.loan_size;
    case solve_for::payment_size:
        return loan.payment_size;
    case solve_for::interest_rate:
        return loan.interest_rate;
    case solve_for::num_payments:
        break;
    }
    return loan.num_payments;
}

solve_outcome solve_loan(loan_profile& loan, solve_for what, bool show_trials)
{
    switch (what) {
    case solve_for::loan_size:
        return solve_for_loan_size(loan);
    case solve_for::payment_size:
        return solve_for_payment_size(loan);
    case solve_for::interest_rate:
        return solve_for_interest_rate(loan, show_trials);
    case solve_for::num_payments:
        break;
    }
    return solve_for_num_payments(loan);
}
