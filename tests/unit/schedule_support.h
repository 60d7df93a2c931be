// Setting up a loan for a schedule run in tests, and running it into a file.
#ifndef TALLYMAR_TESTS_SCHEDULE_SUPPORT_H
#define TALLYMAR_TESTS_SCHEDULE_SUPPORT_H

#include <cstdio>
#include <cstring>
#include <string>

#include "files/calendar.h"
#include "files/schedule_report.h"
#include "loan/amortization.h"
#include "loan/loan_profile.h"
#include "loan/solvers.h"
#include "test_support.h"
#include "toolkit/file_helpers.h"
#include "toolkit/text_helpers.h"

// One loan: L, P, I, C, the interval, $ and #, the start date and the page length.
struct schedule_loan {
    double loan_size;
    double payment;
    double rate;
    double compounding;
    double count;
    char unit;
    double extra_amount;
    double extra_frequency;
    const char* start; // "Mmm yy"
    int16_t lines_per_page;
};

inline void set_interval(pay_interval& interval, double count, char unit)
{
    interval.count = count;
    interval.unit = unit;
    interval.payments_per_year = payments_per_year_of(count, unit);
    std::snprintf(interval.text, sizeof interval.text, "%3.2f %s", count,
                  unit == 'M' ? "Months" : "Weeks");
}

// Puts the loan into the loan record, as typing it into the menus would.
inline void set_loan(const schedule_loan& l)
{
    loan.loan_size = l.loan_size;
    loan.payment_size = l.payment;
    loan.interest_rate = l.rate;
    loan.compounding = l.compounding;
    loan.extra_amount = l.extra_amount;
    loan.extra_frequency = l.extra_frequency;
    set_interval(loan.interval, l.count, l.unit);
    char month[4] = {l.start[0], l.start[1], l.start[2], '\0'};
    loan.start_month = static_cast<int16_t>(find_word(month, month_names, MONTH_COUNT));
    loan.start_year = static_cast<int16_t>(find_word(l.start + 4, year_texts, YEAR_COUNT));
    copy_text(loan.start_date, l.start);
    loan.lines_per_page = l.lines_per_page;
}

inline double loan_rate()
{
    return rate_per_payment(loan.interest_rate, loan.compounding, loan.interval.payments_per_year);
}

struct schedule_result {
    double payments;
    double interest;
    std::string bytes;
};

// The schedule of the loan record written to path, as the schedule menu writes it.
inline schedule_result write_schedule(const std::string& path)
{
    schedule_result r{0, 0, ""};
    output_file out;
    if (!open_output_file(path.c_str(), &out))
        return r;
    calendar_cursor cursor = {};
    cursor.month = loan.start_month;
    cursor.year = loan.start_year;
    prepare_report_page();
    r.payments = run_schedule_with_extra(loan.loan_size, loan.payment_size, loan_rate(),
                                         loan.interval, loan.extra_amount, loan.extra_frequency,
                                         cursor, schedule_page, r.interest, out.stream);
    write_payout_summary(r.payments, r.interest, loan.loan_size, schedule_page, out.stream);
    if (finish_output_file(&out))
        r.bytes = read_whole_file(path);
    return r;
}

// The same run without a file.
inline schedule_result run_without_file()
{
    schedule_result r{0, 0, ""};
    calendar_cursor cursor = {};
    cursor.month = loan.start_month;
    cursor.year = loan.start_year;
    prepare_report_page();
    r.payments = run_schedule_with_extra(loan.loan_size, loan.payment_size, loan_rate(),
                                         loan.interval, loan.extra_amount, loan.extra_frequency,
                                         cursor, schedule_page, r.interest, nullptr);
    return r;
}

#endif
