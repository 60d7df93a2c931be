// The rate per payment and the solvers. The order of every floating-point
// operation is part of the result: answers are compared to the cent and the
// rate search's cut-off depends on it.
#include "core/loan/solvers.h"

#include <bit>
#include <cmath>
#include <cstdint>

// x87 rule 8 in CMakeLists.txt, for the functions marked: every value they work
// out lies in the doubles' normal range (or is 0, 1/x at most below it, where
// 1 - 1/x rounds to 1 either way), so registers hold what stores would make.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SSE2_MATH__)
#define IN_X87_REGISTERS __attribute__((optimize("no-float-store")))
#else
#define IN_X87_REGISTERS
#endif

const double continuous_compounding = 999.99;
const double rate_search_tolerance = 0.009;

// After the loan's checks: a rate up to 99, compounding up to 365 (or continuous), 1 to
// 393,204 payments a year; what overflows becomes infinite at the store before pow either way.
IN_X87_REGISTERS double rate_per_payment(double interest_rate, double compounding,
                                         double payments_per_year)
{
    double growth;
    if (compounding == continuous_compounding)
        growth = std::exp(interest_rate / 100);
    else
        growth = std::pow(1 + interest_rate / (100 * compounding), compounding);
    double effective = growth - 1;
    double per_payment = std::pow(1 + effective, 1 / payments_per_year);
    return (per_payment - 1) * (payments_per_year * 100);
}

double periodic_rate(double rate, double payments_per_year)
{
    return (rate / payments_per_year) / 100;
}

bool rate_computable(double rate, double payments_per_year)
{
    // From the bits (x87 rule 7): finite and 1 + i > 1, which holds just when i
    // is above 2^-53 (i at 2^-53 ties and rounds to 1, the even one).
    auto i = std::bit_cast<std::uint64_t>(periodic_rate(rate, payments_per_year));
    return i > std::bit_cast<std::uint64_t>(0x1p-53) &&
           i < std::bit_cast<std::uint64_t>(HUGE_VAL);
}

double solve_loan_size(double payment, double num_payments, double rate, double payments_per_year)
{
    double i = periodic_rate(rate, payments_per_year);
    double x = std::pow(1 + i, num_payments);
    return std::fabs(1 / i - 1 / (x * i)) * payment;
}

// For a rate that rate_computable takes: i from 1.1e-16 to 1.7, x at least 1.
IN_X87_REGISTERS double solve_payment_size(double loan_size, double rate,
                                           double payments_per_year, double num_payments)
{
    double i = periodic_rate(rate, payments_per_year);
    double x = std::pow(1 + i, num_payments);
    return loan_size / (std::fabs(1 - 1 / x) / i);
}

double solve_num_payments(double loan_size, double payment, double rate, double payments_per_year)
{
    double i = periodic_rate(rate, payments_per_year);
    double interest = i * loan_size;
    double left = payment - interest;
    double ratio = payment / left;
    return std::log(std::fabs(ratio)) / std::log(1 + i);
}

namespace {

bool within_tolerance(double a, double b, double tolerance)
{
    double difference = a - b;
    return std::fabs(difference) <= tolerance;
}

} // namespace

double solve_interest_rate(double loan_size, double payment, double num_payments,
                           double payments_per_year, double compounding, double tolerance,
                           int16_t& trial_count)
{
    trial_count = 0;
    double rate = 0;
    double step = 10;
    while (step > tolerance) {
        double trial_loan = 0;
        for (int tries = 0; tries < 10; ++tries) {
            rate = rate + step;
            trial_loan = solve_loan_size(payment, num_payments,
                                         rate_per_payment(rate, compounding, payments_per_year),
                                         payments_per_year);
            if (trial_loan < loan_size)
                break;
            if (within_tolerance(trial_loan, loan_size, tolerance))
                break;
            ++trial_count;
        }
        if (within_tolerance(trial_loan, loan_size, tolerance))
            return rate;
        rate = rate - step;
        step = step / 10;
    }
    return rate;
}
