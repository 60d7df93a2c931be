// PLACEHOLDER: replaced by the real implementation.
#include "loan/solve_menus.h"
void run_loan_size_menu() {}
void run_payment_size_menu() {}
void run_interest_rate_menu() {}
void run_num_payments_menu() {}
