// The loan parameter commands the solve, schedule and profile menus share:
// L, P, I, C, N, $, #, T, D and Q, in any case.
#ifndef TALLYMAR_SCREENS_LOAN_COMMANDS_H
#define TALLYMAR_SCREENS_LOAN_COMMANDS_H

#include <span>

#include "core/solve.h"
#include "screens/session.h"
#include "toolkit/menu_runner.h"

void edit_loan_size(const menu_screen& screen);
void edit_payment_size(const menu_screen& screen);
void edit_interest_rate(const menu_screen& screen);
void edit_compounding(const menu_screen& screen);
void edit_num_payments(const menu_screen& screen);
void edit_extra_amount(const menu_screen& screen);
void edit_extra_frequency(const menu_screen& screen);
void edit_pay_interval(const menu_screen& screen);
// The command shell, back to the menu it was started from.
void run_shell(const menu_screen& screen);
// The menu's help page through the session's help routine.
void show_menu_help(const menu_screen& screen);
// Solves the loan record and shows the answer, or why it could not be had.
void show_solve(solve_for what);

constexpr menu_command parameter(key_code key, int16_t kind, const void* value,
                                 command_action action)
{
    return {key, nullptr, kind, value, action, false, false, true};
}

inline constexpr menu_command loan_commands[] = {
    parameter('L', KIND_DOUBLE, &loan.loan_size, edit_loan_size),
    parameter('P', KIND_DOUBLE, &loan.payment_size, edit_payment_size),
    parameter('I', KIND_DOUBLE, &loan.interest_rate, edit_interest_rate),
    parameter('C', KIND_DOUBLE, &loan.compounding, edit_compounding),
    parameter('N', KIND_DOUBLE, &loan.num_payments, edit_num_payments),
    parameter('$', KIND_DOUBLE, &loan.extra_amount, edit_extra_amount),
    parameter('#', KIND_DOUBLE, &loan.extra_frequency, edit_extra_frequency),
    parameter('T', KIND_TEXT, loan.interval.text, edit_pay_interval),
    parameter('D', KIND_NONE, nullptr, run_shell),
    {'Q', nullptr, KIND_NONE, nullptr, nullptr, true, false, true},
};

// A row of a loan menu for one of the shared commands, under that menu's label.
constexpr menu_command loan_item(key_code key, const char* label)
{
    for (menu_command c : loan_commands) {
        if (c.key == key) {
            c.label = label;
            return c;
        }
    }
    return spacer(); // no such command: never what a table wants
}

#endif
