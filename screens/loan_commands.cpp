// The parameter commands: a new value typed for one field and drawn beside its item.
#include "screens/loan_commands.h"

#include "screens/outside_programs.h"
#include "screens/prompts.h"
#include "toolkit/status_line.h"

// Carries out the rows that several menus share. Each handler gets the screen and the row, so one
// function serves many fields through the row's prompt and value pointer. Edits land in the common
// loan record, which show_solve later reads.
void edit_parameter(const menu_screen& s, const menu_command& row)
{
    *row.value.real = enter_number(row.prompt, *row.value.real);
    // A refused reply comes back as the old value, so this then redraws an unchanged figure.
    put_menu_item_data(*s.id, row.key, row.value);
}

void edit_pay_interval(const menu_screen& s, const menu_command& row)
{
    // No drawing is needed here: enter_pay_interval updates the item itself, and only after the
    // reply has parsed.
    enter_pay_interval(loan.interval, *s.id, row.key);
}

void run_shell(const menu_screen& s, const menu_command&) { dos_shell(*s.id); }

void show_menu_help(const menu_screen& s, const menu_command&) { show_help(s.help, *s.id); }

void show_solve(solve_for what)
{
    solve_outcome outcome = solve_loan(loan, what, debug_mode);
    show_message(outcome.problem == loan_problem::none ? outcome.text
                                                       : problem_text(outcome.problem));
}
