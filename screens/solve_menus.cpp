// The four solve menus: each sets the loan with its rows and solves it for one
// value with S. One shape serves them all: the menu's loan rows, the solve row,
// then the rows every loan menu closes with.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"

namespace {

template <solve_for what>
void solve(const menu_screen&, const menu_command&)
{
    show_solve(what);
}

template <solve_for what, std::size_t N>
constexpr auto solve_rows(const menu_command (&loan_rows)[N], const char* label)
{
    const menu_command solve_row[] = {command('S', label, solve<what>)};
    return join_rows(loan_rows, solve_row, closing_rows);
}

// The screen of a solve menu: the shared loan commands, no command after them.
constexpr menu_screen solve_screen(const char* name, std::span<const menu_command> rows,
                                   menu_id* id, text_page help)
{
    return {name, rows, id, help, loan_commands, false, command_not_implemented, nullptr};
}

// Each menu's loan rows: every value but the one it solves for.
constexpr menu_command loan_size_rows[] = {
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time between payments"),
    spacer(),
};

constexpr menu_command payment_size_rows[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('I', "Interest Rate (%)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time between payments"),
    spacer(),
};

constexpr menu_command interest_rate_rows[] = {
    loan_item('L', "Loan Size (in dollars)"),
    loan_item('P', "Payment Size (in dollars)"),
    loan_item('C', "Compounding Periods Per Year"),
    loan_item('N', "Number of Payments"),
    loan_item('T', "Time Between Payments"),
    spacer(),
};

constexpr auto loan_size_commands =
    solve_rows<solve_for::loan_size>(loan_size_rows, "Solve for Loan Size");
constexpr auto payment_size_commands =
    solve_rows<solve_for::payment_size>(payment_size_rows, "Solve for Payment Size");
constexpr auto interest_rate_commands =
    solve_rows<solve_for::interest_rate>(interest_rate_rows, "Solve for Interest Rate");
constexpr auto num_payments_commands =
    solve_rows<solve_for::num_payments>(loan_and_extra_rows, "Solve for Num Payments");

} // namespace

const menu_screen loan_size_screen = solve_screen(
    "Loan Size Menu", loan_size_commands, &menus.loan_size_menu, loan_size_help_page);
const menu_screen payment_size_screen = solve_screen(
    "Payment Size Menu", payment_size_commands, &menus.payment_size_menu, payment_size_help_page);
const menu_screen interest_rate_screen =
    solve_screen("Interest Rate Menu", interest_rate_commands, &menus.interest_rate_menu,
                 interest_rate_help_page);
const menu_screen num_payments_screen =
    solve_screen("Num Payments Menu", num_payments_commands, &menus.num_payments_menu,
                 num_payments_help_page);

[[gnu::hot]] void run_loan_size_menu() { run_menu(loan_size_screen); }
[[gnu::hot]] void run_payment_size_menu() { run_menu(payment_size_screen); }
[[gnu::hot]] void run_interest_rate_menu() { run_menu(interest_rate_screen); }
[[gnu::hot]] void run_num_payments_menu() { run_menu(num_payments_screen); }
