// The loan record and its defaults.
#include "loan/loan_profile.h"

#include "files/calendar.h"
#include "toolkit/text_helpers.h"

// Holds the one loan record that the menus, the engine and the report share, with the values it is
// reset to.
loan_profile loan;

double payments_per_year_of(double count, char unit)
{
    // Two months give 6 payments a year; any unit other than 'M' counts as weeks, so two give 26.
    // A count of 0 gives infinity, which amortization_refusal turns down.
    return unit == 'M' ? 12 / count : 52 / count;
}

void reset_loan_profile()
{
    loan.loan_size = 0;
    loan.payment_size = 0;
    loan.interest_rate = 0;
    loan.compounding = 12;
    loan.rate_per_payment = 0;
    loan.num_payments = 0;
    loan.extra_amount = 0;
    loan.extra_frequency = 0;
    loan.interval.count = 1;
    // Agrees with a count of 1 and unit 'M'; the text below states the same interval and must
    // match.
    loan.interval.payments_per_year = 12;
    loan.interval.unit = 'M';
    copy_text(loan.interval.text, "1.00 Months");
    loan.start_month = 0;
    // Holds a position in year_texts, not the year itself, and has to agree with the start date
    // text below.
    loan.start_year = static_cast<int16_t>(find_word("93", year_texts, YEAR_COUNT));
    copy_text(loan.start_date, "Jan 93");
    copy_text(loan.schedule_file, "loan.sch");
    copy_text(loan.loan_name, "No Name Assigned");
    loan.lines_per_page = 55;
    copy_text(loan.profile_file, "loan.prf");
}
