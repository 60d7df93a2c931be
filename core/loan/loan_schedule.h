// The schedule of the loan record as the schedule menu's S makes it, shared by
// the menu and the command line: its checks, then one run of the engine.
#ifndef TALLYMAR_CORE_LOAN_SCHEDULE_H
#define TALLYMAR_CORE_LOAN_SCHEDULE_H

#include "core/loan/amortization.h"
#include "core/loan/loan_record.h"
#include "core/loan/validation.h"

// The checks made before anything is opened; with none, rate is the rate per payment.
loan_problem check_loan_schedule(const loan_profile& loan, double& rate);
// The run into sink (none: counted only); a refused run's sink drops what it holds at its end.
schedule_result run_loan_schedule(const loan_profile& loan, double rate, const schedule_sink* sink);
// The solved count and the rate a written schedule leaves in the loan record.
void keep_schedule_result(loan_profile& loan, double rate, const schedule_result& run);

#endif
