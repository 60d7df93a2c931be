// The amortization engine: each payment split into principal and interest,
// the additional principal payments, and the rows they make.
#include "core/loan/amortization.h"

#include <algorithm>
#include <cmath>

#include "core/loan/calendar.h"
#include "core/loan/falling_powers.h"
#include "core/loan/solvers.h"

namespace {

engine_route route = engine_route::fast;

// How a run ended.
enum class run_end { closed, too_long, too_many_additional, not_closing, never_overtaken };

// The integer part of a pass's payment count, kept within 16 bits.
int whole_payments(double d)
{
    if (!(d >= 1))
        return 0;
    if (d >= max_payments)
        return max_payments;
    return static_cast<int>(d);
}

// What every row of a pass shares: the same for each row, so worked out once.
struct level_payment {
    double growth;    // 1 + i
    double level;
    double top_power; // (1 + i)^n, the pass's first and largest power
};

level_payment pass_level(double n, double rate, double payments_per_year, double loan_size)
{
    double i = periodic_rate(rate, payments_per_year);
    double x = std::pow(1 + i, n);
    double level = (x * i / (x - 1)) * loan_size;
    return {1 + i, level, x};
}

// The figures of this many rows are worked out before they go to the sink:
// they hardly depend on each other, so their arithmetic overlaps.
constexpr int row_batch = 16;

// What one run carries from pass to pass.
struct run_state {
    const schedule_terms& terms;
    const schedule_sink* sink;
    calendar_cursor cursor;
    double principal_to_date;
    double interest_to_date;
};

// What a pass runs on, worked out before its first row.
struct pass_plan {
    double n;       // the payments that would close what is left, levelled over
    double payment; // the regular payment of this pass
    double d;       // the payments this pass makes (its integer part)
};

// Without additional payments (frequency 0) the first pass re-levels the whole
// loan to whole payments; with them, a pass longer than what is left is cut to it.
pass_plan plan_pass(const run_state& s, const double loan_size, const double payment,
                    const double frequency)
{
    const double rate = s.terms.rate;
    const double ppy = s.terms.interval.payments_per_year;
    const double n = solve_num_payments(loan_size, payment, rate, ppy);
    const double d = frequency;
    if (d == 0) {
        if (s.cursor.payment_number == 0) {
            double whole = round_payments(n);
            return {whole, solve_payment_size(loan_size, rate, ppy, whole), whole};
        }
        return {n, payment, d};
    }
    if (n < d)
        return {n, payment, round_payments(n)};
    return {n, payment, d};
}

// The row of a regular payment, its figures filled in, handed to the sink with
// the calendar stepped to its date.
inline void hand_on(run_state& s, schedule_row& row)
{
    calendar_cursor& cursor = s.cursor;
    row.paid_on = advance_calendar(cursor, s.terms.interval);
    row.year_end = at_year_boundary(cursor, s.terms.interval);
    row.number = cursor.payment_number + 1;
    row.date = cursor.date_text;
    row.additional = false;
    s.sink->row(s.sink->context, row);
}

inline void hand_on_row(run_state& s, double payment, double principal, double interest,
                        double principal_to_date, double interest_to_date, double balance)
{
    schedule_row row{0, nullptr, payment, principal, interest, principal_to_date,
                     interest_to_date, balance, false, false, {}};
    hand_on(s, row);
}

// A pass whose payment does not cover the interest on what is owed, which only
// additional principal can overtake: each row's interest is the balance's, and
// the part of it the payment leaves unpaid is added to the balance.
double run_growing_pass(run_state& s, double balance, const double payment,
                        const double frequency, const double i)
{
    const int count = whole_payments(frequency);
    for (int k = 1; k <= count && s.cursor.payment_number < max_payments; ++k) {
        double interest = balance * i;
        double principal = payment - interest;
        s.principal_to_date = s.principal_to_date + principal;
        s.interest_to_date = s.interest_to_date + interest;
        balance = balance - principal;
        if (s.sink)
            hand_on_row(s, payment, principal, interest, s.principal_to_date, s.interest_to_date,
                        balance);
        ++s.cursor.payment_number;
    }
    return balance;
}

// The rows of a pass from its first on, each handed on; returns the balance after
// them. Always inlined, so that each caller compiles it with its own
// floating-point options.
[[gnu::always_inline]] inline double make_rows(run_state& s, const level_payment level,
                                               const double n, const int count,
                                               falling_powers discount, double payment,
                                               double balance)
{
    calendar_cursor& cursor = s.cursor;
    double principal_to_date = s.principal_to_date;
    double interest_to_date = s.interest_to_date;
    schedule_row rows[row_batch];
    bool closed = false;
    for (int k = 1; !closed && k <= count && cursor.payment_number < max_payments;) {
        const int ahead = std::min({row_batch, count - k + 1, max_payments - cursor.payment_number});
        int made = 0;
        while (made < ahead && !closed) {
            // Most passes have the product; said so, the x87 build lays its registers
            // out for that path, not for pow's call.
            double y = __builtin_expect(discount.product, 1)
                           ? next_falling_power(discount)
                           : std::pow(level.growth, (n - (k + made)) + 1);
            // The row's own fields are the figures' variables, stored once each
            // (x87 rule 3 in CMakeLists.txt).
            schedule_row& row = rows[made];
            row.principal = level.level * (1 / y);
            row.interest = payment - row.principal;
            // The last payment is cut to the balance, chosen without a branch.
            const bool last = balance < payment;
            row.principal = last ? balance : row.principal;
            payment = last ? balance + row.interest : payment;
            row.payment = payment;
            principal_to_date = principal_to_date + row.principal;
            interest_to_date = interest_to_date + row.interest;
            balance = balance - row.principal;
            row.principal_to_date = principal_to_date;
            row.interest_to_date = interest_to_date;
            row.balance = balance;
            ++made;
            // Nothing is owed after the payment that closed the loan.
            closed = balance <= 0;
        }
        for (int j = 0; j < made; ++j) {
            if (s.sink)
                hand_on(s, rows[j]);
            ++cursor.payment_number;
        }
        k += made;
    }
    s.principal_to_date = principal_to_date;
    s.interest_to_date = interest_to_date;
    return balance;
}

// The rows with every figure stored as it is made: the plain twin of register_rows.
double stored_rows(run_state& s, const level_payment& level, const double n, const int count,
                   const falling_powers& discount, const double payment, const double balance)
{
    return make_rows(s, level, n, count, discount, payment, balance);
}

// x87 rule 8 in CMakeLists.txt: the same rows with the figures kept in the x87
// unit's registers, for a pass that keeps them all far inside the doubles' range.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SSE2_MATH__)
#pragma GCC push_options
#pragma GCC optimize("no-float-store")
#endif
double register_rows(run_state& s, const level_payment& level, const double n, const int count,
                     const falling_powers& discount, const double payment, const double balance)
{
    return make_rows(s, level, n, count, discount, payment, balance);
}
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SSE2_MATH__)
#pragma GCC pop_options
#endif

