// The four solve menus, driven by keys and read from the message line.
#include <gtest/gtest.h>

#include <string>

#include "console/memory_console.h"
#include "core/loan/amortization.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "screens/menus.h"
#include "core/loan/solvers.h"
#include "screens/help_pages.h"
#include "screens/catalogue.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// The expected messages are spelled out here, so a change of wording in the program fails these
// tests.
const char code_0[] = "L, P, I, C, and N must be greater than zero";
const char code_3[] = "Number of compounding periods must be less than 366";
const char code_5[] = "Additional principal amount must be greater than zero";
const char code_10[] = "Annual payments must be greater than annual interest!";
const char too_small[] = "Interest rate too small to compute";

// One solve from a fresh state: the inputs, the message expected on row 25, and the field the
// result goes to. A null stored marks a refusal, and value is then not looked at.
struct solve_case {
    const char* what;
    void (*run)();
    // Copied into the record by set_loan. The field being solved for is usually 0, but may hold an
    // old value, as the 5 in the 0.005 % case, which the solve has to replace.
    double l, p, i, c, n, extra, frequency;
    double count;
    char unit;
    // Goes to debug_mode; with 1 the interest rate message also gives the number of iterations.
    int16_t debug;
    const char* message;
    double loan_profile::*stored; // nullptr: the record must stay as it was
    double value;
};

// Found interest rates are cut to hundredths, not rounded: 9.5 % on 100000 over 360 months needs
// 840.854, so a payment of 840.85 gives a rate just under 9.5 and 9.49 is stored. A compounding of
// 999.99 means continuous and is accepted, while 999.98 is refused like other counts of 366 or
// more.
const solve_case solve_cases[] = {
    {"loan size", run_loan_size_menu, 0, 100, 12, 12, 12, 0, 0, 1, 'M', 0,
     "Loan Size = 1125.51", &loan_profile::loan_size, 1125.5077473484635},
    {"loan size, continuous compounding", run_loan_size_menu, 0, 100, 12, 999.99, 12, 0, 0, 1,
     'M', 0, "Loan Size = 1125.15", &loan_profile::loan_size, 1125.1510779455175},
    {"loan size, 999.98 periods", run_loan_size_menu, 0, 100, 12, 999.98, 12, 0, 0, 1, 'M', 0,
     code_3, nullptr, 0},
    {"loan size, rate too small", run_loan_size_menu, 5, 100, 1e-14, 12, 12, 0, 0, 1, 'M', 0,
     too_small, nullptr, 0},
    {"payment size", run_payment_size_menu, 100000, 0, 9.5, 12, 360, 0, 0, 1, 'M', 0,
     "Payment Size = 840.85", &loan_profile::payment_size, 840.85420717874968},
    {"payment size, L of 1", run_payment_size_menu, 1, 0, 9.5, 12, 360, 0, 0, 1, 'M', 0, code_0,
     nullptr, 0},
    {"payment size, rate too small", run_payment_size_menu, 1000, 0, 1e-14, 12, 12, 0, 0, 1, 'M',
     0, too_small, nullptr, 0},
    {"interest rate", run_interest_rate_menu, 100000, 840.85, 0, 12, 360, 0, 0, 1, 'M', 0,
     "Interest Rate = 9.49", &loan_profile::interest_rate, 9.49},
    {"interest rate, debug", run_interest_rate_menu, 100000, 840.85, 0, 12, 360, 0, 0, 1, 'M', 1,
     "Interest Rate = 9.49 (22 Iterations)", &loan_profile::interest_rate, 9.49},
    {"interest rate of 100 % or more", run_interest_rate_menu, 1000, 200, 0, 12, 12, 0, 0, 1, 'M',
     1, "Interest Rate = 99.99 (40 Iterations)", &loan_profile::interest_rate, 99.99},
    {"interest rate of 0.005 %", run_interest_rate_menu, 100000, 277.99, 5, 12, 360, 0, 0, 1, 'M',
     0, "Interest Rate = 0.00", &loan_profile::interest_rate, 0},
    {"interest rate, N x P equal to L", run_interest_rate_menu, 1000, 50, 0, 12, 20, 0, 0, 1, 'M',
     0, code_10, nullptr, 0},
    // A long low-rate loan: the stand-in rate of the checks must not refuse it.
    {"interest rate, long and low", run_interest_rate_menu, 100000, 58.40, 0, 12, 3000, 0, 0, 1,
     'M', 0, "Interest Rate = 0.49", &loan_profile::interest_rate, 0.49},
    {"num payments", run_num_payments_menu, 1000, 100, 12, 12, 0, 0, 0, 1, 'M', 0,
     "Num Payments = 10.59 (0.88 Years)", &loan_profile::num_payments, 10.588644459423231},
    {"num payments, additional principal", run_num_payments_menu, 1000, 100, 12, 12, 0, 50, 3, 1,
     'M', 0, "Num Payments = 10.00 (0.83 Years)", &loan_profile::num_payments, 10},
    {"num payments, # without $", run_num_payments_menu, 1000, 100, 12, 12, 0, 0, 3, 1, 'M', 0,
     code_5, nullptr, 0},
    // Above one month's nominal interest (10.00), below its compounded interest (10.0485).
    {"num payments, payment below compounded interest", run_num_payments_menu, 1000, 10.02, 12,
     365, 0, 0, 0, 1, 'M', 0, code_10, nullptr, 0},
    // Additional principal that overtakes the interest pays it off; too little never does.
    {"num payments, same with additional principal", run_num_payments_menu, 1000, 10.02, 12, 365,
     0, 50, 3, 1, 'M', 0, "Num Payments = 48.00 (4.00 Years)", &loan_profile::num_payments, 48},
    {"num payments, same with too little additional principal", run_num_payments_menu, 1000,
     10.02, 12, 365, 0, 0.01, 3, 1, 'M', 0, code_10, nullptr, 0},
    {"num payments, rate too small", run_num_payments_menu, 1000, 100, 1e-14, 12, 0, 0, 0, 1, 'M',
     0, too_small, nullptr, 0},
};

