// The about menu and the rude help.
#ifndef TALLYMAR_SHELL_ABOUT_MENU_H
#define TALLYMAR_SHELL_ABOUT_MENU_H

#include <cstdint>

#include "toolkit/popup.h"

void run_about_menu();
void rude_help(text_page page, uint8_t screen_columns, uint8_t screen_rows, int16_t popup_fg,
               int16_t popup_bg, int16_t outline_fg, int16_t outline_bg, menu_id menu);

#endif
