// Typing one positive number after a prompt, and the prompts of the loan's values.
#include "loan/number_entry.h"

#include <cstdlib>

#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

const char* const parameter_prompts[PROMPT_COUNT] = {
    "Enter Payment Size",
    "Enter Loan Size",
    "Enter Number of Payments",
    "Enter Interest Rate",
    "Enter compounding periods per year",
    "Enter File Name",
    "Enter additional principal amount",
    "Enter additional principal frequency (in number of payments)",
};

static const double national_debt = 999999999999.99;

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the decimal number that starts the reply (after white space) into number:
// sign, digits, fraction, exponent. Hexadecimal, "nan" and "inf" are not numbers here;
// false when the reply does not start with a number.
static bool scan_decimal(const char* reply, char* number, int size)
{
    int from = 0;
    while (is_space(reply[from]))
        ++from;
    int end = from;
    if (reply[end] == '+' || reply[end] == '-')
        ++end;
    // A hexadecimal form is refused whole rather than read as its leading 0.
    if (reply[end] == '0' && (reply[end + 1] == 'x' || reply[end + 1] == 'X'))
        return false;
    int digits = 0;
    while (is_digit(reply[end])) {
        ++end;
        ++digits;
    }
    if (reply[end] == '.') {
        ++end;
        while (is_digit(reply[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow its letter and sign.
    if (reply[end] == 'e' || reply[end] == 'E') {
        int exponent = end + 1;
        if (reply[exponent] == '+' || reply[exponent] == '-')
            ++exponent;
        if (is_digit(reply[exponent])) {
            while (is_digit(reply[exponent]))
                ++exponent;
            end = exponent;
        }
    }
    if (end - from >= size)
        return false;
    for (int i = from; i < end; ++i)
        number[i - from] = reply[i];
    number[end - from] = '\0';
    return true;
}

double enter_number(const char* prompt, double fallback)
{
    show_message(prompt);
    char reply[REPLY_SIZE];
    read_response(reply);
    clear_message_line();
    char number[REPLY_SIZE];
    if (!scan_decimal(reply, number, REPLY_SIZE)) {
        show_message("Not a valid number");
        return fallback;
    }
    double value = std::strtod(number, nullptr);
    if (value <= 0) {
        show_message("Value must be greater than zero");
        beep();
        return fallback;
    }
    // Also refuses a decimal too large for a double, which reads as infinite.
    if (value > national_debt) {
        show_message("Values approaching national debt can't be handled!");
        beep();
        return fallback;
    }
    return value;
}
