// Typing numbers and the shared parameter keys, as the user sees them on the menus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/memory_console.h"
#include "screens/loan_commands.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "screens/prompts.h"
#include "core/loan/replies.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "key_wait.h"
#include "test_support.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// One typed reply and all that it should cause. A refused reply is recognised by the fallback
// coming back together with a message.
struct number_case {
    const char* reply;
    double value; // the fallback 7.5 when refused
    const char* message;
    int beeps;
};

// Typed replies are read more loosely than cells of a loans file: reading stops at the first
// character that does not fit, so "1,000" gives 1 and "12abc" gives 12. Text that is no number
// gets a message without a tone, while a number out of range also beeps. "1e-400" is too small for
// a double and counts as zero; "1e400" is too large and counts as over the limit, which is itself
// refused, as 1000000000000 shows.
const number_case number_cases[] = {
    {"1,000", 1, "", 0},
    {"12abc", 12, "", 0},
    {"1e3", 1000, "", 0},
    {"  42", 42, "", 0},
    {"2.5e", 2.5, "", 0},
    {"", 7.5, "Not a valid number", 0},
    {"abc", 7.5, "Not a valid number", 0},
    {".", 7.5, "Not a valid number", 0},
    {"nan", 7.5, "Not a valid number", 0},
    {"NAN(1)", 7.5, "Not a valid number", 0},
    {"inf", 7.5, "Not a valid number", 0},
    {"-infinity", 7.5, "Not a valid number", 0},
    {"0x1A", 7.5, "Not a valid number", 0},
    {"0", 7.5, "Value must be greater than zero", 1},
    {"-5", 7.5, "Value must be greater than zero", 1},
    {"1e-400", 7.5, "Value must be greater than zero", 1},
    {"999999999999.99", 999999999999.99, "", 0},
    {"1000000000000", 7.5, "Values approaching national debt can't be handled!", 1},
    {"1e400", 7.5, "Values approaching national debt can't be handled!", 1},
};

} // namespace

