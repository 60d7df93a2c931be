// The interest rate menu: L, P, C, N and T set the loan, S searches for its rate.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"

// Builds one menu out of a constant table and hands it to the shared run_menu loop. The parameter
// rows write into the common loan record, and S reaches solve, which passes on only which unknown
// to find. Values entered through other loan menus therefore count here too.
static void solve(const menu_screen&) { show_solve(solve_for::interest_rate); }

static constexpr menu_command commands[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time Between Payments"),
    spacer(),
    command('S', "Solve for Interest Rate", solve),
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

const menu_screen interest_rate_screen = {
    "Interest Rate Menu", commands, &menus.interest_rate_menu, interest_rate_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_interest_rate_menu() { run_menu(interest_rate_screen); }
