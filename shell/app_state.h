// The run's switches and the replaceable help routine.
#ifndef TALLYMAR_SHELL_APP_STATE_H
#define TALLYMAR_SHELL_APP_STATE_H

#include <cstdint>

#include "toolkit/popup.h"

typedef void (*help_routine)(text_page page, uint8_t screen_columns, uint8_t screen_rows,
                             int16_t popup_fg, int16_t popup_bg, int16_t outline_fg,
                             int16_t outline_bg, menu_id menu);

extern int16_t debug_mode;
extern int16_t rude_help_mode;
extern help_routine help_handler;
extern uint8_t screen_width;
extern uint8_t screen_height;

// help_handler with the page and the current colours, returning to menu.
void show_help(text_page page, menu_id menu);
// show_text_page with the current colours, whatever the help mode.
void show_page(text_page page, menu_id menu);

#endif