// Whether every figure of a pass of count rows stays within the doubles' normal
// range whatever the rounding of the x87 unit's wider exponent: each power at
// most top_power and at least 1, the level payment and every amount within
// 2^-500 to 2^500, so that no product or quotient leaves the range and no sum
// of fewer than 2^17 rows overflows; sums and differences of doubles are exact
// below it.
bool fits_registers(const level_payment& level, const double n, const int count,
                    const run_state& s, const double payment, const double balance)
{
    const double high = 0x1p500;
    const double low = 0x1p-500;
    return level.growth >= 1 && level.top_power <= 0x1p400 && (n - count) + 1 >= 0 &&
           level.level >= low && level.level <= high && std::fabs(payment) <= high &&
           std::fabs(balance) <= high && std::fabs(s.principal_to_date) <= high &&
           std::fabs(s.interest_to_date) <= high;
}

// One pass of regular payments over what is left of the loan; returns the balance after it.
double run_pass(run_state& s, const double loan_size, const double regular_payment,
                const double frequency)
{
    const double rate = s.terms.rate;
    const double ppy = s.terms.interval.payments_per_year;
    const pass_plan plan = plan_pass(s, loan_size, regular_payment, frequency);
    const double n = plan.n;
    const int count = whole_payments(plan.d);
    const level_payment level =
        count > 0 ? pass_level(n, rate, ppy, loan_size) : level_payment{0, 0, 0};
    // Payment k's principal is the level payment discounted from the last payment back.
    const falling_powers discount = start_falling_powers(level.growth, n);
    // The last payment is cut to the balance.
    const double payment = plan.payment;
    const bool in_registers =
        route == engine_route::fast && fits_registers(level, n, count, s, payment, loan_size);
    return in_registers ? register_rows(s, level, n, count, discount, payment, loan_size)
                        : stored_rows(s, level, n, count, discount, payment, loan_size);
}

