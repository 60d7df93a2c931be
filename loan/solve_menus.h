// The command loops of the loan size, payment size, interest rate and number-of-payments menus.
#ifndef TALLYMAR_LOAN_SOLVE_MENUS_H
#define TALLYMAR_LOAN_SOLVE_MENUS_H

void run_loan_size_menu();
void run_payment_size_menu();
void run_interest_rate_menu();
void run_num_payments_menu();

#endif
