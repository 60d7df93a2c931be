// The nine menus in the order they are built, their handles and their titles.
#ifndef TALLYMAR_SCREENS_CATALOGUE_H
#define TALLYMAR_SCREENS_CATALOGUE_H

#include "core/text/version.h"
#include "toolkit/menu.h"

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

extern menu_handles menus;
extern menu_id menus_by_name[MENU_COUNT];

// The name a menu's title ends in, by its place in the catalogue.
const char* menu_name(int index);
// Creates the nine menus from their command tables, in the session's colours.
void build_menus();
// Every title with the profile's base name in it.
void retitle_menus(const char* profile_path);

#endif