// The whole run, pass after pass with an additional payment between them.
run_end run_loan(run_state& s)
{
    const schedule_terms& t = s.terms;
    if (s.sink) {
        s.sink->begin(s.sink->context);
        // Additional rows before any regular row carry the start date.
        format_date(s.cursor.date_text, s.cursor.month, s.cursor.year);
    }
    double extra_amount = t.extra_amount;
    double remaining = t.loan_size;
    const double i = periodic_rate(t.rate, t.interval.payments_per_year);
    int extra_rows = 0;
    for (;;) {
        const bool growing = !(t.payment > i * remaining);
        double balance = growing ? run_growing_pass(s, remaining, t.payment, t.extra_frequency, i)
                                 : run_pass(s, remaining, t.payment, t.extra_frequency);
        if (balance > 0) {
            // Without additional payments nothing follows; a rest below a tenth of a
            // cent, left by rounding at a tiny rate, counts as paid off.
            if (!(extra_amount > 0)) {
                if (balance <= paid_off_balance)
                    return run_end::closed;
                return s.cursor.payment_number == max_payments ? run_end::too_long
                                                               : run_end::not_closing;
            }
            // Additional rows do not count against the regular payments' limit; this
            // one only ends a run that a tiny amount would otherwise make endless.
            if (extra_rows == max_additional_payments)
                return run_end::too_many_additional;
            if (extra_amount > balance)
                extra_amount = balance;
            s.principal_to_date = s.principal_to_date + extra_amount;
            balance = balance - extra_amount;
            ++extra_rows;
            if (s.sink) {
                schedule_row row{0, s.cursor.date_text, extra_amount, extra_amount, 0,
                                 s.principal_to_date, s.interest_to_date, balance, true, false,
                                 s.cursor.paid_on};
                s.sink->row(s.sink->context, row);
            }
        }
        if (balance <= 0)
            return run_end::closed;
        if (!(balance > 0))
            return run_end::not_closing;
        // A pass and its additional payment that leave no less owed than before never will.
        if (growing && !(balance < remaining))
            return run_end::never_overtaken;
        if (s.cursor.payment_number == max_payments)
            return run_end::too_long;
        remaining = balance;
    }
}

} // namespace

void use_engine_route(engine_route chosen) { route = chosen; }

schedule_terms terms_of(const loan_profile& loan, double rate)
{
    return {loan.loan_size,    loan.payment_size,    rate,
            loan.interval,     loan.extra_amount,    loan.extra_frequency,
            loan.start_month,  loan.start_year};
}

double round_payments(double n) { return std::fmod(n, 1) > 0.0009 ? std::ceil(n) : std::floor(n); }

double planned_payments(const schedule_terms& t)
{
    if (t.extra_amount != 0 || t.extra_frequency != 0)
        return -1;
    // The one pass's plan: the loan re-levelled to whole payments. No row before
    // the last can close it, whose principal is a part in 10^5 of the loan at
    // least, where the sum's rounding stays a part in 10^11.
    double n = solve_num_payments(t.loan_size, t.payment, t.rate, t.interval.payments_per_year);
    return whole_payments(round_payments(n));
}

loan_problem schedule_precheck(const schedule_terms& t)
{
    double ppy = t.interval.payments_per_year;
    if (!(std::isfinite(t.loan_size) && t.loan_size > 0 && std::isfinite(t.payment) &&
          t.payment > 0))
        return loan_problem::not_positive;
    if (!(std::isfinite(t.extra_amount) && t.extra_amount >= 0))
        return loan_problem::extra_amount_missing;
    if (!(std::isfinite(t.extra_frequency) && t.extra_frequency >= 0))
        return loan_problem::extra_frequency_missing;
    if (!(std::isfinite(ppy) && ppy > 0))
        return loan_problem::no_interval;
    if (!rate_computable(t.rate, ppy))
        return loan_problem::rate_too_small;
    if (t.payment <= periodic_rate(t.rate, ppy) * t.loan_size) {
        // Additional principal may still overtake the interest: the run shows whether it does.
        bool additional = t.extra_amount > 0 && t.extra_frequency > 0;
        return additional ? loan_problem::none : loan_problem::payment_below_interest;
    }
    double n = solve_num_payments(t.loan_size, t.payment, t.rate, ppy);
    if (!std::isfinite(n))
        return loan_problem::rate_too_small;
    if (t.extra_frequency == 0 && round_payments(n) > max_payments)
        return loan_problem::too_many_payments;
    return loan_problem::none;
}

schedule_result run_amortization(const schedule_terms& terms, const schedule_sink* sink)
{
    schedule_result result{schedule_precheck(terms), 0, 0};
    if (result.problem != loan_problem::none)
        return result;
    run_state s{terms, sink, {}, 0, 0};
    start_calendar(s.cursor, terms.start_month, terms.start_year, terms.interval);
    const run_end end = run_loan(s);
    if (sink)
        sink->end(sink->context, end == run_end::closed);
    switch (end) {
    case run_end::closed:
        break;
    case run_end::too_long:
        result.problem = loan_problem::too_many_payments;
        break;
    case run_end::too_many_additional:
        result.problem = loan_problem::too_many_additional_payments;
        break;
    case run_end::never_overtaken:
        result.problem = loan_problem::payment_below_interest;
        break;
    case run_end::not_closing:
        result.problem = loan_problem::rate_too_small;
        break;
    }
    result.payments = s.cursor.payment_number;
    result.total_interest = s.interest_to_date;
    return result;
}
