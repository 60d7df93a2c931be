// The nine menus, built once at start from one table each.
#include "shell/menu_catalogue.h"

#include "loan/loan_profile.h"
#include "shell/colors.h"
#include "toolkit/keyboard.h"
#include "toolkit/file_helpers.h"
#include "toolkit/text_helpers.h"

// Describes the menus as static tables and turns them into live ones. build_menus walks the
// catalogue, creates each menu, stores its id in both menus and menus_by_name, and adds its items
// and extra keys. Rows that show a value carry a pointer into the shared loan. retitle_menus later
// goes through menus_by_name to put a profile's name in each title, so it needs build_menus to
// have run.
const char version_text[] = "Tallymar v2.4c3 ";

// Indexed in step with catalogue: entry 1 here names the menu built from catalogue row 1,
// loan_size_items. Reordering one table without the other would put titles on the wrong menus.
const char* const menu_names[MENU_COUNT] = {
    "Main Menu",          "Loan Size Menu",      "Payment Size Menu",
    "Interest Rate Menu", "Num Payments Menu",   "Amortization Schedule Menu",
    "Profile Menu",       "About Tallymar Menu", "Amortization File Setup Menu"};

menu_handles menus;
menu_id menus_by_name[MENU_COUNT];

// One row of a menu. The void pointer drops the value's type, so kind must match the field it
// points to; the compiler cannot check that.
struct catalogue_item {
    char key; // 0 for a spacer
    // An empty label is still a row; only a null one ends the table.
    const char* label;
    int16_t kind;
    // Null when the row is a plain command with nothing to show.
    const void* value;
};

// Both macros have key 0, so the label tells them apart: the loop in build_menus passes over "" as
// a normal row and stops at nullptr. A table without END_OF_MENU would be read past its end.
#define SPACER {0, "", KIND_NONE, nullptr}
#define END_OF_MENU {0, nullptr, KIND_NONE, nullptr}

