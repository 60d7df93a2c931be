// One request of the command line run without the screen: a solve that prints
// its result line or its data record, or a schedule written as text, CSV, JSON
// or an SVG picture.
#ifndef TALLYMAR_APP_BATCH_MODE_H
#define TALLYMAR_APP_BATCH_MODE_H

#include "app/output_formats.h"
#include "core/loan/loan_record.h"
#include "core/loan/solve.h"

enum class batch_action { solve, schedule };

struct batch_request {
    batch_action action;
    solve_for what;
    output_format format;
    const char* output; // nullptr or "-": standard output; else a name, followed as a shell's ">" would
    const char* save;   // the profile to write afterwards, or nullptr
    bool debug;         // the interest rate's trial count, as debug mode shows it
    const char* loans;  // a loans file ("-": standard input) for many loans, or nullptr
    // The schedule's payment worked out first from the loan, the rate and the
    // payments, as --solve=P does, and kept unrounded, as the menus keep it.
    bool payment_from_term = false;
    bool header = true;   // a data format's header before its records
    bool summary = false; // a record a loan in place of its rows
};

// Works out the loan's payment for its schedule from its size, rate and count of payments.
loan_problem solve_schedule_payment(loan_profile& loan);

// Whether a run of the loan closes, found by a run without rows: asked only
// when a long schedule must start going out before its own run has ended.
struct closing_check {
    const loan_profile* loan;
    double rate;
};
bool run_closes(void* context);

// Runs the request on the loan; returns the exit status (0 done, 1 refused or not written).
int run_batch(const batch_request& request, loan_profile& loan);

#endif
