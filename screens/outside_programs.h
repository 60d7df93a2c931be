// Leaving the menus for the user's viewer or command shell, and coming back.
#ifndef TALLYMAR_SCREENS_OUTSIDE_PROGRAMS_H
#define TALLYMAR_SCREENS_OUTSIDE_PROGRAMS_H

#include "toolkit/menu.h"

void view_file(const char* name, menu_id menu);
void dos_shell(menu_id menu);

#endif
