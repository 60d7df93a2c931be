// The rate per payment, the three closed-form solvers and the stepwise rate search.
#ifndef TALLYMAR_CORE_SOLVERS_H
#define TALLYMAR_CORE_SOLVERS_H

#include <cstdint>

extern const double continuous_compounding; // 999.99
extern const double rate_search_tolerance;  // 0.009

double rate_per_payment(double interest_rate, double compounding, double payments_per_year);
double solve_loan_size(double payment, double num_payments, double rate, double payments_per_year);
double solve_payment_size(double loan_size, double rate, double payments_per_year, double num_payments);
double solve_num_payments(double loan_size, double payment, double rate, double payments_per_year);
double solve_interest_rate(double loan_size, double payment, double num_payments,
                           double payments_per_year, double compounding, double tolerance,
                           int16_t& trial_count);
// The periodic rate as a fraction: (R / payments per year) / 100.
double periodic_rate(double rate, double payments_per_year);
// False when the periodic rate is 0, not finite, or too small to change 1 + i:
// every solver would divide by zero or return nothing meaningful.
bool rate_computable(double rate, double payments_per_year);

#endif
