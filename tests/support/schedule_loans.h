// Loans for schedule tests, and their schedules run through the engine into a file.
#ifndef TALLYMAR_TESTS_SCHEDULE_LOANS_H
#define TALLYMAR_TESTS_SCHEDULE_LOANS_H

#include <cstdio>
#include <cstring>
#include <string>

#include "core/loan/amortization.h"
#include "core/files/atomic_file.h"
#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/loan/loan_record.h"
#include "core/formats/schedule_text.h"
#include "core/loan/solvers.h"
#include "test_files.h"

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

// Puts the loan into a loan record, as typing it into the menus would.
inline void apply_loan(loan_profile& record, const schedule_loan& l)
{
    record.loan_size = l.loan_size;
    record.payment_size = l.payment;
    record.interest_rate = l.rate;
    record.compounding = l.compounding;
    record.extra_amount = l.extra_amount;
    record.extra_frequency = l.extra_frequency;
    set_interval(record.interval, l.count, l.unit);
    char month[4] = {l.start[0], l.start[1], l.start[2], '\0'};
    record.start_month = static_cast<int16_t>(find_word(month, month_names, MONTH_COUNT));
    record.start_year = static_cast<int16_t>(find_word(l.start + 4, year_texts, YEAR_COUNT));
    copy_text(record.start_date, l.start);
    record.lines_per_page = l.lines_per_page;
}

inline double rate_of(const loan_profile& record)
{
    return rate_per_payment(record.interest_rate, record.compounding, record.interval.payments_per_year);
}

struct written_schedule {
    double payments;
    double interest;
    std::string bytes;
};

// The schedule of the loan record written to path through the engine's text sink,
// as the schedule menu writes it.
inline written_schedule write_schedule(const loan_profile& record, const std::string& path)
{
    written_schedule r{0, 0, ""};
    atomic_file out;
    if (!out.open(path.c_str()))
        return r;
    schedule_text text{first_report_page(record), out.stream()};
    schedule_sink sink = text_sink(text);
    schedule_result run = run_amortization(terms_of(record, rate_of(record)), &sink);
    r.payments = run.payments;
    r.interest = run.total_interest;
    write_payout_summary(text, {run.payments, run.total_interest, record.loan_size});
    if (out.commit())
        r.bytes = read_whole_file(path);
    return r;
}

// The same run without a file.
inline written_schedule run_without_file(const loan_profile& record)
{
    schedule_result run = run_amortization(terms_of(record, rate_of(record)), nullptr);
    return {run.payments, run.total_interest, ""};
}

#endif
