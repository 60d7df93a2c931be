// The amortization engine: each payment split into principal and interest,
// the additional principal payments, and the rows and page breaks they write.
#include "loan/amortization.h"

#include <cmath>

#include "files/schedule_writer.h"
#include "loan/solvers.h"
#include "loan/validation.h"
#include "toolkit/text_helpers.h"

// Walks a loan payment by payment and writes its rows when given a file. run_loan alternates
// passes of run_schedule with additional principal payments until the balance closes or a limit is
// reached, and each pass treats the remaining balance as a fresh loan. The cursor and the running
// totals carry over between passes. amortization_refusal makes the same walk without a file, so
// its verdict rests on the same arithmetic as the real run and should be asked for first.
static const int16_t max_payments = INT16_MAX;
// Less than a tenth of a cent, so it would print as 0.00.
static const double paid_off = 0.0009;
static const char too_many_payments[] = "Loan needs more than 32767 payments";
static const char rate_too_small[] = "Interest rate too small to compute";
static const char no_interval[] = "Time between payments must be greater than zero";
static const char dashes[] = "  --------";

// How a run ended.
enum run_end { RUN_CLOSED, RUN_TOO_LONG, RUN_NOT_CLOSING };

// Finds the principal in payment k from the level payment discounted over the payments still to
// come. For 1000 at rate 12 with 12 payments a year and n = 12, i is 0.01 and level is 88.85;
// payment 1 holds 78.85 of principal and 10.00 of interest, payment 12 holds 87.97 and 0.88. i
// must be large enough that x differs from 1, or the division fails.
void split_payment(double payment, double n, double rate, double payments_per_year,
                   double loan_size, int16_t k, double& principal, double& interest)
{
    double i = (rate / payments_per_year) / 100;
    double x = std::pow(1 + i, n);
    double level = (x * i / (x - 1)) * loan_size;
    double y = std::pow(1 + i, (n - k) + 1);
    principal = level * (1 / y);
    // Taken as the remainder, so the two parts add up to the payment.
    interest = payment - principal;
}

// The tolerance keeps rounding noise from adding a payment: 360.0005 gives 360, while 360.01 gives
// 361.
double round_payments(double n) { return std::fmod(n, 1) > 0.0009 ? std::ceil(n) : std::floor(n); }

// The integer part of a pass's payment count, kept within 16 bits.
static int whole_payments(double d)
{
    // Also catches NaN. An additional payment frequency of 0.5 gives 0, a pass without regular
    // payments.
    if (!(d >= 1))
        return 0;
    // Tested before the cast, since converting a double too large for an int is undefined.
    if (d >= max_payments)
        return max_payments;
    return static_cast<int>(d);
}

static int16_t next_line(int16_t count)
{
    // Stops at the top instead of wrapping to a negative count, which would never look like a full
    // page.
    return count < INT16_MAX ? static_cast<int16_t>(count + 1) : count;
}

static void write_payment_row(std::FILE* file, const calendar_cursor& cursor, double payment,
                              double principal, double interest, double principal_to_date,
                              double interest_to_date, double balance)
{
    char* p = schedule_reserve(file);
    // The cursor still holds the number of payments already made, because run_schedule raises it
    // after the row is written.
    p = put_int(p, cursor.payment_number + 1, 5);
    p = put_text(p, "  ");
    p = put_text(p, cursor.date_text);
    *p++ = ' ';
    p = put_fixed(p, payment, 10);
    *p++ = ' ';
    p = put_fixed(p, principal, 10);
    *p++ = ' ';
    p = put_fixed(p, interest, 10);
    *p++ = ' ';
    p = put_fixed(p, principal_to_date, 10);
    *p++ = ' ';
    p = put_fixed(p, interest_to_date, 10);
    *p++ = ' ';
    p = put_fixed(p, balance, 10);
    *p++ = ' ';
    schedule_commit(put_line_end(p));
}

static void write_extra_row(std::FILE* file, const calendar_cursor& cursor, double amount,
                            double balance)
{
    char* p = schedule_reserve(file);
    // Seven characters, as wide as the five-digit payment number and two spaces of a regular row,
    // so the columns line up.
    p = put_text(p, "*      ");
    p = put_text(p, cursor.date_text);
    *p++ = ' ';
    p = put_fixed(p, amount, 10);
    *p++ = ' ';
    // The amount appears under both payment and principal because all of it reduces the balance;
    // the interest and running total columns get dashes.
    p = put_fixed(p, amount, 10);
    *p++ = ' ';
    p = put_text(p, dashes);
    *p++ = ' ';
    p = put_text(p, dashes);
    *p++ = ' ';
    p = put_text(p, dashes);
    *p++ = ' ';
    p = put_fixed(p, balance, 10);
    *p++ = ' ';
    schedule_commit(put_line_end(p));
}

