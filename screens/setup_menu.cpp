// The amortization file setup menu: the loan's name, the schedule file, the
// first payment's date and the lines per page.
#include "core/replies.h"
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/menus.h"
#include "screens/prompts.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

static const double default_lines_per_page = 55;

static void enter_loan_name(const menu_screen& s)
{
    enter_name("Enter loan name", "Not a name", loan.loan_name, sizeof loan.loan_name, *s.id, 'N');
}

static void enter_schedule_file(const menu_screen& s)
{
    enter_name(parameter_prompts[PROMPT_FILE_NAME], "Not a valid filename", loan.schedule_file,
               sizeof loan.schedule_file, *s.id, 'F');
}

static void enter_first_date(const menu_screen& s)
{
    enter_start_date(loan.start_month, loan.start_year, loan.start_date, *s.id);
}

static void enter_lines_per_page(const menu_screen&)
{
    double lines = enter_number("Enter number of lines per page", default_lines_per_page);
    reply_problem problem = check_lines_per_page(lines, loan.lines_per_page);
    if (problem != reply_problem::none)
        show_message(reply_text(problem));
}

// Shown as it is even in rude help mode.
static void setup_help(const menu_screen& s) { show_page(s.help, *s.id); }

static constexpr menu_command commands[] = {
    value_command('N', "Name of Loan", KIND_TEXT, loan.loan_name, enter_loan_name),
    value_command('F', "Filename for amortization file", KIND_TEXT, loan.schedule_file,
                  enter_schedule_file),
    value_command('D', "Date of first payment", KIND_TEXT, loan.start_date, enter_first_date),
    value_command('L', "Lines per Page", KIND_INT16, &loan.lines_per_page, enter_lines_per_page),
    command('H', "Help", setup_help),
    leave_command('Q', "Quit This Level"),
};

const menu_screen setup_screen = {
    "Amortization File Setup Menu", commands, &menus.setup_menu, setup_help_page,
    {}, false, command_not_implemented, nullptr,
};

void run_setup_menu() { run_menu(setup_screen); }
