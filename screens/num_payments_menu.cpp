// The number-of-payments menu: L, P, I, C, T and the additional principal set
// the loan, S counts its payments.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"

// Sets up the menu that finds how many payments a loan takes, with extra principal among its
// inputs. The rows edit the common loan record, and solve asks show_solve for the count and shows
// the answer as a message.
static void solve(const menu_screen&) { show_solve(solve_for::num_payments); }

// The first nine rows repeat loan_and_extra_rows and the last four repeat closing_rows, so a label
// changed there has to be changed here too if the menus are to stay alike.
static constexpr menu_command commands[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('T', "Time between payments"),
    spacer(),
    loan_item('$', "Additional Principal Amount"),
    loan_item('#', "Additional Principal Frequency"),
    spacer(),
    command('S', "Solve for Num Payments", solve),
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

const menu_screen num_payments_screen = {
    "Num Payments Menu", commands, &menus.num_payments_menu, num_payments_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_num_payments_menu() { run_menu(num_payments_screen); }
