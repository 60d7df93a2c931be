// The parameter keys shared by the solve, schedule and profile menus.
#ifndef TALLYMAR_LOAN_LOAN_KEYS_H
#define TALLYMAR_LOAN_LOAN_KEYS_H

#include <cstdint>

#include "toolkit/menu.h"

enum : char { KEY_HANDLED = '@' };

// Handles L, P, I, C, N, $, #, T, D and Q for menu; returns '@' for those
// and any other key unchanged. Sets quit to 1 for Q, else to 0.
char edit_loan_param(char key, menu_id menu, int16_t& quit);

#endif