static void write_year_separator(std::FILE* file)
{
    schedule_commit(put_line_end(schedule_reserve(file)));
}

// A full page gets the next header unless the loan is paid off, so the file never ends on an empty page.
static void after_payment_row(std::FILE* file, const calendar_cursor& cursor,
                              const pay_interval& interval, report_page& page, double balance)
{
    page.line_count = next_line(page.line_count);
    bool full = page.line_count >= page.lines_per_page;
    // A full page needs no separator, since the page break already divides the years. The
    // separator takes a line itself and can fill the page, so fullness is tested again.
    if (!full && at_year_boundary(cursor, interval)) {
        write_year_separator(file);
        page.line_count = next_line(page.line_count);
        full = page.line_count >= page.lines_per_page;
    }
    if (full && balance > paid_off)
        write_page_header(file, 1, page);
}

// Makes up to d regular payments on loan_size and returns the balance left. A d of 0 means the
// whole loan on the first pass. The totals are added to, not reset, so they span the passes of one
// run.
double run_schedule(double loan_size, double payment, double rate, const pay_interval& interval,
                    double d, std::FILE* file, calendar_cursor& cursor, report_page& page,
                    double& principal_to_date, double& interest_to_date)
{
    double ppy = interval.payments_per_year;
    double balance = loan_size;
    double n = solve_num_payments(loan_size, payment, rate, ppy);
    if (d == 0) {
        // Without additional payments the whole loan is re-levelled to whole payments.
        if (cursor.payment_number == 0) {
            // An n of 11.84 becomes 12, and the payment is solved again so that 12 equal payments
            // close the loan. On a later pass d stays 0, and no regular payment is made.
            n = round_payments(n);
            d = n;
            payment = solve_payment_size(loan_size, rate, ppy, n);
        }
    } else if (n < d) {
        // The loan ends before the next additional payment is due: with n = 4.3 and d = 12, five
        // payments are made, the last one reduced.
        d = round_payments(n);
    }
    int count = whole_payments(d);
    // k restarts with each pass because split_payment counts from the pass's own balance, while
    // payment_number limits the whole run.
    for (int k = 1; k <= count && cursor.payment_number < max_payments; ++k) {
        double principal;
        double interest;
        split_payment(payment, n, rate, ppy, loan_size, static_cast<int16_t>(k), principal,
                      interest);
        // The closing payment takes exactly the remaining balance as principal, so the subtraction
        // below gives 0 and not a rounding remainder. The payment shown is adjusted to match.
        if (balance < payment) {
            principal = balance;
            payment = principal + interest;
        }
        principal_to_date = principal_to_date + principal;
        interest_to_date = interest_to_date + interest;
        balance = balance - principal;
        if (file) {
            // Has to come before the row, which prints the date held in the cursor. Without a file
            // the dates are not needed.
            advance_calendar(cursor, interval);
            write_payment_row(file, cursor, payment, principal, interest, principal_to_date,
                              interest_to_date, balance);
            after_payment_row(file, cursor, interval, page, balance);
        }
        // Outside the file branch, so a trial run counts and reaches the limit just as a written
        // one does.
        ++cursor.payment_number;
        // Nothing is owed after the payment that closed the loan.
        if (balance <= 0)
            break;
    }
    return balance;
}

// The cursor's month and year as a date, for additional rows before any regular row.
static void set_start_date(calendar_cursor& cursor)
{
    bool month_known = cursor.month >= 0 && cursor.month < MONTH_COUNT;
    bool year_known = cursor.year >= 0 && cursor.year < YEAR_COUNT;
    copy_text(cursor.date_text, month_known ? month_names[cursor.month] : "---");
    append_text(cursor.date_text, " ");
    append_text(cursor.date_text, year_known ? year_texts[cursor.year] : "**");
}

