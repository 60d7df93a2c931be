// The command loops of the four solve menus: check the loan, solve for one
// quantity, store it and show it on the message line.
#include "loan/solve_menus.h"

#include <cstdio>
#include <limits>

#include "files/calendar.h"
#include "files/schedule_report.h"
#include "loan/amortization.h"
#include "loan/loan_keys.h"
#include "loan/loan_profile.h"
#include "loan/solvers.h"
#include "loan/validation.h"
#include "shell/app_state.h"
#include "shell/help_pages.h"
#include "shell/menu_catalogue.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

enum : int { RESULT_SIZE = 82 };

static const char rate_too_small[] = "Interest rate too small to compute";

// The interest rate menu's stand-in for the unknown rate: positive, so step 1
// passes, and so small that step 11 cannot refuse a positive payment.
static const double stand_in_rate = std::numeric_limits<double>::denorm_min();

// Shows the code's message when the loan fails a check; true when it passed.
static bool loan_passes(int16_t code)
{
    if (code == LOAN_VALID)
        return true;
    show_message(validation_messages[code]);
    return false;
}

// R for the loan record, or false (with the message shown) when it cannot be used.
static bool usable_rate(double& rate)
{
    rate = rate_per_payment(loan.interest_rate, loan.compounding, loan.interval.payments_per_year);
    if (rate_computable(rate, loan.interval.payments_per_year))
        return true;
    show_message(rate_too_small);
    return false;
}

static void show_result(const char* name, double value)
{
    char text[RESULT_SIZE];
    std::snprintf(text, sizeof text, "%s %2.2f", name, value);
    show_message(text);
}

static void solve_for_loan_size()
{
    const pay_interval& interval = loan.interval;
    if (!loan_passes(validate_loan(loan.payment_size + 1, loan.payment_size, loan.interest_rate,
                                   loan.compounding, loan.num_payments, 0, 0, interval)))
        return;
    double rate;
    if (!usable_rate(rate))
        return;
    loan.rate_per_payment = rate;
    loan.loan_size = solve_loan_size(loan.payment_size, loan.num_payments, rate,
                                     interval.payments_per_year);
    show_result("Loan Size =", loan.loan_size);
}

static void solve_for_payment_size()
{
    const pay_interval& interval = loan.interval;
    if (!loan_passes(validate_loan(loan.loan_size, loan.loan_size - 1, loan.interest_rate,
                                   loan.compounding, loan.num_payments, 0, 0, interval)))
        return;
    double rate;
    if (!usable_rate(rate))
        return;
    loan.rate_per_payment = rate;
    loan.payment_size = solve_payment_size(loan.loan_size, rate, interval.payments_per_year,
                                           loan.num_payments);
    show_result("Payment Size =", loan.payment_size);
}

static void solve_for_interest_rate()
{
    const pay_interval& interval = loan.interval;
    if (!loan_passes(validate_loan(loan.loan_size, loan.payment_size, stand_in_rate,
                                   loan.compounding, loan.num_payments, 0, 0, interval)))
        return;
    // Payments that do not even return the loan leave no positive rate to find.
    if (!(loan.num_payments * loan.payment_size > loan.loan_size)) {
        show_message(validation_messages[10]);
        return;
    }
    int16_t trials = 0;
    loan.interest_rate = solve_interest_rate(loan.loan_size, loan.payment_size, loan.num_payments,
                                             interval.payments_per_year, loan.compounding,
                                             rate_search_tolerance, trials);
    if (!debug_mode) {
        show_result("Interest Rate =", loan.interest_rate);
        return;
    }
    char text[RESULT_SIZE];
    std::snprintf(text, sizeof text, "%s %2.2f %c%d %s%c", "Interest Rate =", loan.interest_rate,
                  '(', trials, "Iterations", ')');
    show_message(text);
}

// Regular payments until the loan is paid off with its additional principal
// payments; no file is written, so the calendar is not stepped.
static double payments_with_extra(double rate)
{
    calendar_cursor cursor{};
    cursor.month = loan.start_month;
    cursor.year = loan.start_year;
    prepare_report_page();
    double interest = 0;
    return run_schedule_with_extra(loan.loan_size, loan.payment_size, rate, loan.interval,
                                   loan.extra_amount, loan.extra_frequency, cursor,
                                   schedule_page, interest, nullptr);
}

static void solve_for_num_payments()
{
    const pay_interval& interval = loan.interval;
    if (!loan_passes(validate_loan(loan.loan_size, loan.payment_size, loan.interest_rate,
                                   loan.compounding, 2, loan.extra_amount, loan.extra_frequency,
                                   interval)))
        return;
    double rate;
    if (!usable_rate(rate))
        return;
    // A payment that does not cover one period's compounded interest never pays the loan off.
    double interest = periodic_rate(rate, interval.payments_per_year) * loan.loan_size;
    if (!(loan.payment_size > interest)) {
        show_message(validation_messages[10]);
        return;
    }
    double payments;
    if (loan.extra_frequency > 0) {
        const char* refusal =
            amortization_refusal(loan.loan_size, loan.payment_size, rate, interval,
                                 loan.extra_amount, loan.extra_frequency);
        if (refusal) {
            show_message(refusal);
            return;
        }
        payments = payments_with_extra(rate);
    } else {
        payments = solve_num_payments(loan.loan_size, loan.payment_size, rate,
                                      interval.payments_per_year);
    }
    loan.rate_per_payment = rate;
    loan.num_payments = payments;
    char text[RESULT_SIZE];
    std::snprintf(text, sizeof text, "%s %3.2lf %c%3.2lf %s%c", "Num Payments =", payments, '(',
                  payments / interval.payments_per_year, "Years", ')');
    show_message(text);
}

struct solve_menu {
    const menu_id* menu;
    text_page help_page;
    void (*solve)();
};

// Draws the menu and runs its commands until Quit.
static void run_solve_menu(const solve_menu& m)
{
    menu_id menu = *m.menu;
    show_menu(menu);
    int16_t quit = 0;
    while (!quit) {
        char key = static_cast<char>(get_menu_selection(menu));
        key = edit_loan_param(key, menu, quit);
        if (key == KEY_HANDLED)
            continue;
        if (key == 'H')
            show_help(m.help_page, menu);
        else if (key == 'S')
            m.solve();
        else
            show_message(command_not_implemented);
    }
}

void run_loan_size_menu()
{
    run_solve_menu({&menus.loan_size_menu, loan_size_help_page, solve_for_loan_size});
}

void run_payment_size_menu()
{
    run_solve_menu({&menus.payment_size_menu, payment_size_help_page, solve_for_payment_size});
}

void run_interest_rate_menu()
{
    run_solve_menu({&menus.interest_rate_menu, interest_rate_help_page, solve_for_interest_rate});
}

void run_num_payments_menu()
{
    run_solve_menu({&menus.num_payments_menu, num_payments_help_page, solve_for_num_payments});
}
