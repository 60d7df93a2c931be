// PLACEHOLDER: replaced by the real implementation.
#include "shell/about_menu.h"
#include "toolkit/status_line.h"
void run_about_menu() {}
void rude_help(text_page, uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t, menu_id) { show_message("Tough noogies, twit face!"); }
