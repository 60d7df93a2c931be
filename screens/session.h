// What the interactive run keeps between commands: the loan, the colours, the
// two hidden switches, and the help routine the rude help swaps in.
#ifndef TALLYMAR_SCREENS_SESSION_H
#define TALLYMAR_SCREENS_SESSION_H

#include "core/loan/loan_record.h"
#include "toolkit/palette.h"
#include "toolkit/text_page.h"

using help_routine = void (*)(text_page page, const color_settings& colors, menu_id menu);

extern loan_profile loan;
extern color_settings colors;
extern bool debug_mode;
extern bool rude_help_mode;
extern help_routine help_handler;

inline constexpr char command_not_implemented[] = "Command not (yet) implemented";

// help_handler with the page and the current colours, returning to menu.
void show_help(text_page page, menu_id menu);
// show_text_page with the current colours, whatever the help mode.
void show_page(text_page page, menu_id menu);
// The rude help: a message instead of the page.
void rude_help(text_page page, const color_settings& colors, menu_id menu);

#endif
