// The pop-ups that show a result over the menu: the payout summary and the loan profile.
#ifndef TALLYMAR_SCREENS_RESULT_POPUPS_H
#define TALLYMAR_SCREENS_RESULT_POPUPS_H

#include "core/formats/schedule_text.h"
#include "toolkit/menu.h"

// Drawn over the schedule menu, where it stays until the menu is drawn again.
void show_payout_summary(const payout_summary& summary);
// The loan record in a pop-up until a key is pressed, then menu again.
void show_profile(menu_id menu);

#endif
