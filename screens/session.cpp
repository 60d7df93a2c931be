// The interactive run's state and the help routine that the hidden R command swaps.
#include "screens/session.h"

#include "toolkit/status_line.h"

loan_profile loan;
color_settings colors;
bool debug_mode;
bool rude_help_mode;
help_routine help_handler = show_text_page;

void show_help(text_page page, menu_id menu) { help_handler(page, colors, menu); }

void show_page(text_page page, menu_id menu) { show_text_page(page, colors, menu); }

void rude_help(text_page, const color_settings&, menu_id) { show_message("Tough noogies, twit face!"); }
