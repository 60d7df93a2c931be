// The loans of a CSV file, each solved or scheduled as the command line would
// do it alone, read and written one loan at a time.
#ifndef TALLYMAR_APP_MANY_LOANS_H
#define TALLYMAR_APP_MANY_LOANS_H

#include "app/batch_mode.h"
#include "core/loan/loan_record.h"

// Runs request.loans against base, the loan the command line made; returns the
// exit status: 0 every loan done; 3 done, every record written, but a loan
// refused or a line malformed (each a record of its own); 1 a read or a write
// failed, the output incomplete; 2 a header that names no loans.
int run_many_loans(const batch_request& request, const loan_profile& base);

#endif
