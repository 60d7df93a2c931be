// The nine menus as drawn, their keys, and their titles.
#include <gtest/gtest.h>

#include "console/memory_console.h"
#include "core/loan/loan_record.h"
#include "screens/session.h"
#include "screens/catalogue.h"
#include "screens/menus.h"
#include "test_support.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu.h"
#include "toolkit/screen_setup.h"
#include "toolkit/menu_runner.h"

namespace {

// Compares the menus on the in-memory screen with a hand-kept table of what each should show. Each
// test calls start_program_state first, because the menu ids are read from the global menus, and
// then draws with show_menu and reads cells back by column and row, both counted from 1. The
// remaining tests push keys to see which command letter comes back, change the shared loan record
// to see the figure in two menus, and change the file name held in the titles.
struct drawn_item {
    int row;
    const char* text; // from column 4: key, " - ", label
    const char* value; // what ends in column 79, or "" for none
};

struct drawn_menu {
    // A pointer to member rather than an id, so the static table can be built once while the id
    // itself is read from menus at the time of use, after start_program_state.
    menu_id menu_handles::*handle;
    const char* name;
    std::vector<drawn_item> items;
};

// The last n cells of a row, up to column 80.
std::string right_end(int row, std::size_t n) { return cells_text(81 - static_cast<int>(n), row, static_cast<int>(n)); }

// Built on the first call and kept, so the returned reference stays valid. Only listed rows are
// checked: the schedule menu goes from row 4 to row 8, and a change to the rows between would not
// fail here.
const std::vector<drawn_menu>& catalogue_cases()
{
    static const std::vector<drawn_menu> cases = {
        {&menu_handles::main_menu, "Main Menu",
         {{4, "L - Compute Loan Size", ""}, {5, "P - Compute Payment Size", ""},
          {6, "I - Compute Interest Rate", ""}, {7, "N - Compute Number of Payments", ""},
          {8, "S - Compute Amortization Schedule", ""}, {10, "F - Read/Write Loan Profile File", ""},
          {12, "A - About Tallymar", ""}, {14, "D - DOS Shell", ""}, {15, "H - Help", ""},
          {16, "Q - Quit Tallymar", ""}}},
        {&menu_handles::loan_size_menu, "Loan Size Menu",
         {{4, "P - Payment Size (in dollars)", "0.00"}, {5, "I - Interest Rate (%)", "0.00"},
          {6, "C - Compounding Periods Per Year", "12.00"}, {7, "N - Number of Payments", "0.00"},
          {8, "T - Time between payments", "1.00 Months"}, {10, "S - Solve for Loan Size", ""},
          {12, "D - DOS Shell", ""}, {13, "H - Help", ""}, {14, "Q - Quit This Level", ""}}},
        {&menu_handles::payment_size_menu, "Payment Size Menu",
         {{4, "L - Loan Size (in dollars)", "0.00"}, {5, "I - Interest Rate (%)", "0.00"},
          {6, "C - Compounding Periods Per Year", "12.00"}, {7, "N - Number of Payments", "0.00"},
          {8, "T - Time between payments", "1.00 Months"}, {10, "S - Solve for Payment Size", ""},
          {14, "Q - Quit This Level", ""}}},
        {&menu_handles::interest_rate_menu, "Interest Rate Menu",
         {{4, "L - Loan Size (in dollars)", "0.00"}, {5, "P - Payment Size (in dollars)", "0.00"},
          {6, "C - Compounding Periods Per Year", "12.00"}, {7, "N - Number of Payments", "0.00"},
          {8, "T - Time Between Payments", "1.00 Months"}, {10, "S - Solve for Interest Rate", ""},
          {14, "Q - Quit This Level", ""}}},
        {&menu_handles::num_payments_menu, "Num Payments Menu",
         {{4, "L - Loan Size (in dollars)", "0.00"}, {5, "P - Payment Size (in dollars)", "0.00"},
          {6, "I - Interest Rate (%)", "0.00"}, {7, "C - Compounding Periods Per Year", "12.00"},
          {8, "T - Time between payments", "1.00 Months"},
          {10, "$ - Additional Principal Amount", "0.00"},
          {11, "# - Additional Principal Frequency", "0.00"}, {13, "S - Solve for Num Payments", ""},
          {15, "D - DOS Shell", ""}, {16, "H - Help", ""}, {17, "Q - Quit This Level", ""}}},
        {&menu_handles::schedule_menu, "Amortization Schedule Menu",
         {{4, "L - Loan Size (in dollars)", "0.00"}, {8, "T - Time between payments", "1.00 Months"},
          {10, "$ - Additional Principal Amount", "0.00"},
          {11, "# - Additional Principal Frequency", "0.00"}, {13, "F - Amortization File Setup", ""},
          {14, "S - Generate Amortization Schedule", ""}, {15, "V - View Amortization Schedule", ""},
          {17, "D - DOS Shell", ""}, {18, "H - Help", ""}, {19, "Q - Quit This Level", ""}}},
        {&menu_handles::profile_menu, "Profile Menu",
         {{4, "F - Filename to Read From/Write To", "loan.prf"}, {5, "E - Erase Loan Profile", ""},
          {7, "R - Read loan profile", ""}, {8, "W - Write loan profile", ""},
          {9, "V - View loan profile", ""}, {11, "D - DOS Shell", ""}, {12, "H - Help", ""},
          {13, "Q - Quit This Level", ""}}},
        {&menu_handles::about_menu, "About Tallymar Menu",
         {{4, "G - General Information", ""}, {7, "L - Legal Disclaimer - PLEASE READ", ""},
          {10, "S - Shareware Agreement - PLEASE READ", ""}, {13, "C - Contacting The Author", ""},
          {16, "Q - Quit This Level", ""}}},
        {&menu_handles::setup_menu, "Amortization File Setup Menu",
         {{4, "N - Name of Loan", "No Name Assigned"}, {6, "F - Filename for amortization file", "loan.sch"},
          {8, "D - Date of first payment", "Jan 93"}, {10, "L - Lines per Page", "55"},
          {12, "H - Help", ""}, {14, "Q - Quit This Level", ""}}},
    };
    return cases;
}

TEST(catalogue, every_menu_as_drawn)
{
    for (const drawn_menu& m : catalogue_cases()) {
        start_program_state();
        show_menu(menus.*(m.handle));
        std::string title = std::string("Tallymar v2.4c3 () ") + m.name;
        // The title is centred in 80 columns. "Tallymar v2.4c3 () Main Menu" has 28 characters, so
        // it starts in column (80 - 28) / 2 = 26. The parentheses are empty because no profile
        // name has been set yet.
        EXPECT_EQ(cells_text((80 - static_cast<int>(title.size())) / 2, 1, static_cast<int>(title.size())), title);
        for (const drawn_item& item : m.items) {
            std::string text = item.text;
            EXPECT_EQ(cells_text(4, item.row, static_cast<int>(text.size())), text) << m.name;
            std::string value = item.value;
            if (!value.empty()) {
                // Reads one cell more than the value, to prove that column 80 is blank. For
                // "12.00" that is 6 cells, columns 75 to 80.
                EXPECT_EQ(right_end(item.row, value.size() + 1), value + " ") << m.name << " " << text;
            }
        }
    }
}

TEST(catalogue, help_and_quit_aliases)
{
    start_program_state();
    // The ids are copied into the array, so it has to be filled after start_program_state. The
    // about menu is left out because it has no help key and is tried separately below.
    const menu_id with_help[] = {menus.main_menu,          menus.loan_size_menu,
                                 menus.payment_size_menu,  menus.interest_rate_menu,
                                 menus.num_payments_menu,  menus.schedule_menu,
                                 menus.profile_menu,       menus.setup_menu};
    for (menu_id id : with_help) {
        show_menu(id);
        // Extended code 59 is F1. The menu must hand back the item's main key, 'H', and likewise
        // 'Q' for Escape (27), so callers need to handle only the letters.
        memory_push_extended(59);
        EXPECT_EQ(get_menu_selection(id), 'H');
        memory_push_key(27);
        EXPECT_EQ(get_menu_selection(id), 'Q');
    }
    show_menu(menus.about_menu);
    memory_push_extended(59);
    memory_push_key(27);
    // One call takes both keys: F1 is refused with a tone and a message, reading goes on, and
    // Escape then gives 'Q'.
    EXPECT_EQ(get_menu_selection(menus.about_menu), 'Q');
    EXPECT_EQ(memory_tone_count(), 1);
    EXPECT_EQ(message_text(), "Invalid menu selection - Again, please?");
}

TEST(catalogue, values_are_shared_between_menus)
{
    start_program_state();
    // Set after start_program_state, so the figure cannot have been taken over during set-up;
    // show_menu has to fetch it when it draws. Both menus show it in row 4, columns 71 to 80 with
    // the closing blank.
    loan.loan_size = 250000;
    show_menu(menus.payment_size_menu);
    EXPECT_EQ(right_end(4, 10), "250000.00 ");
    show_menu(menus.schedule_menu);
    EXPECT_EQ(right_end(4, 10), "250000.00 ");
}

struct title_case {
    const char* path;
    // Includes the parentheses, which stay even when the path is empty.
    const char* shown;
};

TEST(catalogue, retitle_menus_puts_the_base_name_in_every_title)
{
    // At most 19 characters fit between the parentheses. A longer base name becomes '<' and its
    // last 18 characters, so the 25 letters a to y show as '<' and h to y.
    const title_case cases[] = {
        {"/home/user/loans/house.prf", "(house.prf)"},
        {"", "()"},
        {"car.prf", "(car.prf)"},
        {"/x/abcdefghijklmnopqrstuvwxy", "(<hijklmnopqrstuvwxy)"}, // 25 characters
        {"/x/abcdefghijklmnopqrs", "(abcdefghijklmnopqrs)"},       // 19 fit
    };
    for (const title_case& c : cases) {
        start_program_state();
        // Drawn before the new title is set and not drawn again by the test, so row 1 can only
        // change if retitle_menus updates the screen as well as the stored titles.
        show_menu(menus.profile_menu);
        retitle_menus(c.path);
        std::string expected = std::string("Tallymar v2.4c3 ") + c.shown + " Profile Menu";
        EXPECT_NE(row_text(1).find(expected), std::string::npos) << row_text(1);
        // menus_by_name and menu_name are read with the same index, so their orders must agree.
        for (int i = 0; i < MENU_COUNT; ++i) {
            std::string title = menu_store[menus_by_name[i]].title;
            EXPECT_EQ(title, std::string("Tallymar v2.4c3 ") + c.shown + " " + menu_name(i));
            // 66 is the longest title these cases can give: 16 characters for "Tallymar v2.4c3 ",
            // 21 for a full name in parentheses, a blank, and 28 for "Amortization File Setup
            // Menu".
            EXPECT_LE(title.size(), 66u);
        }
    }
}

} // namespace
