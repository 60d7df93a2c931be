// The parameter keys that the solve, schedule and profile menus share.
#include "loan/loan_keys.h"

#include "files/calendar_entry.h"
#include "files/outside_programs.h"
#include "loan/loan_profile.h"
#include "loan/number_entry.h"

// Asks for a new value of one field and redraws it beside its item.
static void edit_value(menu_id menu, key_code key, int prompt, double& field)
{
    // The present value goes along with the prompt, and the result is stored straight into the
    // loan record without a range check here.
    field = enter_number(parameter_prompts[prompt], field);
    put_menu_item_data(menu, key, KIND_DOUBLE, &field);
}

char edit_loan_param(char key, menu_id menu, int16_t& quit)
{
    // Cleared on each call, so the caller's flag reflects the latest key alone.
    quit = 0;
    // Upper case is used for matching only; a key that is not handled goes back exactly as it came
    // in.
    switch (upper_key(static_cast<key_code>(key))) {
    case 'L':
        edit_value(menu, 'L', PROMPT_LOAN, loan.loan_size);
        break;
    case 'P':
        edit_value(menu, 'P', PROMPT_PAYMENT, loan.payment_size);
        break;
    case 'I':
        edit_value(menu, 'I', PROMPT_RATE, loan.interest_rate);
        break;
    case 'C':
        edit_value(menu, 'C', PROMPT_COMPOUNDING, loan.compounding);
        break;
    case 'N':
        // A value entered here lasts until a schedule is written, which stores its own payment
        // count in the same field.
        edit_value(menu, 'N', PROMPT_NUM_PAYMENTS, loan.num_payments);
        break;
    case '$':
        edit_value(menu, '$', PROMPT_EXTRA_AMOUNT, loan.extra_amount);
        break;
    case '#':
        edit_value(menu, '#', PROMPT_EXTRA_FREQUENCY, loan.extra_frequency);
        break;
    case 'T':
        // Takes the whole interval rather than one number, since its count, unit, yearly rate and
        // text belong together.
        enter_pay_interval(loan.interval, menu);
        break;
    case 'D':
        dos_shell(menu);
        break;
    case 'Q':
        quit = 1;
        break;
    default:
        return key;
    }
    return KEY_HANDLED;
}
