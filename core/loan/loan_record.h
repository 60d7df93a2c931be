// The loan record: the values every calculation reads and the profile keeps.
#ifndef TALLYMAR_CORE_LOAN_RECORD_H
#define TALLYMAR_CORE_LOAN_RECORD_H

#include <cstdint>

enum : int { NAME_SIZE = 82, DATE_TEXT_SIZE = 10 };

// The time between payments: count months when unit is 'M', count weeks for
// any other unit; whoever sets count or unit sets payments_per_year from
// payments_per_year_of, which the engine and the solvers read instead.
struct pay_interval {
    double count;
    double payments_per_year;
    char unit;
    char text[NAME_SIZE];
};

struct loan_profile {
    double loan_size;        // L
    double payment_size;     // P
    double interest_rate;    // I, annual, in percent
    double compounding;      // C, periods per year; 999.99 is continuous
    double rate_per_payment; // last result of rate_per_payment
    double num_payments;     // N
    double extra_amount;     // $, additional principal amount
    double extra_frequency;  // #, in regular payments
    pay_interval interval;
    int16_t start_month; // 0-11 into month_names
    int16_t start_year;  // 0-59 into year_texts
    char start_date[DATE_TEXT_SIZE];
    char schedule_file[NAME_SIZE];
    char loan_name[NAME_SIZE];
    int16_t lines_per_page;
    char profile_file[NAME_SIZE];
};

// 12 / count for the unit 'M', 52 / count for any other.
double payments_per_year_of(double count, char unit);
// The start-up values: no loan, monthly payments compounded monthly from Jan 93.
void reset_loan_profile(loan_profile& record);

#endif
