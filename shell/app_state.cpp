// The run's switches and the help routine that the hidden R command swaps.
#include "shell/app_state.h"

#include "shell/colors.h"

int16_t debug_mode;
int16_t rude_help_mode;
help_routine help_handler = show_text_page;
uint8_t screen_width;
uint8_t screen_height;

void show_help(text_page page, menu_id menu)
{
    help_handler(page, screen_width, screen_height, colors.popup_fg, colors.popup_bg,
                 colors.menu_outline_fg, colors.menu_outline_bg, menu);
}

void show_page(text_page page, menu_id menu)
{
    show_text_page(page, screen_width, screen_height, colors.popup_fg, colors.popup_bg,
                   colors.menu_outline_fg, colors.menu_outline_bg, menu);
}
