// The amortization schedule menu: the loan's values, the file setup, and the
// schedule file written, shown with its payout summary and viewed.
#include <cstdio>

#include "core/files/atomic_file.h"
#include "core/formats/schedule_text.h"
#include "core/loan/loan_schedule.h"
#include "screens/catalogue.h"
#include "screens/help_pages.h"
#include "screens/loan_commands.h"
#include "screens/menus.h"
#include "screens/outside_programs.h"
#include "screens/overwrite_question.h"
#include "screens/result_popups.h"
#include "toolkit/status_line.h"

namespace {

// The payout summary stays over the menu until the next parameter command.
bool summary_shown;

// The run goes straight into a temporary file: the same run that finds whether
// the loan can end writes the rows, and a refused loan leaves only the
// temporary file behind, which is dropped. The question about an existing file
// comes after the refusals, so a loan that cannot be run never asks it.
bool generate_schedule()
{
    double rate = 0;
    loan_problem problem = check_loan_schedule(loan, rate);
    if (problem != loan_problem::none) {
        show_message(problem_text(problem));
        return false;
    }
    atomic_file out;
    bool opened = out.open(loan.schedule_file);
    schedule_text text{first_report_page(loan), out.stream()};
    schedule_sink sink = text_sink(text);
    schedule_result run = run_loan_schedule(loan, rate, opened ? &sink : nullptr);
    if (run.problem != loan_problem::none) {
        show_message(problem_text(run.problem));
        return false;
    }
    payout_summary summary{run.payments, run.total_interest, loan.loan_size};
    if (opened)
        write_payout_summary(text, summary);
    if (!may_replace(loan.schedule_file) || !opened) {
        show_file_message("Cannot open", loan.schedule_file);
        return false;
    }
    keep_schedule_result(loan, rate, run);
    show_payout_summary(summary);
    // The old file is replaced only when every byte of the new one reached the disk.
    if (out.commit())
        show_file_message("Amortization schedule written to", loan.schedule_file);
    else
        show_file_message("Error writing", loan.schedule_file);
    return true;
}

void generate(const menu_screen&, const menu_command&)
{
    if (generate_schedule())
        summary_shown = true;
}

void file_setup(const menu_screen& s, const menu_command&)
{
    run_setup_menu();
    show_menu(*s.id);
}

void view(const menu_screen& s, const menu_command&) { view_file(loan.schedule_file, *s.id); }

void drop_summary(const menu_screen& s)
{
    if (summary_shown) {
        show_menu(*s.id);
        summary_shown = false;
    }
}

constexpr menu_command file_rows[] = {
    command('F', "Amortization File Setup", file_setup),
    command('S', "Generate Amortization Schedule", generate),
    command('V', "View Amortization Schedule", view),
};

constexpr auto commands = join_rows(loan_and_extra_rows, file_rows, closing_rows);

} // namespace

const menu_screen schedule_screen = {
    "Amortization Schedule Menu", commands, &menus.schedule_menu, schedule_help_page,
    loan_commands, false, command_not_implemented, drop_summary,
};

void run_schedule_menu()
{
    summary_shown = false;
    run_menu(schedule_screen);
}
