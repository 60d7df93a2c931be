// The nine menus: each one's command table and loop live in a file of its own.
#ifndef TALLYMAR_SCREENS_MENUS_H
#define TALLYMAR_SCREENS_MENUS_H

#include "toolkit/menu_runner.h"

extern const menu_screen main_screen;
extern const menu_screen loan_size_screen;
extern const menu_screen payment_size_screen;
extern const menu_screen interest_rate_screen;
extern const menu_screen num_payments_screen;
extern const menu_screen schedule_screen;
extern const menu_screen profile_screen;
extern const menu_screen about_screen;
extern const menu_screen setup_screen;

void run_loan_size_menu();
void run_payment_size_menu();
void run_interest_rate_menu();
void run_num_payments_menu();
void run_schedule_menu();
void run_setup_menu();
void run_profile_menu();
void run_about_menu();

#endif
