// The loan size menu: P, I, C, N and T set the loan, S solves it for its size.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"

static void solve(const menu_screen&) { show_solve(solve_for::loan_size); }

static constexpr menu_command commands[] = {
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time between payments"),
    spacer(),
    command('S', "Solve for Loan Size", solve),
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

const menu_screen loan_size_screen = {
    "Loan Size Menu", commands, &menus.loan_size_menu, loan_size_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_loan_size_menu() { run_menu(loan_size_screen); }
