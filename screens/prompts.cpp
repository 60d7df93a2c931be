// Typing a number, a date, an interval or a name after a prompt on the message line.
#include "screens/prompts.h"

#include "core/text/fixed_text.h"
#include "core/loan/replies.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"

static_assert(int{REPLY_SIZE} == int{REPLY_TEXT_SIZE}, "the parsers read whole replies");

namespace {

// The reply to prompt in at most room bytes, with the prompt cleared again.
int16_t ask(const char* prompt, char (&reply)[REPLY_SIZE], std::size_t room = REPLY_SIZE)
{
    show_message(prompt);
    int16_t length = read_response(reply, room);
    clear_message_line();
    return length;
}

void show_refusal(reply_problem problem) { show_message(reply_text(problem)); }

} // namespace

double enter_number(const char* prompt, double fallback)
{
    char reply[REPLY_SIZE];
    ask(prompt, reply);
    double value = fallback;
    reply_problem problem = parse_number(reply, value);
    if (problem == reply_problem::none)
        return value;
    show_refusal(problem);
    // A number that is no amount at all is worth a beep; a reply that is no number is not.
    if (problem != reply_problem::not_a_number)
        beep();
    return fallback;
}

void enter_start_date(int16_t& start_month, int16_t& start_year,
                      char (&start_date_text)[DATE_TEXT_SIZE], menu_id menu, key_code item)
{
    char reply[REPLY_SIZE];
    ask("Enter starting Month/Year (mmm yy)", reply);
    reply_problem problem = parse_start_date(reply, start_month, start_year, start_date_text);
    if (problem != reply_problem::none) {
        show_refusal(problem);
        return;
    }
    put_menu_item_data(menu, item, start_date_text);
}

void enter_pay_interval(pay_interval& interval, menu_id menu, key_code item)
{
    char reply[REPLY_SIZE];
    ask("Enter payment interval in form 'n [Weeks|Months]'", reply);
    reply_problem problem = parse_interval(reply, interval);
    if (problem != reply_problem::none) {
        show_refusal(problem);
        return;
    }
    put_menu_item_data(menu, item, interval.text);
}

void enter_name(const menu_command& row, const char* refused, menu_id menu)
{
    // Typing stops at what the field holds, so the name is kept as typed, never cut.
    char reply[REPLY_SIZE];
    if (ask(row.prompt, reply, row.value.text_size) == 0) {
        show_message(refused);
        return;
    }
    copy_text(row.value.text, row.value.text_size, reply);
    put_menu_item_data(menu, row.key, row.value);
}
