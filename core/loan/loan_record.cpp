// The loan record and its start-up values.
#include "core/loan/loan_record.h"

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"

double payments_per_year_of(double count, char unit)
{
    // Two months give 6 payments a year, two weeks 26; set_interval rules out a zero count before
    // calling.
    return unit == 'M' ? 12 / count : 52 / count;
}

void reset_loan_profile(loan_profile& record)
{
    // Zeroes the loan figures and extra principal, which nothing below sets.
    record = loan_profile{};
    record.compounding = 12;
    record.interval.count = 1;
    record.interval.payments_per_year = 12;
    record.interval.unit = 'M';
    copy_text(record.interval.text, "1.00 Months");
    record.start_month = 0;
    // An index counted from 1970, so 93 gives 23; start_date below must name the same month and
    // year.
    record.start_year = static_cast<int16_t>(find_word("93", year_texts, YEAR_COUNT));
    copy_text(record.start_date, "Jan 93");
    copy_text(record.schedule_file, "loan.sch");
    copy_text(record.loan_name, "No Name Assigned");
    record.lines_per_page = 55;
    copy_text(record.profile_file, "loan.prf");
}
