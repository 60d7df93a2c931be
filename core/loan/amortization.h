// The amortization engine: a loan walked payment by payment, each row handed
// to a sink (the schedule file's text, CSV, JSON, or nothing when only the
// count matters).
#ifndef TALLYMAR_CORE_AMORTIZATION_H
#define TALLYMAR_CORE_AMORTIZATION_H

#include <cstdint>
#include <cstring>

#include "core/loan/calendar.h"
#include "core/loan/loan_record.h"
#include "core/loan/validation.h"

// A balance at or below a tenth of a cent counts as paid off.
inline constexpr double paid_off_balance = 0.0009;
inline constexpr int16_t max_payments = INT16_MAX;
// Additional principal payments a run may make besides its regular payments.
inline constexpr int max_additional_payments = 65535;

// One row as the engine hands it on.
struct schedule_row {
    int number;       // the payment's number from 1; 0 on an additional principal row
    const char* date; // "Mmm yy", or "--- --" for a weekly payment inside its year: six characters
    double payment;
    double principal;
    double interest;
    double principal_to_date;
    double interest_to_date;
    double balance;
    bool additional;
    bool year_end;      // a regular row that closes its year
    civil_date paid_on; // the payment's day; an additional row's is that of the payment before it
};

// A regular row's five amounts from its principal on, copied as bytes, not as
// doubles (x87 rule 6 in CMakeLists.txt).
inline void copy_row_amounts(const schedule_row& r, double (&to)[5])
{
    std::memcpy(&to[0], &r.principal, sizeof(double));
    std::memcpy(&to[1], &r.interest, sizeof(double));
    std::memcpy(&to[2], &r.principal_to_date, sizeof(double));
    std::memcpy(&to[3], &r.interest_to_date, sizeof(double));
    std::memcpy(&to[4], &r.balance, sizeof(double));
}

// Where the rows go, as a producer hands them to a consumer; context is the
// sink's own state. A run that starts calls begin, row for each row, then end
// once with closed true when the loan was paid off and false when the run was
// refused, so the sink can drop what it holds of it. A loan refused before its
// first row (schedule_precheck) calls none of them.
struct schedule_sink {
    void* context;
    void (*begin)(void* context);
    void (*row)(void* context, const schedule_row& row);
    void (*end)(void* context, bool closed);
};

// A loan as the engine takes it; rate is the rate per payment.
struct schedule_terms {
    double loan_size;
    double payment;
    double rate;
    pay_interval interval;
    double extra_amount;
    double extra_frequency;
    int16_t start_month;
    int16_t start_year;
};

struct schedule_result {
    loan_problem problem; // none when the loan was paid off
    double payments;      // regular payments made
    double total_interest;
};

// The terms of the loan record, with its rate per payment.
schedule_terms terms_of(const loan_profile& loan, double rate);

// n rounded to whole payments: up when its fraction is above 0.0009, else down.
double round_payments(double n);

// The refusals that need no run: values the engine cannot start from.
loan_problem schedule_precheck(const schedule_terms& terms);
// The regular payments a run of terms that passed the checks makes when it
// closes, known before it runs: a loan without additional principal is
// re-levelled to whole payments. -1 with additional principal, whose passes
// only the run itself counts.
double planned_payments(const schedule_terms& terms);
// The checks above, then the whole run, its rows to sink (none when sink is null).
// A loan that cannot end within 32767 regular payments (and 65535 additional
// ones) with the balance closed comes back with its problem; the sink's end is
// told, and drops what it holds.
schedule_result run_amortization(const schedule_terms& terms, const schedule_sink* sink);

// The x87 build works out a pass's rows with their figures in the unit's
// registers where they all stay far inside the doubles' range; plain stores
// every figure as it is made, in every pass: the tests hold the two equal.
enum class engine_route : unsigned char { fast, plain };
void use_engine_route(engine_route chosen);

#endif
