// The profile menu: choosing the profile file, erasing, reading, writing and viewing the loan profile.
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"
#include "screens/profile_file.h"
#include "screens/prompts.h"
#include "screens/result_popups.h"
#include "toolkit/status_line.h"

static void enter_profile_name(const menu_screen& s)
{
    enter_name(parameter_prompts[PROMPT_FILE_NAME], "Not a valid filename", loan.profile_file,
               sizeof loan.profile_file, *s.id, 'F');
}

static void erase_profile(const menu_screen& s)
{
    reset_loan_profile(loan);
    put_menu_item_data(*s.id, 'F', KIND_TEXT, loan.profile_file);
    retitle_menus("");
    show_message("Loan profile reset to default values");
}

static void read_profile(const menu_screen&)
{
    if (load_profile_file(loan.profile_file))
        retitle_menus(loan.profile_file);
}

static void write_profile(const menu_screen&)
{
    save_profile_file(loan.profile_file);
    retitle_menus(loan.profile_file);
}

static void view_profile(const menu_screen& s) { show_profile(*s.id); }

static constexpr menu_command commands[] = {
    value_command('F', "Filename to Read From/Write To", KIND_TEXT, loan.profile_file,
                  enter_profile_name),
    command('E', "Erase Loan Profile", erase_profile),
    spacer(),
    command('R', "Read loan profile", read_profile),
    command('W', "Write loan profile", write_profile),
    command('V', "View loan profile", view_profile),
    spacer(),
    loan_item('D', "DOS Shell"),
    command('H', "Help", show_menu_help),
    loan_item('Q', "Quit This Level"),
};

const menu_screen profile_screen = {
    "Profile Menu", commands, &menus.profile_menu, profile_help_page,
    loan_commands, false, command_not_implemented, nullptr,
};

void run_profile_menu() { run_menu(profile_screen); }
