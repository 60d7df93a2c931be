// The checks every calculation runs before it starts, in their fixed order.
#include "core/loan/validation.h"

#include <bit>
#include <cstdint>

#include "core/text/messages.h"
#include "core/loan/solvers.h"

namespace {

// The checks form a chain of tests in validate_loan that stops at the first failure and returns it
// as a loan_problem. problem_text turns such a result into the line a menu shows by looking it up
// in this table. The two interval tests share whole_in_16_bits, and no state is kept between
// calls.
constexpr keyed_text<loan_problem> messages[] = {
    {loan_problem::none, ""},
    {loan_problem::not_positive, "L, P, I, C, and N must be greater than zero"},
    {loan_problem::payment_not_below_loan, "Loan size must be greater than payment size"},
    {loan_problem::rate_too_high, "Interest Rate must be less than 99"},
    {loan_problem::compounding_too_high, "Number of compounding periods must be less than 366"},
    {loan_problem::too_few_payments, "Number of payments must be greater than 1"},
    {loan_problem::extra_amount_missing, "Additional principal amount must be greater than zero"},
    {loan_problem::extra_frequency_missing,
     "Additional principal frequency must be greater than zero"},
    {loan_problem::extra_amount_too_large,
     "Additional principal amount cannot be greater than loan size"},
    {loan_problem::monthly_interval, "For monthly payments, valid values are 1, 0.5, or 0.25"},
    {loan_problem::weekly_interval, "For weekly payments, valid values are 1, 2, or 4"},
    {loan_problem::payment_below_interest, "Annual payments must be greater than annual interest!"},
    {loan_problem::rate_too_small, "Interest rate too small to compute"},
    {loan_problem::too_many_payments, "Loan needs more than 32767 payments"},
    {loan_problem::no_interval, "Time between payments must be greater than zero"},
    {loan_problem::too_many_additional_payments, "Loan needs more than 65535 additional payments"},
};

// The rows stand in the enumerators' order, so a new loan_problem needs its row at the matching
// place.
static_assert(in_key_order(messages));

// t truncated into 16 bits is not below t: a whole t up to 32767, or any t below 0.
bool whole_in_16_bits(double t)
{
    // An interval count of 0 makes the callers' quotient infinite, and it is turned down here. The
    // limit also keeps the exponent below at 14 or less.
    if (t > 32767)
        return false;
    if (!(t >= 0))
        return true;
    // Whole when no bit of its fraction is set, found from its bits (x87 rule 7 in
    // CMakeLists.txt): a truncation there is a store, a conversion and a load back.
    if (t < 1)
        return t == 0;
    auto bits = std::bit_cast<std::uint64_t>(t);
    int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    // The exponent is 0 to 14 here, so the shift stays between 38 and 52. For 2.5 it is 1 and the
    // mask covers the low 51 bits, one of which is set; for 2 they are all clear.
    std::uint64_t fraction = (std::uint64_t{1} << (52 - exponent)) - 1;
    return (bits & fraction) == 0;
}

} // namespace

const char* problem_text(loan_problem problem) { return text_of(messages, problem); }

loan_problem validate_loan(double loan_size, double payment_size, double interest_rate,
                           double compounding, double num_payments, double extra_amount,
                           double extra_frequency, const pay_interval& interval)
{
    if (loan_size <= 0 || payment_size <= 0 || interest_rate <= 0 || compounding <= 0 ||
        num_payments <= 0)
        return loan_problem::not_positive;
    if (payment_size >= loan_size)
        return loan_problem::payment_not_below_loan;
    if (interest_rate > 99)
        return loan_problem::rate_too_high;
    // The marker for continuous compounding, 999.99, lies above the limit and is let through by an
    // exact comparison.
    if (compounding > 365 && compounding != continuous_compounding)
        return loan_problem::compounding_too_high;
    if (num_payments <= 1)
        return loan_problem::too_few_payments;
    // An amount and a frequency both 0 pass this test and the next: no additional principal.
    if (extra_frequency > 0 && extra_amount == 0)
        return loan_problem::extra_amount_missing;
    if (extra_amount > 0 && extra_frequency == 0)
        return loan_problem::extra_frequency_missing;
    if (extra_amount >= loan_size)
        return loan_problem::extra_amount_too_large;
    if (interval.unit == 'M' && !whole_in_16_bits(1 / interval.count))
        return loan_problem::monthly_interval;
    if (interval.unit == 'W' && !whole_in_16_bits(52 / interval.count))
        return loan_problem::weekly_interval;
    // One period's nominal interest must stay below the payment, or the balance would not fall. A
    // loan of 10000 at 12 with 12 payments a year gives 0.12 * 10000 / 12 = 100, so a payment of
    // 100 is refused.
    if (payment_size <= interest_rate / 100 * loan_size / interval.payments_per_year)
        return loan_problem::payment_below_interest;
    return loan_problem::none;
}
