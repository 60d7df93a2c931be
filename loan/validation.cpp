// The checks every calculation runs before it starts, in their fixed order.
#include "loan/validation.h"

#include "loan/solvers.h"

const char* const validation_messages[VALIDATION_CODES] = {
    "L, P, I, C, and N must be greater than zero",
    "Loan size must be greater than payment size",
    "Interest Rate must be less than 99",
    "Number of compounding periods must be less than 366",
    "Number of payments must be greater than 1",
    "Additional principal amount must be greater than zero",
    "Additional principal frequency must be greater than zero",
    "Additional principal amount cannot be greater than loan size",
    "For monthly payments, valid values are 1, 0.5, or 0.25",
    "For weekly payments, valid values are 1, 2, or 4",
    "Annual payments must be greater than annual interest!",
};

const char command_not_implemented[] = "Command not (yet) implemented";

// t truncated into 16 bits is not below t: a whole t up to 32767, or any t below 0.
// Only values inside the 16-bit range are ever truncated.
static bool whole_in_16_bits(double t)
{
    if (t > 32767)
        return false;
    if (!(t >= 0))
        return true;
    int16_t truncated = static_cast<int16_t>(t);
    // For 52 / 2 the 26 stays 26 and passes; for 52 / 3 the 17.33 becomes 17, which is below it,
    // and fails.
    return !(truncated < t);
}

int16_t validate_loan(double loan_size, double payment_size, double interest_rate,
                      double compounding, double num_payments, double extra_amount,
                      double extra_frequency, const pay_interval& interval)
{
    if (loan_size <= 0 || payment_size <= 0 || interest_rate <= 0 || compounding <= 0 ||
        num_payments <= 0)
        return 0;
    if (payment_size >= loan_size)
        return 1;
    if (interest_rate > 99)
        return 2;
    if (compounding > 365 && compounding != continuous_compounding)
        return 3;
    if (num_payments <= 1)
        return 4;
    if (extra_frequency > 0 && extra_amount == 0)
        return 5;
    if (extra_amount > 0 && extra_frequency == 0)
        return 6;
    // An extra amount of 0, meaning none, passes because the loan is already known to be positive.
    if (extra_amount >= loan_size)
        return 7;
    if (interval.unit == 'M' && !whole_in_16_bits(1 / interval.count))
        return 8;
    if (interval.unit == 'W' && !whole_in_16_bits(52 / interval.count))
        return 9;
    // Simple interest for one payment period: 12000 at 12 percent, paid monthly, costs about 120,
    // so a payment of 100 is refused and 130 passes.
    if (payment_size <= interest_rate / 100 * loan_size / interval.payments_per_year)
        return 10;
    return LOAN_VALID;
}