static const catalogue_item main_items[] = {
    {'L', "Compute Loan Size", KIND_NONE, nullptr},
    {'P', "Compute Payment Size", KIND_NONE, nullptr},
    {'I', "Compute Interest Rate", KIND_NONE, nullptr},
    {'N', "Compute Number of Payments", KIND_NONE, nullptr},
    {'S', "Compute Amortization Schedule", KIND_NONE, nullptr},
    SPACER,
    {'F', "Read/Write Loan Profile File", KIND_NONE, nullptr},
    SPACER,
    {'A', "About Tallymar", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit Tallymar", KIND_NONE, nullptr},
    END_OF_MENU,
};

// Lists the values the solution depends on and leaves out the loan size itself. The next three
// tables follow the same pattern, each without the value it solves for.
static const catalogue_item loan_size_items[] = {
    {'P', "Payment Size (in dollars)", KIND_DOUBLE, &loan.payment_size},
    {'I', "Interest Rate (%)", KIND_DOUBLE, &loan.interest_rate},
    {'C', "Compounding Periods Per Year", KIND_DOUBLE, &loan.compounding},
    {'N', "Number of Payments", KIND_DOUBLE, &loan.num_payments},
    {'T', "Time between payments", KIND_TEXT, loan.interval.text},
    SPACER,
    {'S', "Solve for Loan Size", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

static const catalogue_item payment_size_items[] = {
    {'L', "Loan Size (in dollars)", KIND_DOUBLE, &loan.loan_size},
    {'I', "Interest Rate (%)", KIND_DOUBLE, &loan.interest_rate},
    {'C', "Compounding Periods Per Year", KIND_DOUBLE, &loan.compounding},
    {'N', "Number of Payments", KIND_DOUBLE, &loan.num_payments},
    {'T', "Time between payments", KIND_TEXT, loan.interval.text},
    SPACER,
    {'S', "Solve for Payment Size", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

static const catalogue_item interest_rate_items[] = {
    {'L', "Loan Size (in dollars)", KIND_DOUBLE, &loan.loan_size},
    {'P', "Payment Size (in dollars)", KIND_DOUBLE, &loan.payment_size},
    {'C', "Compounding Periods Per Year", KIND_DOUBLE, &loan.compounding},
    {'N', "Number of Payments", KIND_DOUBLE, &loan.num_payments},
    {'T', "Time Between Payments", KIND_TEXT, loan.interval.text},
    SPACER,
    {'S', "Solve for Interest Rate", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

// Besides the usual loan values this one offers the additional principal rows, $ and #.
static const catalogue_item num_payments_items[] = {
    {'L', "Loan Size (in dollars)", KIND_DOUBLE, &loan.loan_size},
    {'P', "Payment Size (in dollars)", KIND_DOUBLE, &loan.payment_size},
    {'I', "Interest Rate (%)", KIND_DOUBLE, &loan.interest_rate},
    {'C', "Compounding Periods Per Year", KIND_DOUBLE, &loan.compounding},
    {'T', "Time between payments", KIND_TEXT, loan.interval.text},
    SPACER,
    {'$', "Additional Principal Amount", KIND_DOUBLE, &loan.extra_amount},
    {'#', "Additional Principal Frequency", KIND_DOUBLE, &loan.extra_frequency},
    SPACER,
    {'S', "Solve for Num Payments", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

// Has the same loan rows as the number of payments menu, again with no row for that number,
// followed by the file commands.
static const catalogue_item schedule_items[] = {
    {'L', "Loan Size (in dollars)", KIND_DOUBLE, &loan.loan_size},
    {'P', "Payment Size (in dollars)", KIND_DOUBLE, &loan.payment_size},
    {'I', "Interest Rate (%)", KIND_DOUBLE, &loan.interest_rate},
    {'C', "Compounding Periods Per Year", KIND_DOUBLE, &loan.compounding},
    {'T', "Time between payments", KIND_TEXT, loan.interval.text},
    SPACER,
    {'$', "Additional Principal Amount", KIND_DOUBLE, &loan.extra_amount},
    {'#', "Additional Principal Frequency", KIND_DOUBLE, &loan.extra_frequency},
    SPACER,
    {'F', "Amortization File Setup", KIND_NONE, nullptr},
    {'S', "Generate Amortization Schedule", KIND_NONE, nullptr},
    {'V', "View Amortization Schedule", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

static const catalogue_item profile_items[] = {
    {'F', "Filename to Read From/Write To", KIND_TEXT, loan.profile_file},
    {'E', "Erase Loan Profile", KIND_NONE, nullptr},
    SPACER,
    {'R', "Read loan profile", KIND_NONE, nullptr},
    {'W', "Write loan profile", KIND_NONE, nullptr},
    {'V', "View loan profile", KIND_NONE, nullptr},
    SPACER,
    {'D', "DOS Shell", KIND_NONE, nullptr},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

// The one table without an H row, so build_menus gives this menu no F1 key.
static const catalogue_item about_items[] = {
    {'G', "General Information", KIND_NONE, nullptr},
    {'L', "Legal Disclaimer - PLEASE READ", KIND_NONE, nullptr},
    {'S', "Shareware Agreement - PLEASE READ", KIND_NONE, nullptr},
    {'C', "Contacting The Author", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

// Lines per Page is the only row of KIND_INT16; the other values in these tables are KIND_DOUBLE
// or KIND_TEXT.
static const catalogue_item setup_items[] = {
    {'N', "Name of Loan", KIND_TEXT, loan.loan_name},
    {'F', "Filename for amortization file", KIND_TEXT, loan.schedule_file},
    {'D', "Date of first payment", KIND_TEXT, loan.start_date},
    {'L', "Lines per Page", KIND_INT16, &loan.lines_per_page},
    {'H', "Help", KIND_NONE, nullptr},
    {'Q', "Quit This Level", KIND_NONE, nullptr},
    END_OF_MENU,
};

// The catalogue in creation order: each menu's name index, slot and items.
struct catalogue_menu {
    // Points at the member of menus that build_menus fills with the new id.
    menu_id* handle;
    const catalogue_item* items;
};

// A row's position is also its index into menu_names and menus_by_name. An extra row would not
// compile, but a missing one would leave null pointers that build_menus then follows.
static const catalogue_menu catalogue[MENU_COUNT] = {
    {&menus.main_menu, main_items},
    {&menus.loan_size_menu, loan_size_items},
    {&menus.payment_size_menu, payment_size_items},
    {&menus.interest_rate_menu, interest_rate_items},
    {&menus.num_payments_menu, num_payments_items},
    {&menus.schedule_menu, schedule_items},
    {&menus.profile_menu, profile_items},
    {&menus.about_menu, about_items},
    {&menus.setup_menu, setup_items},
};

// version_text, "(", the profile's base name, ") " and the menu's name.
static void make_title(char* title, std::size_t size, const char* base, int index)
{
    // The version text brings its own trailing space. With base HOUSE.LN and index 1 the result is
    // "Tallymar v2.4c3 (HOUSE.LN) Loan Size Menu"; an empty base leaves "()".
    copy_text(title, size, version_text);
    append_text(title, size, "(");
    append_text(title, size, base);
    append_text(title, size, ") ");
    append_text(title, size, menu_names[index]);
}

// Expects colors to be final, since they are passed on at creation.
void build_menus()
{
    char title[TITLE_SIZE];
    for (int i = 0; i < MENU_COUNT; ++i) {
        make_title(title, sizeof title, "", i);
        menu_id id = create_menu(4, title, 0, colors.border_color, colors.menu_outline_fg,
                                 colors.menu_outline_bg, colors.menu_item_fg, colors.menu_item_bg);
        *catalogue[i].handle = id;
        // The same id is kept twice: by member for code that wants a certain menu, by index for
        // the loop in retitle_menus.
        menus_by_name[i] = id;
        bool has_help = false;
        for (const catalogue_item* item = catalogue[i].items; item->label; ++item) {
            add_menu_item(id, static_cast<key_code>(item->key), item->label, item->kind,
                          item->value);
            has_help = has_help || item->key == 'H';
        }
        // F1 is tied to the H item, so it is added only after the loop has seen one.
        if (has_help)
            add_item_key(id, 'H', KEY_F1_CODE);
        // Needs no such test, because each of the nine tables has a Q row.
        add_item_key(id, 'Q', KEY_ESC_CODE);
    }
}

// At 19 the longest title is 66 characters: 16 of version text, 1 for the bracket, 19 of name, 2
// for ") " and 28 for "Amortization File Setup Menu".
enum : int { BASE_NAME_SHOWN = 19 };

void retitle_menus(const char* profile_path)
{
    char base[LONG_PATH_SIZE];
    path_basename(profile_path, base, sizeof base);
    // A longer base name shows its end behind '<', so every title fits its field.
    char shown[BASE_NAME_SHOWN + 1];
    // A name of exactly 19 characters is still copied whole, as it and its terminator fill the 20
    // bytes of shown.
    if (field_length(base, sizeof base) > BASE_NAME_SHOWN)
        fit_left(base, shown, BASE_NAME_SHOWN + 1, ' ');
    else
        copy_text(shown, base);
    char title[TITLE_SIZE];
    for (int i = 0; i < MENU_COUNT; ++i) {
        make_title(title, sizeof title, shown, i);
        set_menu_title(menus_by_name[i], title);
    }
}
