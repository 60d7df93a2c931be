// The profile menu: choosing the profile file, erasing, reading, writing and viewing the loan profile.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"
#include "screens/profile_file.h"
#include "screens/prompts.h"
#include "screens/result_popups.h"
#include "toolkit/status_line.h"

namespace {

// The row of the profile file's name, which erasing the profile draws again.
constexpr key_code profile_file_key = 'F';

// Manages the loan record as a whole instead of field by field. The file name typed under F is
// stored in the record itself, and reading, writing and the menu titles all take it from there.
// Erasing resets that same record, so the name shown and the titles have to be brought up to date
// with it.
void enter_profile_name(const menu_screen& s, const menu_command& row)
{
    enter_name(row, "Not a valid filename", *s.id);
}

void erase_profile(const menu_screen& s, const menu_command&)
{
    reset_loan_profile(loan);
    // This must follow the reset, because it draws whatever name the record holds at that moment.
    put_menu_item_data(*s.id, profile_file_key, loan.profile_file);
    retitle_menus("");
    show_message("Loan profile reset to default values");
}

void read_profile(const menu_screen&, const menu_command&)
{
    // The titles change only after a successful read, so a failed one leaves them as they were.
    if (load_profile_file(loan.profile_file))
        retitle_menus(loan.profile_file);
}

void write_profile(const menu_screen&, const menu_command&)
{
    save_profile_file(loan.profile_file);
    retitle_menus(loan.profile_file);
}

void view_profile(const menu_screen& s, const menu_command&) { show_profile(*s.id); }

constexpr menu_command profile_rows[] = {
    value_command(profile_file_key, "Filename to Read From/Write To", loan.profile_file,
                  file_name_prompt, enter_profile_name),
    command('E', "Erase Loan Profile", erase_profile),
    spacer(),
    command('R', "Read loan profile", read_profile),
    command('W', "Write loan profile", write_profile),
    command('V', "View loan profile", view_profile),
};

// The table is joined at compile time, with the closing rows taken from loan_commands.h so that
// they match the other menus that use them.
constexpr auto commands = join_rows(profile_rows, closing_rows);

} // namespace

const menu_screen profile_screen = {
    "Profile Menu", commands, &menus.profile_menu, profile_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_profile_menu() { run_menu(profile_screen); }
