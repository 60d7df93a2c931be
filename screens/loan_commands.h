// The loan parameter commands the solve, schedule and profile menus share:
// L, P, I, C, N, $, #, T, D and Q, in any case; and the blocks of rows that
// several of those menus' tables are made of.
#ifndef TALLYMAR_SCREENS_LOAN_COMMANDS_H
#define TALLYMAR_SCREENS_LOAN_COMMANDS_H

#include "core/loan/solve.h"
#include "screens/session.h"
#include "toolkit/menu_runner.h"

// A number typed after the row's prompt into the row's field, drawn beside its item.
void edit_parameter(const menu_screen& screen, const menu_command& row);
// The time between payments typed into the loan, drawn beside the row's item.
void edit_pay_interval(const menu_screen& screen, const menu_command& row);
// The command shell, back to the menu it was started from.
void run_shell(const menu_screen& screen, const menu_command& row);
// The menu's help page through the session's help routine.
void show_menu_help(const menu_screen& screen, const menu_command& row);
// Solves the loan record and shows the answer, or why it could not be had.
void show_solve(solve_for what);

constexpr menu_command parameter(key_code key, const char* prompt, double* field)
{
    return {key, nullptr, field, prompt, edit_parameter, false, false, true};
}

inline constexpr menu_command loan_commands[] = {
    parameter('L', "Enter Loan Size", &loan.loan_size),
    parameter('P', "Enter Payment Size", &loan.payment_size),
    parameter('I', "Enter Interest Rate", &loan.interest_rate),
    parameter('C', "Enter compounding periods per year", &loan.compounding),
    parameter('N', "Enter Number of Payments", &loan.num_payments),
    parameter('$', "Enter additional principal amount", &loan.extra_amount),
    parameter('#', "Enter additional principal frequency (in number of payments)",
              &loan.extra_frequency),
    {'T', nullptr, loan.interval.text, nullptr, edit_pay_interval, false, false, true},
    {'D', nullptr, {}, nullptr, run_shell, false, false, true},
    {'Q', nullptr, {}, nullptr, nullptr, true, false, true},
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

// The rows the number-of-payments and schedule menus open with: the loan, its
// interval and its additional principal.
inline constexpr menu_command loan_and_extra_rows[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('T', "Time between payments"),
    spacer(),
    loan_item('$', "Additional Principal Amount"),
    loan_item('#', "Additional Principal Frequency"),
    spacer(),
};

// The rows every loan menu closes with: a space, the shell, help and the way back.
inline constexpr menu_command closing_rows[] = {
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

#endif