// The whole run; besides the count it tells whether the loan was paid off.
static run_end run_loan(double loan_size, double payment, double rate,
                        const pay_interval& interval, double extra_amount,
                        double extra_frequency, calendar_cursor& cursor, report_page& page,
                        double& interest_to_date, std::FILE* file)
{
    double principal_to_date = 0;
    interest_to_date = 0;
    if (file) {
        write_page_header(file, 0, page);
        // An additional payment can come first, when its frequency is below 1, and its row needs a
        // date before any regular payment has advanced the calendar.
        set_start_date(cursor);
    }
    cursor.payment_number = 0;
    cursor.fraction = 0;
    double remaining = loan_size;
    int extra_rows = 0;
    for (;;) {
        double balance = run_schedule(remaining, payment, rate, interval, extra_frequency, file,
                                      cursor, page, principal_to_date, interest_to_date);
        if (balance > 0) {
            // Without additional payments nothing follows; a rest below a tenth of a
            // cent, left by rounding at a tiny rate, counts as paid off.
            if (!(extra_amount > 0)) {
                if (balance <= paid_off)
                    return RUN_CLOSED;
                return cursor.payment_number == max_payments ? RUN_TOO_LONG : RUN_NOT_CLOSING;
            }
            // Bounds the loop when passes make no regular payments or the additional amount is too
            // small to move the balance.
            if (extra_rows == max_payments)
                return RUN_TOO_LONG;
            // The last additional payment is cut to what is owed, which brings the balance to
            // exactly 0.
            if (extra_amount > balance)
                extra_amount = balance;
            principal_to_date = principal_to_date + extra_amount;
            balance = balance - extra_amount;
            ++extra_rows;
            if (file) {
                write_extra_row(file, cursor, extra_amount, balance);
                page.line_count = next_line(page.line_count);
                if (page.line_count >= page.lines_per_page)
                    write_page_header(file, 1, page);
            }
        }
        if (balance <= 0)
            return RUN_CLOSED;
        // Zero and below were handled just above, so only a NaN balance gets here; without this
        // test the loop would go on with it.
        if (!(balance > 0))
            return RUN_NOT_CLOSING;
        if (cursor.payment_number == max_payments)
            return RUN_TOO_LONG;
        // The next pass starts from the reduced balance with the same payment, which is how
        // additional payments shorten the loan.
        remaining = balance;
    }
}

double run_schedule_with_extra(double loan_size, double payment, double rate,
                               const pay_interval& interval, double extra_amount,
                               double extra_frequency, calendar_cursor& cursor, report_page& page,
                               double& interest_to_date, std::FILE* file)
{
    // The way the run ended is not passed on, so a caller that needs a closed loan has to ask
    // amortization_refusal beforehand.
    run_loan(loan_size, payment, rate, interval, extra_amount, extra_frequency, cursor, page,
             interest_to_date, file);
    if (file)
        schedule_flush();
    return cursor.payment_number;
}

const char* amortization_refusal(double loan_size, double payment, double rate,
                                 const pay_interval& interval, double extra_amount,
                                 double extra_frequency)
{
    double ppy = interval.payments_per_year;
    // The tests are negated so that NaN is refused too. They run before anything is computed from
    // the values.
    if (!(std::isfinite(loan_size) && loan_size > 0 && std::isfinite(payment) && payment > 0))
        return validation_messages[0];
    if (!(std::isfinite(extra_amount) && extra_amount >= 0))
        return validation_messages[5];
    if (!(std::isfinite(extra_frequency) && extra_frequency >= 0))
        return validation_messages[6];
    if (!(std::isfinite(ppy) && ppy > 0))
        return no_interval;
    double i = (rate / ppy) / 100;
    // A rate so small that 1 + i rounds to 1 would make split_payment divide by zero, even though
    // i itself is above 0.
    double grown = 1 + i;
    if (!(std::isfinite(i) && i > 0) || grown == 1)
        return rate_too_small;
    double interest = i * loan_size;
    // A payment that covers just the first interest never lowers the balance: 1000 at i = 0.01
    // owes 10.00, so a payment of 10.00 is refused.
    if (payment <= interest)
        return validation_messages[10];
    double n = solve_num_payments(loan_size, payment, rate, ppy);
    if (!std::isfinite(n))
        return rate_too_small;
    // Decided here only without a frequency, when the first pass makes all the payments. With one,
    // additional payments may close the loan earlier, so the trial run decides.
    if (extra_frequency == 0 && round_payments(n) > max_payments)
        return too_many_payments;
    // Whether the balance closes in time is settled by the run itself, without a file.
    calendar_cursor cursor = {};
    // May stay blank, because without a file no header or row reads it.
    report_page page = {};
    double total_interest = 0;
    switch (run_loan(loan_size, payment, rate, interval, extra_amount, extra_frequency, cursor,
                     page, total_interest, nullptr)) {
    case RUN_CLOSED:
        return nullptr;
    case RUN_TOO_LONG:
        return too_many_payments;
    case RUN_NOT_CLOSING:
        break;
    }
    return rate_too_small;
}
