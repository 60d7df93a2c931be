// The amortization file setup menu: the loan's name, the schedule file, the
// first payment's date and the lines per page.
#include "core/loan/replies.h"
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/menus.h"
#include "screens/prompts.h"
#include "screens/session.h"
#include "toolkit/status_line.h"

namespace {

// Stands in for a refused reply, so typing no number passes 55 on to the check instead of ending
// the command.
constexpr double default_lines_per_page = 55;

void enter_loan_name(const menu_screen& s, const menu_command& row)
{
    enter_name(row, "Not a name", *s.id);
}

// Only an empty reply is refused here; whether the file can be opened shows when generate_schedule
// opens it.
void enter_schedule_file(const menu_screen& s, const menu_command& row)
{
    enter_name(row, "Not a valid filename", *s.id);
}

// Month, year and text are passed together because one reply sets all three.
void enter_first_date(const menu_screen& s, const menu_command& row)
{
    enter_start_date(loan.start_month, loan.start_year, loan.start_date, *s.id, row.key);
}

void enter_lines_per_page(const menu_screen&, const menu_command& row)
{
    double lines = enter_number(row.prompt, default_lines_per_page);
    // enter_number has already reported a reply it refused; this second check is for a number that
    // parsed but cannot serve as a line count.
    reply_problem problem = check_lines_per_page(lines, loan.lines_per_page);
    if (problem != reply_problem::none)
        show_message(reply_text(problem));
}

// Shown as it is even in rude help mode.
void setup_help(const menu_screen& s, const menu_command&) { show_page(s.help, *s.id); }

// The rows point at the fields of the global loan, and enter_name writes through row.value, so a
// row's field decides what its command changes.
constexpr menu_command commands[] = {
    value_command('N', "Name of Loan", loan.loan_name, "Enter loan name", enter_loan_name),
    value_command('F', "Filename for amortization file", loan.schedule_file, file_name_prompt,
                  enter_schedule_file),
    value_command('D', "Date of first payment", loan.start_date, nullptr, enter_first_date),
    value_command('L', "Lines per Page", &loan.lines_per_page, "Enter number of lines per page",
                  enter_lines_per_page),
    command('H', "Help", setup_help),
    leave_command('Q', "Quit This Level"),
};

} // namespace

// The empty braces stand where the loan menus pass loan_commands; L means lines per page here, not
// loan size.
const menu_screen setup_screen = {
    "Amortization File Setup Menu", commands, &menus.setup_menu, setup_help_page,
    {}, false, command_not_implemented, nullptr,
};

// The caller's menu is not redrawn here; file_setup in the schedule menu does that after the
// return.
void run_setup_menu() { run_menu(setup_screen); }
