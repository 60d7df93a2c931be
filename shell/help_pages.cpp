// PLACEHOLDER: replaced by the real implementation.
#include "shell/help_pages.h"
// Builds each help and about page as a constant array of three strings: its title, a single space
// and an empty string.
#define PAGE(name, title) const char* const name[] = {title, " ", ""};
// These lines take no semicolon because PAGE supplies it.
PAGE(main_help_page, "Main Menu Help")
PAGE(loan_size_help_page, "Loan Size Menu Help")
PAGE(payment_size_help_page, "Payment Size Menu Help")
PAGE(interest_rate_help_page, "Interest Rate Menu Help")
PAGE(num_payments_help_page, "Num Payments Menu Help")
PAGE(schedule_help_page, "Schedule Menu Help")
PAGE(profile_help_page, "Profile Menu Help")
PAGE(setup_help_page, "Setup Menu Help")
PAGE(about_general_page, "General Information")
PAGE(about_legal_page, "Legal  Disclaimer")
PAGE(about_shareware_page, "Shareware Agreement")
PAGE(about_contact_page, "Contacting The Author")
