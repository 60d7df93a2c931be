// The amortization schedule menu, which writes the schedule file, and its file setup menu.
#include "files/schedule_report.h"

#include "files/calendar.h"
#include "files/calendar_entry.h"
#include "files/outside_programs.h"
#include "loan/amortization.h"
#include "loan/loan_keys.h"
#include "loan/loan_profile.h"
#include "loan/number_entry.h"
#include "loan/solvers.h"
#include "loan/validation.h"
#include "shell/app_state.h"
#include "shell/help_pages.h"
#include "shell/menu_catalogue.h"
#include "toolkit/file_helpers.h"
#include "toolkit/keyboard.h"
#include "toolkit/status_line.h"
#include "toolkit/text_helpers.h"

// Turns the loan record into a schedule file and lets the user edit what goes into it. The
// schedule menu passes each key through edit_loan_param first and acts on the ones that come back,
// while the setup menu changes the names, start date and page length. Generation has a fixed
// order: validate, make a trial run without a file, open the file, fill the page state, write the
// rows, then write the summary. Both menus work directly on the shared loan record, so an edit
// counts from the next run on.
static const double default_lines_per_page = 55;
// The page header takes 11 lines, so a page of 20 still has nine lines for rows. The message in
// enter_lines_per_page spells out both limits and has to change with them.
static const double fewest_lines_per_page = 20;
static const double most_lines_per_page = 120;

// Writes the schedule file for the loan record and shows its payout summary;
// false when nothing was written.
static bool generate_schedule(double& total_interest)
{
    const pay_interval& interval = loan.interval;
    int16_t code = validate_loan(loan.loan_size, loan.payment_size, loan.interest_rate,
                                 loan.compounding, 2.0, loan.extra_amount, loan.extra_frequency,
                                 interval);
    if (code != LOAN_VALID) {
        show_message(validation_messages[code]);
        return false;
    }
    double rate = rate_per_payment(loan.interest_rate, loan.compounding, interval.payments_per_year);
    // A loan the run could not finish is refused before any file is touched.
    const char* refusal = amortization_refusal(loan.loan_size, loan.payment_size, rate, interval,
                                               loan.extra_amount, loan.extra_frequency);
    if (refusal) {
        show_message(refusal);
        return false;
    }
    output_file out;
    if (!open_for_write_confirmed(loan.schedule_file, "w", &out)) {
        show_file_message("Cannot open", loan.schedule_file);
        return false;
    }
    // Stored only after the checks and the open have succeeded, so a refused run leaves the record
    // as it was.
    loan.rate_per_payment = rate;
    calendar_cursor cursor = {};
    cursor.month = loan.start_month;
    cursor.year = loan.start_year;
    // Has to come before the run, which writes the first page header from schedule_page at once.
    prepare_report_page();
    // The number of payments made replaces whatever the user had entered in num_payments. The
    // trial run used the same amounts and rate, so this run closes the loan too.
    loan.num_payments = run_schedule_with_extra(loan.loan_size, loan.payment_size, rate, interval,
                                                loan.extra_amount, loan.extra_frequency, cursor,
                                                schedule_page, total_interest, out.stream);
    // Depends on the run before it for the payment count, the interest total and the line count
    // that decides on a page break.
    write_payout_summary(loan.num_payments, total_interest, loan.loan_size, schedule_page,
                         out.stream);
    // The old file is replaced only when every byte of the new one reached the disk.
    if (finish_output_file(&out))
        show_file_message("Amortization schedule written to", loan.schedule_file);
    else
        show_file_message("Error writing", loan.schedule_file);
    // True even after a failed finish: the summary pop-up is on the screen by now, and the menu
    // has to know that it must redraw.
    return true;
}

void run_schedule_menu()
{
    menu_id menu = menus.schedule_menu;
    show_menu(menu);
    int16_t quit = 0;
    bool summary_shown = false;
    double total_interest = 0;
    while (!quit) {
        // The shared keys are handled inside this call, including Q, which sets quit. D is taken
        // there for the shell, so the start date is reached through the setup menu instead.
        char key = edit_loan_param(static_cast<char>(get_menu_selection(menu)), menu, quit);
        switch (key) {
        case KEY_HANDLED:
            // The summary pop-up stays until the next handled command.
            if (summary_shown && !quit) {
                // Skipped when quitting, since the menu is about to be left anyway.
                show_menu(menu);
                summary_shown = false;
            }
            break;
        case 'F':
            run_setup_menu();
            show_menu(menu);
            break;
        case 'H':
            show_help(schedule_help_page, menu);
            break;
        case 'S':
            // A refused run returns false and leaves summary_shown alone, so a pop-up from an
            // earlier run is still remembered.
            if (generate_schedule(total_interest))
                summary_shown = true;
            break;
        case 'V':
            view_file(loan.schedule_file, menu);
            break;
        default:
            show_message(command_not_implemented);
            break;
        }
    }
}

// Reads a name after prompt into field; an empty reply shows refused and keeps the old one.
static void enter_name(const char* prompt, const char* refused, char* field, std::size_t size,
                       key_code item)
{
    char reply[REPLY_SIZE];
    show_message(prompt);
    int16_t length = read_response(reply);
    clear_message_line();
    if (length == 0) {
        show_message(refused);
        return;
    }
    // The caller passes sizeof the record's own array as size, which works only while field is an
    // array member there and not a pointer.
    copy_text(field, size, reply);
    put_menu_item_data(menus.setup_menu, item, KIND_TEXT, field);
}

static void enter_lines_per_page()
{
    double lines = enter_number("Enter number of lines per page", default_lines_per_page);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(lines >= fewest_lines_per_page && lines <= most_lines_per_page)) {
        show_message("Lines per page must be between 20 and 120");
        return;
    }
    // The fraction is cut off, so 60.7 becomes 60. The range check above keeps the value well
    // inside 16 bits.
    loan.lines_per_page = static_cast<int16_t>(lines);
}

void run_setup_menu()
{
    menu_id menu = menus.setup_menu;
    show_menu(menu);
    for (;;) {
        switch (get_menu_selection(menu)) {
        case 'N':
            enter_name("Enter loan name", "Not a name", loan.loan_name, sizeof loan.loan_name,
                       'N');
            break;
        case 'F':
            enter_name(parameter_prompts[PROMPT_FILE_NAME], "Not a valid filename",
                       loan.schedule_file, sizeof loan.schedule_file, 'F');
            break;
        case 'D':
            // Month, year and display text are handed over together because the calendar run uses
            // the numbers and the page header prints the text.
            enter_start_date(loan.start_month, loan.start_year, loan.start_date, menu);
            break;
        case 'L':
            enter_lines_per_page();
            break;
        case 'H':
            // Shown as it is even in rude help mode.
            show_page(setup_help_page, menu);
            break;
        case 'Q':
            return;
        default:
            show_message(command_not_implemented);
            break;
        }
    }
}