// Call it after start_program_state, whose reset would wipe these values. It leaves
// rate_per_payment alone.
void set_loan(const solve_case& c)
{
    loan.loan_size = c.l;
    loan.payment_size = c.p;
    loan.interest_rate = c.i;
    loan.compounding = c.c;
    loan.num_payments = c.n;
    loan.extra_amount = c.extra;
    loan.extra_frequency = c.frequency;
    loan.interval.count = c.count;
    loan.interval.unit = c.unit;
    // Kept in step with count and unit, because the expected rate per payment is later worked out
    // from this field.
    loan.interval.payments_per_year = payments_per_year_of(c.count, c.unit);
}

// The fields a refused solve is checked against, compared exactly. Compounding, additional
// principal and the interval are not covered.
struct numbers {
    double l, p, i, n, r;
    bool operator==(const numbers&) const = default;
};

numbers record() { return {loan.loan_size, loan.payment_size, loan.interest_rate,
                           loan.num_payments, loan.rate_per_payment}; }

} // namespace

// S solves and Q leaves the menu, so run returns and the message can be read from the screen
// afterwards.
TEST(solve_menus, solve_shows_the_result_and_stores_it)
{
    for (const solve_case& c : solve_cases) {
        SCOPED_TRACE(c.what);
        start_program_state();
        set_loan(c);
        debug_mode = c.debug;
        // Taken after set_loan, so that a refusal is measured against the case's own inputs.
        numbers before = record();
        push_keys("SQ");
        c.run();
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(memory_keys_left(), 0u);
        if (!c.stored) {
            EXPECT_TRUE(record() == before);
            continue;
        }
        // The tolerance grows with the value, about 0.0011 for 1125.51, and the added 1 keeps it
        // at 1e-6 when the expected value is 0.
        EXPECT_NEAR(loan.*c.stored, c.value, 1e-6 * (1 + c.value));
        // An interest rate solve must end with no rate per payment in the record. The others must
        // hold exactly what rate_per_payment gives for the case's inputs, hence no tolerance.
        if (c.run == run_interest_rate_menu)
            EXPECT_EQ(loan.rate_per_payment, 0);
        else
            EXPECT_EQ(loan.rate_per_payment,
                      rate_per_payment(c.i, c.c, loan.interval.payments_per_year));
    }
}

TEST(solve_menus, rate_of_zero_found_stops_the_next_solve_with_code_zero)
{
    start_program_state();
    loan.loan_size = 100000;
    loan.payment_size = 277.99;
    loan.num_payments = 360;
    push_keys("SQ");
    run_interest_rate_menu();
    ASSERT_EQ(loan.interest_rate, 0);
    push_keys("SQ");
    run_payment_size_menu();
    EXPECT_EQ(message_text(), code_0);
}

