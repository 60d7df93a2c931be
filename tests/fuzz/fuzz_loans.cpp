// Any bytes as a loans file, after a byte that picks the command and the format:
// every record read, solved or scheduled and written, never past a field.
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include "app/many_loans.h"
#include "core/loan/loan_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The records go nowhere; libFuzzer reports on standard error.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    if (size == 0 || !quiet)
        return 0;
    int fd = memfd_create("loans", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
        close(fd);
        return 0;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    const solve_for solves[] = {solve_for::loan_size, solve_for::payment_size,
                                solve_for::interest_rate, solve_for::num_payments};
    // Schedules only now and then: a long one takes its time.
    bool schedule = data[0] % 8 == 0;
    batch_request request{schedule ? batch_action::schedule : batch_action::solve,
                          solves[data[0] / 8 % 4],
                          data[0] / 32 % 2 ? output_format::json : output_format::csv,
                          nullptr, nullptr, data[0] / 64 % 2 != 0, name};
    loan_profile loan;
    reset_loan_profile(loan);
    int status = run_many_loans(request, loan);
    close(fd);
    if (status < 0 || status > 3)
        __builtin_trap();
    return 0;
}
