// Any bytes as a profile file: the reader must never read past a field or
// store what the program cannot use.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/loan/loan_record.h"
#include "core/files/profile_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    loan_profile loan;
    reset_loan_profile(loan);
    if (size < PROFILE_RECORD_SIZE)
        return 0;
    profile_record record;
    std::memcpy(record.bytes, data, sizeof record.bytes);
    if (unpack_profile(record, loan) != record_problem::none)
        return 0;
    // What was accepted must be usable everywhere the loan is shown or computed.
    if (loan.start_month < 0 || loan.start_month >= MONTH_COUNT || loan.start_year < 0 ||
        loan.start_year >= YEAR_COUNT || !(loan.interval.count > 0) ||
        !std::isfinite(loan.interval.count) ||
        field_length(loan.loan_name, sizeof loan.loan_name) >= sizeof loan.loan_name ||
        field_length(loan.schedule_file, sizeof loan.schedule_file) >= sizeof loan.schedule_file ||
        field_length(loan.interval.text, sizeof loan.interval.text) >= sizeof loan.interval.text ||
        field_length(loan.start_date, sizeof loan.start_date) >= sizeof loan.start_date)
        std::abort();
    profile_record again;
    pack_profile(loan, again);
    if (std::memcmp(again.bytes + 42, data + 42, 8 * 9) != 0)
        std::abort(); // the doubles go back out as they came in
    return 0;
}
