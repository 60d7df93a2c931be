// The payment size menu: L, I, C, N and T set the loan, S solves it for its payment.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"

static void solve(const menu_screen&) { show_solve(solve_for::payment_size); }

static constexpr menu_command commands[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time between payments"),
    spacer(),
    command('S', "Solve for Payment Size", solve),
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

const menu_screen payment_size_screen = {
    "Payment Size Menu", commands, &menus.payment_size_menu, payment_size_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_payment_size_menu() { run_menu(payment_size_screen); }
