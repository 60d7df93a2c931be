// The amortization engine: a loan walked payment by payment.
#ifndef TALLYMAR_LOAN_AMORTIZATION_H
#define TALLYMAR_LOAN_AMORTIZATION_H

#include <cstdint>
#include <cstdio>

#include "files/calendar.h"
#include "files/schedule_report.h"
#include "loan/loan_profile.h"

void split_payment(double payment, double n, double rate, double payments_per_year,
                   double loan_size, int16_t k, double& principal, double& interest);
// n rounded to whole payments: up when its fraction is above 0.0009, else down.
double round_payments(double n);
double run_schedule(double loan_size, double payment, double rate, const pay_interval& interval,
                    double d, std::FILE* file, calendar_cursor& cursor, report_page& page,
                    double& principal_to_date, double& interest_to_date);
double run_schedule_with_extra(double loan_size, double payment, double rate,
                               const pay_interval& interval, double extra_amount,
                               double extra_frequency, calendar_cursor& cursor, report_page& page,
                               double& interest_to_date, std::FILE* file);
// Why a run with these values could not end within 32767 regular payments with
// the balance closed, as one message-line text; nullptr when it can. rate is the
// rate per payment. Costs at most one run without a file.
const char* amortization_refusal(double loan_size, double payment, double rate,
                                 const pay_interval& interval, double extra_amount,
                                 double extra_frequency);

#endif
