// The rows of --loans --schedule --format=csv without the loans file: one
// loan's schedule run count times inside one process, its id the run's number,
// into one output with the same header; nothing set up per run but the run.
//   repeated_schedule LOAN PAYMENT RATE COUNT
#include <cstdio>
#include <cstdlib>

#include "core/formats/csv_sink.h"
#include "core/loan/loan_record.h"
#include "core/loan/loan_schedule.h"
#include "core/text/number_format.h"
#include "core/formats/output_buffer.h"

namespace {

output_storage<256 * 1024> storage;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LOAN PAYMENT RATE COUNT\n", argv[0]);
        return 2;
    }
    loan_profile loan;
    reset_loan_profile(loan);
    loan.loan_size = std::strtod(argv[1], nullptr);
    loan.payment_size = std::strtod(argv[2], nullptr);
    loan.interest_rate = std::strtod(argv[3], nullptr);
    int count = std::atoi(argv[4]);
    double rate = 0;
    if (check_loan_schedule(loan, rate) != loan_problem::none)
        return 1;
    output_buffer out(stdout, storage.bytes);
    char* p = put_literal(out.reserve(), "id,");
    p = put_literal(p, csv_header);
    out.commit(put_literal(p, ",message\n"));
    for (int id = 1; id <= count; ++id) {
        char lead[16];
        char* end = put_int(lead, id, 0);
        *end++ = ',';
        csv_schedule csv{&out, false, {lead, static_cast<std::size_t>(end - lead)}, true};
        schedule_sink sink = csv_sink(csv);
        if (run_loan_schedule(loan, rate, &sink).problem != loan_problem::none)
            return 1;
    }
    return out.flush() ? 0 : 1;
}
