// The schedule test loans put into the program's own loan record.
#ifndef TALLYMAR_TESTS_SCHEDULE_SUPPORT_H
#define TALLYMAR_TESTS_SCHEDULE_SUPPORT_H

#include "schedule_loans.h"
#include "screens/session.h"
#include "test_support.h"

inline void set_loan(const schedule_loan& l) { apply_loan(loan, l); }
inline double loan_rate() { return rate_of(loan); }
inline written_schedule write_schedule(const std::string& path) { return write_schedule(loan, path); }
inline written_schedule run_without_file() { return run_without_file(loan); }

#endif
