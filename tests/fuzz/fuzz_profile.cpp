// Any bytes as a profile file: the reader must never read past a field or
// store what the program cannot use.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/memory_console.h"
#include "files/calendar.h"
#include "files/profile_file.h"
#include "loan/loan_profile.h"
#include "toolkit/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memory_reset();
    reset_loan_profile();
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    bool valid = read_profile(f);
    std::fclose(f);
    if (!valid)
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
    pack_profile(again);
    if (std::memcmp(again.bytes + 42, data + 42, 8 * 9) != 0)
        std::abort(); // the doubles go back out as they came in
    return 0;
}