// Unlike the fixed messages above, the expected text comes from problem_text, so this checks which
// refusal is shown and not its wording.
TEST(solve_menus, refusal_of_a_run_that_cannot_finish_is_shown)
{
    start_program_state();
    // About 312000 monthly payments: far more than a run may make.
    loan.loan_size = 100000000000;
    // Has to exceed the first month's interest, 100000000000 x 0.0001 / 12 = 833333, or the solve
    // would stop with code_10 instead.
    loan.payment_size = 900000;
    loan.interest_rate = 0.01;
    // One dollar every 1000 payments is some 312 in all, too little to shorten the run noticeably.
    loan.extra_amount = 1;
    loan.extra_frequency = 1000;
    const char* refusal = problem_text(loan_problem::too_many_payments);
    push_keys("SQ");
    run_num_payments_menu();
    EXPECT_EQ(message_text(), refusal);
    EXPECT_EQ(loan.num_payments, 0);
}

// A letter picks the item and \r ends its value; Esc leaves the menu as Q does elsewhere.
// Compounding and the interval are not typed, so the result also depends on their values after the
// reset.
TEST(solve_menus, values_typed_in_the_menu_are_drawn_and_solved)
{
    start_program_state();
    push_keys("p100\rI12\rN12\rS\x1b");
    run_loan_size_menu();
    EXPECT_NE(row_text(1).find("Loan Size Menu"), std::string::npos);
    EXPECT_EQ(message_text(), "Loan Size = 1125.51");
    std::string p_row = row_text(menu_store[menus.loan_size_menu].items[0].row);
    // Offsets into the string count from 0, so 3 is screen column 4. The value's 20 characters end
    // at column 79, with 100.00 set to the right.
    EXPECT_EQ(p_row.substr(3, 29), "P - Payment Size (in dollars)");
    EXPECT_EQ(p_row.substr(59, 20), "              100.00");
    EXPECT_DOUBLE_EQ(loan.loan_size, 1125.5077473484635);
}

TEST(solve_menus, time_between_payments_is_used_by_the_solve)
{
    start_program_state();
    loan.loan_size = 8000;
    loan.interest_rate = 24;
    loan.compounding = 52;
    loan.num_payments = 104;
    // Were the typed interval ignored and payments left monthly, the result would be about 184
    // instead of 97.03.
    push_keys("T1 week\rSQ");
    run_payment_size_menu();
    // 24 % compounded weekly, paid weekly, over two years.
    EXPECT_EQ(message_text(), "Payment Size = 97.03");
}

namespace {

// Written by record_help and read once the menu has returned. Only help_calls is set back for each
// case, so its check is what shows that the page and menu are not left from the case before.
text_page helped_page;
menu_id helped_menu;
int help_calls;

// Takes the place of show_text_page and returns at once without reading a key, so the next queued
// key goes to the menu.
void record_help(text_page page, const color_settings&, menu_id menu)
{
    helped_page = page;
    helped_menu = menu;
    ++help_calls;
}

} // namespace

TEST(solve_menus, help_keys_show_the_menus_page_and_unhandled_keys_are_reported)
{
    struct {
        void (*run)();
        // A pointer, because the table is filled before start_program_state runs build_menus; the
        // id is read only at the check.
        const menu_id* menu;
        text_page page;
    } cases[] = {
        {run_loan_size_menu, &menus.loan_size_menu, loan_size_help_page},
        {run_payment_size_menu, &menus.payment_size_menu, payment_size_help_page},
        {run_interest_rate_menu, &menus.interest_rate_menu, interest_rate_help_page},
        {run_num_payments_menu, &menus.num_payments_menu, num_payments_help_page},
    };
    for (const auto& c : cases) {
        start_program_state();
        // Must follow start_program_state, which sets the handler back to show_text_page.
        help_handler = record_help;
        help_calls = 0;
        push_keys("h");
        memory_push_extended(59); // F1
        // Neither key belongs to the menu. The report must still be on the message line after q.
        push_keys("~x");
        push_keys("q");
        c.run();
        EXPECT_EQ(help_calls, 2);
        EXPECT_EQ(helped_page, c.page);
        EXPECT_EQ(helped_menu, *c.menu);
        EXPECT_EQ(message_text(), "Command not (yet) implemented");
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}
