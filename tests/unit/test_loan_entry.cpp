// Typing numbers and the shared parameter keys, as the user sees them on the menus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/memory_console.h"
#include "loan/loan_keys.h"
#include "loan/loan_profile.h"
#include "loan/number_entry.h"
#include "shell/menu_catalogue.h"
#include "test_support.h"
#include "toolkit/menu.h"

namespace {

struct number_case {
    const char* reply;
    double value; // the fallback 7.5 when refused
    const char* message;
    int beeps;
};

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

TEST(EnterNumber, RepliesGiveValueOrFallbackWithMessageAndTone)
{
    for (const number_case& c : number_cases) {
        SCOPED_TRACE(std::string("reply '") + c.reply + "'");
        start_program_state();
        show_menu(menus.loan_size_menu);
        push_keys(std::string(c.reply) + "\r");
        double value = enter_number("Enter Loan Size", 7.5);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(message_text(), c.message);
        EXPECT_EQ(memory_tone_count(), c.beeps);
        EXPECT_EQ(memory_keys_left(), 0u);
    }
}

TEST(EnterNumber, PromptsAreTheLoanValuesInOrder)
{
    const char* expected[PROMPT_COUNT] = {
        "Enter Payment Size",
        "Enter Loan Size",
        "Enter Number of Payments",
        "Enter Interest Rate",
        "Enter compounding periods per year",
        "Enter File Name",
        "Enter additional principal amount",
        "Enter additional principal frequency (in number of payments)"};
    for (int i = 0; i < PROMPT_COUNT; ++i)
        EXPECT_STREQ(parameter_prompts[i], expected[i]);
}

namespace {

// The value drawn beside an item: columns 60 to 79 of its row.
std::string shown_value(menu_id menu, key_code key)
{
    for (const menu_item& item : menu_store[menu].items)
        if (item.key == key)
            return cells_text(60, item.row, 20);
    return "(no item)";
}

struct key_case {
    char key;
    const char* reply;
    double loan_profile::*field;
    double value;
};

const key_case key_cases[] = {
    {'L', "250", &loan_profile::loan_size, 250},
    {'p', "12.5", &loan_profile::payment_size, 12.5},
    {'I', "9.75", &loan_profile::interest_rate, 9.75},
    {'c', "365", &loan_profile::compounding, 365},
    {'N', "360", &loan_profile::num_payments, 360},
    {'$', "50", &loan_profile::extra_amount, 50},
    {'#', "3", &loan_profile::extra_frequency, 3},
};

} // namespace

TEST(EditLoanParam, EachValueKeyStoresTheReplyAndRedrawsItInPlace)
{
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        start_program_state();
        menu_id menu = menus.schedule_menu;
        if (c.key == 'N' || c.key == 'n')
            menu = menus.payment_size_menu;
        show_menu(menu);
        push_keys(std::string(c.reply) + "\r");
        int16_t quit = 7;
        EXPECT_EQ(edit_loan_param(c.key, menu, quit), '@');
        EXPECT_EQ(quit, 0);
        EXPECT_EQ(loan.*c.field, c.value);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%20.2f", c.value);
        key_code upper = static_cast<key_code>(c.key >= 'a' ? c.key - 'a' + 'A' : c.key);
        EXPECT_EQ(shown_value(menu, upper), expected);
        EXPECT_EQ(message_text(), "");
    }
}

TEST(EditLoanParam, RefusedReplyLeavesFieldAndShownValueUnchanged)
{
    start_program_state();
    loan.loan_size = 100;
    show_menu(menus.payment_size_menu);
    std::string before = shown_value(menus.payment_size_menu, 'L');
    for (const char* reply : {"abc", "0", "1000000000000"}) {
        push_keys(std::string(reply) + "\r");
        int16_t quit = 0;
        EXPECT_EQ(edit_loan_param('l', menus.payment_size_menu, quit), '@');
        EXPECT_EQ(loan.loan_size, 100);
        EXPECT_EQ(shown_value(menus.payment_size_menu, 'L'), before);
    }
    EXPECT_EQ(before, "              100.00");
}

TEST(EditLoanParam, OtherKeysComeBackAsPassedAndQuitSetsTheFlag)
{
    start_program_state();
    show_menu(menus.loan_size_menu);
    int16_t quit = 1;
    EXPECT_EQ(edit_loan_param('x', menus.loan_size_menu, quit), 'x');
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(edit_loan_param('S', menus.loan_size_menu, quit), 'S');
    EXPECT_EQ(edit_loan_param('h', menus.loan_size_menu, quit), 'h');
    EXPECT_EQ(edit_loan_param('q', menus.loan_size_menu, quit), '@');
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(edit_loan_param('x', menus.loan_size_menu, quit), 'x');
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(memory_keys_left(), 0u);
}

TEST(EditLoanParam, KeyTheMenuLacksStillStoresAndReportsTheMissingItem)
{
    start_program_state();
    show_menu(menus.loan_size_menu);
    push_keys("500\r");
    int16_t quit = 0;
    EXPECT_EQ(edit_loan_param('L', menus.loan_size_menu, quit), '@');
    EXPECT_EQ(loan.loan_size, 500);
    EXPECT_EQ(message_text(), "put_menu_item_data: non-existant select key");
}

TEST(EditLoanParam, TimeKeyEntersTheIntervalAndRedrawsIt)
{
    start_program_state();
    show_menu(menus.interest_rate_menu);
    EXPECT_EQ(item_value_text(menus.interest_rate_menu, 'T'), "1.00 Months");
    push_keys("2 weeks\r");
    int16_t quit = 0;
    EXPECT_EQ(edit_loan_param('t', menus.interest_rate_menu, quit), '@');
    EXPECT_EQ(loan.interval.unit, 'W');
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_EQ(item_value_text(menus.interest_rate_menu, 'T'), "2.00 Weeks");
}