TEST(enter_number, replies_give_value_or_fallback_with_message_and_tone)
{
    for (const number_case& c : number_cases) {
        SCOPED_TRACE(std::string("reply '") + c.reply + "'");
        // Message, tone count and queued keys are checked per case, so each reply needs a fresh
        // start or an earlier one would show through.
        start_program_state();
        show_menu(menus.loan_size_menu);
        // The whole reply, with its closing return, must be queued before the call, since
        // enter_number reads it without coming back to the test.
        push_keys(std::string(c.reply) + "\r");
        double value = enter_number("Enter Loan Size", 7.5);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(memory_tone_count(), c.beeps);
        // An empty queue shows that the reply was read up to its return and that a refusal does
        // not ask again.
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

TEST(enter_number, each_parameter_key_asks_with_its_own_prompt)
{
    const struct {
        char key;
        const char* prompt;
    } cases[] = {
        {'L', "Enter Loan Size"},
        {'P', "Enter Payment Size"},
        {'I', "Enter Interest Rate"},
        {'C', "Enter compounding periods per year"},
        {'N', "Enter Number of Payments"},
        {'$', "Enter additional principal amount"},
        {'#', "Enter additional principal frequency (in number of payments)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        start_program_state();
        show_menu(menus.num_payments_menu);
        const menu_command* command = find_command(num_payments_screen, static_cast<key_code>(c.key));
        // This has to stop the test, because the command is used through the pointer on the next
        // line.
        ASSERT_NE(command, nullptr);
        // No reply is queued, so the action gets no further than its first wait for a key. That
        // leaves the prompt on the message line, where it can be read before an answer replaces
        // it.
        EXPECT_FALSE(run_until_key_wait([&] { command->action(num_payments_screen, *command); }));
        EXPECT_EQ(message_text(), c.prompt);
    }
}

namespace {

// The value drawn beside an item: columns 60 to 79 of its row.
std::string shown_value(menu_id menu, key_code key)
{
    // The row comes from the menu's own item, so moving an item does not break the tests. A key
    // without an item gives a text that no drawn value can equal.
    for (const menu_item& item : menu_store[menu].items)
        if (item.key == key)
            return cells_text(60, item.row, 20);
    return "(no item)";
}

// The member pointer names the loan field that the key should change, so one loop can check them
// all.
struct key_case {
    char key;
    const char* reply;
    double loan_profile::*field;
    double value;
};

// Upper and lower case letters are mixed on purpose, as parameter keys work in both.
const key_case key_cases[] = {
    {'L', "250", &loan_profile::loan_size, 250},
    {'p', "12.5", &loan_profile::payment_size, 12.5},
    {'I', "9.75", &loan_profile::interest_rate, 9.75},
    {'c', "365", &loan_profile::compounding, 365},
    {'N', "360", &loan_profile::num_payments, 360},
    {'$', "50", &loan_profile::extra_amount, 50},
    {'#', "3", &loan_profile::extra_frequency, 3},
};

// Runs the command the key chooses in the menu, as its loop would; false when none holds it.
bool run_key(const menu_screen& screen, char key)
{
    const menu_command* c = find_command(screen, static_cast<key_code>(key));
    if (!c)
        return false;
    // A command that leaves the menu is found but not run, and still counts as held by the menu.
    if (!c->leaves)
        c->action(screen, *c);
    return true;
}

} // namespace

TEST(edit_loan_param, each_value_key_stores_the_reply_and_redraws_it_in_place)
{
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        start_program_state();
        // The number of payments is tried on the payment size menu and the other keys on the
        // schedule menu.
        const menu_screen& keyed =
            c.key == 'N' || c.key == 'n' ? payment_size_screen : schedule_screen;
        menu_id menu = *keyed.id;
        show_menu(menu);
        push_keys(std::string(c.reply) + "\r");
        EXPECT_TRUE(run_key(keyed, c.key));
        EXPECT_EQ(loan.*c.field, c.value);
        char expected[32];
        // The value fills all 20 columns, so 250 is expected as 14 spaces and "250.00". Comparing
        // the padding too would show up digits left over from an older, longer value.
        std::snprintf(expected, sizeof expected, "%20.2f", c.value);
        // Items are listed under capitals, so 'c' becomes 'C' for the lookup. '$' and '#' sort
        // below 'a' and pass unchanged.
        key_code upper = static_cast<key_code>(c.key >= 'a' ? c.key - 'a' + 'A' : c.key);
        EXPECT_EQ(shown_value(menu, upper), expected);
        EXPECT_EQ(message_text(), "");
    }
}

TEST(edit_loan_param, refused_reply_leaves_field_and_shown_value_unchanged)
{
    start_program_state();
    // Set before the menu is shown, so that the value drawn is already 100.
    loan.loan_size = 100;
    show_menu(menus.payment_size_menu);
    std::string before = shown_value(menus.payment_size_menu, 'L');
    // One reply for each kind of refusal: not a number, not above zero, and too large.
    for (const char* reply : {"abc", "0", "1000000000000"}) {
        push_keys(std::string(reply) + "\r");
        EXPECT_TRUE(run_key(payment_size_screen, 'l'));
        EXPECT_EQ(loan.loan_size, 100);
        EXPECT_EQ(shown_value(menus.payment_size_menu, 'L'), before);
    }
    // The earlier checks only compare the drawn text with itself; this one proves that it was the
    // value 100.00 and not "(no item)" each time.
    EXPECT_EQ(before, "              100.00");
}

TEST(edit_loan_param, parameter_keys_in_any_case_own_keys_only_as_shown)
{
    start_program_state();
    show_menu(menus.loan_size_menu);
    const menu_screen& s = loan_size_screen;
    EXPECT_EQ(find_command(s, 'x'), nullptr);
    ASSERT_NE(find_command(s, 'S'), nullptr);
    // S is this menu's own command, so only the capital finds it. The parameter key L is found in
    // lower case as well.
    EXPECT_FALSE(find_command(s, 'S')->parameter);
    EXPECT_EQ(find_command(s, 's'), nullptr);
    EXPECT_EQ(find_command(s, 'h'), nullptr);
    ASSERT_NE(find_command(s, 'q'), nullptr);
    EXPECT_TRUE(find_command(s, 'q')->leaves);
    ASSERT_NE(find_command(s, 'l'), nullptr);
    EXPECT_TRUE(find_command(s, 'l')->parameter);
    // Looking up a command must not read from the keyboard.
    EXPECT_EQ(memory_keys_left(), 0u);
}

TEST(edit_loan_param, key_the_menu_lacks_still_stores_and_reports_the_missing_item)
{
    start_program_state();
    show_menu(menus.loan_size_menu);
    push_keys("500\r");
    EXPECT_TRUE(run_key(loan_size_screen, 'L'));
    // The entry is kept although the menu has no item to draw it in; only the redraw fails, and
    // the message line says so.
    EXPECT_EQ(loan.loan_size, 500);
    EXPECT_EQ(message_text(), "put_menu_item_data: non-existant select key");
}

TEST(edit_loan_param, time_key_enters_the_interval_and_redraws_it)
{
    start_program_state();
    show_menu(menus.interest_rate_menu);
    EXPECT_EQ(item_value_text(menus.interest_rate_menu, 'T'), "1.00 Months");
    push_keys("2 weeks\r");
    EXPECT_TRUE(run_key(interest_rate_screen, 't'));
    EXPECT_EQ(loan.interval.unit, 'W');
    // The interval's text, unit and yearly count change together: 2 weeks gives 52 / 2 = 26.
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_EQ(item_value_text(menus.interest_rate_menu, 'T'), "2.00 Weeks");
}
