// Any typed reply to the number, start-date and interval prompts.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/memory_console.h"
#include "core/loan/calendar.h"
#include "screens/prompts.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "core/loan/replies.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

// The first byte picks the prompt by its remainder by 3, and the rest is the reply: 3, '1', '2'
// types "12" and Enter at the loan size prompt.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The screen, loan and menus outlive a call, so they are set up afresh to make a result depend
    // on this input alone.
    memory_reset();
    init_screen();
    reset_loan_profile(loan);
    build_menus();
    show_menu(menus.setup_menu);
    // The reply as typed, then Enter; an extended key is a zero and its scan code.
    for (size_t i = 1; i < size; ++i) {
        // An Enter inside the data would end the reply early; the only one pushed is the last key.
        if (data[i] == 13)
            continue;
        if (data[i] == 0) {
            // The bytes 0, 68 go in as a pair, while a zero with no usable byte after it is
            // dropped, so it cannot take the final Enter as its scan code.
            if (i + 1 < size && data[i + 1] != 13) {
                memory_push_key(0);
                memory_push_key(data[++i]);
            }
            continue;
        }
        memory_push_key(data[i]);
    }
    memory_push_key(13);
    switch (data[0] % 3) {
    case 0: {
        double value = enter_number("Enter Loan Size", 5);
        // NaN would pass both range comparisons, hence the separate finite check.
        if (!std::isfinite(value) || value <= 0 || value > 999999999999.99)
            std::abort();
        break;
    }
    case 1:
        enter_start_date(loan.start_month, loan.start_year, loan.start_date, menus.setup_menu, 'D');
        if (loan.start_month < 0 || loan.start_month >= MONTH_COUNT || loan.start_year < 0 ||
            loan.start_year >= YEAR_COUNT)
            std::abort();
        break;
    default:
        enter_pay_interval(loan.interval, menus.loan_size_menu, 'T');
        if (!(loan.interval.count > 0) || !std::isfinite(loan.interval.count) ||
            loan.interval.payments_per_year != payments_per_year_of(loan.interval.count, loan.interval.unit))
            std::abort();
        break;
    }
    return 0;
}
