// The parameter commands: a new value typed for one field and drawn beside its item.
#include "screens/loan_commands.h"

#include "screens/outside_programs.h"
#include "screens/prompts.h"
#include "toolkit/status_line.h"

static void edit_value(const menu_screen& screen, key_code key, int prompt, double& field)
{
    field = enter_number(parameter_prompts[prompt], field);
    put_menu_item_data(*screen.id, key, KIND_DOUBLE, &field);
}

void edit_loan_size(const menu_screen& s) { edit_value(s, 'L', PROMPT_LOAN, loan.loan_size); }

void edit_payment_size(const menu_screen& s)
{
    edit_value(s, 'P', PROMPT_PAYMENT, loan.payment_size);
}

void edit_interest_rate(const menu_screen& s)
{
    edit_value(s, 'I', PROMPT_RATE, loan.interest_rate);
}

void edit_compounding(const menu_screen& s)
{
    edit_value(s, 'C', PROMPT_COMPOUNDING, loan.compounding);
}

void edit_num_payments(const menu_screen& s)
{
    edit_value(s, 'N', PROMPT_NUM_PAYMENTS, loan.num_payments);
}

void edit_extra_amount(const menu_screen& s)
{
    edit_value(s, '$', PROMPT_EXTRA_AMOUNT, loan.extra_amount);
}

void edit_extra_frequency(const menu_screen& s)
{
    edit_value(s, '#', PROMPT_EXTRA_FREQUENCY, loan.extra_frequency);
}

void edit_pay_interval(const menu_screen& s) { enter_pay_interval(loan.interval, *s.id); }

void run_shell(const menu_screen& s) { dos_shell(*s.id); }

void show_menu_help(const menu_screen& s) { show_help(s.help, *s.id); }

void show_solve(solve_for what)
{
    solve_outcome outcome = solve_loan(loan, what, debug_mode);
    show_message(outcome.problem == loan_problem::none ? outcome.text
                                                       : problem_text(outcome.problem));
}
