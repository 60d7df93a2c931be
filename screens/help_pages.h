// The help page of every menu and the four information pages.
#ifndef TALLYMAR_SCREENS_HELP_PAGES_H
#define TALLYMAR_SCREENS_HELP_PAGES_H

#include "toolkit/text_page.h"

// Shares the pages as arrays of unknown length: sizeof cannot give their row count, so a reader
// must stop at the closing "". The extern also matters to the definitions, since const arrays
// would otherwise be local to their file.
extern const char* const main_help_page[];
extern const char* const loan_size_help_page[];
extern const char* const payment_size_help_page[];
extern const char* const interest_rate_help_page[];
extern const char* const num_payments_help_page[];
extern const char* const schedule_help_page[];
extern const char* const profile_help_page[];
extern const char* const setup_help_page[];
extern const char* const about_general_page[];
extern const char* const about_legal_page[];
extern const char* const about_shareware_page[];
extern const char* const about_contact_page[];

#endif
