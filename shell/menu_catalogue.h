// The nine menus: their items, values, keys and titles.
#ifndef TALLYMAR_SHELL_MENU_CATALOGUE_H
#define TALLYMAR_SHELL_MENU_CATALOGUE_H

#include "toolkit/menu.h"

// Publishes the menu ids, by member in menus and by index in menus_by_name. Both hold real ids
// only once build_menus has run, so call it before showing or retitling a menu.
enum : int { MENU_COUNT = 9 };

struct menu_handles {
    menu_id main_menu;
    menu_id loan_size_menu;
    menu_id payment_size_menu;
    menu_id interest_rate_menu;
    menu_id num_payments_menu;
    menu_id schedule_menu;
    menu_id profile_menu;
    menu_id about_menu;
    menu_id setup_menu;
};

extern const char version_text[]; // "Tallymar v2.4c3 "
extern const char* const menu_names[MENU_COUNT];
extern menu_handles menus;
extern menu_id menus_by_name[MENU_COUNT];

void build_menus();
void retitle_menus(const char* profile_path);

#endif
