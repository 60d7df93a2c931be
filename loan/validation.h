// Checks every calculation makes before it starts, and their messages.
#ifndef TALLYMAR_LOAN_VALIDATION_H
#define TALLYMAR_LOAN_VALIDATION_H

#include <cstdint>

#include "loan/loan_profile.h"

enum : int16_t { LOAN_VALID = -1, VALIDATION_CODES = 11 };

extern const char* const validation_messages[VALIDATION_CODES];
extern const char command_not_implemented[]; // "Command not (yet) implemented"

int16_t validate_loan(double loan_size, double payment_size, double interest_rate,
                      double compounding, double num_payments, double extra_amount,
                      double extra_frequency, const pay_interval& interval);

#endif
