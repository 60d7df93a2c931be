// The payout summary and the loan profile, each in a pop-up over the menu.
#include "screens/result_popups.h"

#include "console/console.h"
#include "core/text/fixed_text.h"
#include "core/text/number_format.h"
#include "core/files/paths.h"
#include "screens/session.h"
#include "toolkit/keyboard.h"
#include "toolkit/popup.h"

namespace {

// " %s%12.2lf  %s%12.2lf" of two labels and figures, cut to the 255 bytes a line of
// con_printf holds.
void put_summary_row(const char* first_label, double first, const char* second_label,
                     double second)
{
    // The largest double takes 312 characters with two decimals, so two such figures, their signs
    // and the short labels still fit in 800 before the cut.
    char line[2 * 400];
    char* p = line;
    *p++ = ' ';
    p = put_fixed(put_text(p, first_label), first, 12);
    p = put_fixed(put_text(put_text(p, "  "), second_label), second, 12);
    *(p - line > 255 ? line + 255 : p) = '\0';
    con_put_text(line);
}

} // namespace

// Returns without waiting for a key, so generate_schedule can go on to commit the file and report
// it on the message line while the figures stay up.
void show_payout_summary(const payout_summary& summary)
{
    open_popup({30, 17, 49, 6}, colors);
    con_goto(1, 3);
    // Both rows use an 11-character and a 10-character label, so the figures line up: 1 + 11 + 12
    // + 2 + 10 + 12 makes 48 of the 49 columns.
    put_summary_row("# Payments:", summary.payments, "Principal:", summary.total_principal);
    con_goto(1, 4);
    put_summary_row("Total Cost:", summary.total_cost(), "Interest: ", summary.total_interest);
    draw_popup_frame(49, 6, colors, "Payout Summary", " ");
    // The pop-up is left on screen, so the full-screen window has to be set again here.
    con_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
}

void show_profile(menu_id menu)
{
    // A local object, so the pop-up lasts through the key wait that ends the function.
    open_popup_window window({-1, -1, 60, 11}, colors, menu);
    con_goto(1, 3);
    con_printf(" %s %12.2f %3s %s %12.2f", "Loan Size: ", loan.loan_size, " ", "Payment Size: ",
               loan.payment_size);
    con_goto(1, 4);
    con_printf(" %s %12.2f %3s %s %12.2f", "# Payments:", loan.num_payments, " ",
               "Interest Rate:", loan.interest_rate);
    con_goto(1, 5);
    // This label has 12 characters where the other rows have 11, so the space before the value is
    // left out to keep the columns level.
    con_printf(" %s%12s %3s %s %12.2f", "Payment Int:", loan.interval.text, " ", "Compounds:    ",
               loan.compounding);
    con_goto(1, 7);
    con_printf(" %s %12.2f %3s %s %12.2f", "Princ. Amt:", loan.extra_amount, " ",
               "Princ. Freq:  ", loan.extra_frequency);
    // Twelve characters of the longest UTF-8 form and the terminator. fit_left does the padding
    // because a printf width counts bytes, not characters.
    char schedule[12 * UTF8_MAX_BYTES + 1];
    fit_left(loan.schedule_file, schedule, 13, ' ', con_encoding());
    con_goto(1, 9);
    con_printf(" %s %12s %3s %s %s", "Start Date:", loan.start_date, " ", "Schedule File:",
               schedule);
    char base[NAME_SIZE];
    path_basename(loan.profile_file, base, sizeof base);
    // Nineteen characters, a name of at most NAME_SIZE - 1, the bracket and the terminator need
    // NAME_SIZE + 20.
    char heading[NAME_SIZE + 24];
    copy_text(heading, "Loan Profile Data (");
    append_text(heading, base);
    append_text(heading, ")");
    draw_popup_frame(62, 11, colors, heading, "<< Press any key to continue >>");
    read_answer_key();
}
