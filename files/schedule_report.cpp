// The schedule file's page state, its page header and the payout summary.
#include "files/schedule_report.h"

#include <cstring>

#include "console/console.h"
#include "files/schedule_writer.h"
#include "loan/loan_profile.h"
#include "shell/app_state.h"
#include "shell/colors.h"
#include "shell/menu_catalogue.h"
#include "toolkit/popup.h"
#include "toolkit/text_helpers.h"

// Lays out the parts of the schedule file that frame the payment rows: the header of each page and
// the closing payout summary. prepare_report_page fills the shared schedule_page from the loan
// record before a run, the amortization engine then counts lines in it and asks for a new header
// when a page is full, and the summary reads the final count to decide whether it still fits. Text
// goes through the schedule writer's reserve and commit pair, while the summary is also drawn on
// the screen as a pop-up.
report_page schedule_page;

// Counts two blank lines, a rule, the title, a rule, a blank line and two lines of figures. It
// must match what write_payout_summary puts out.
static const int16_t summary_lines = 8;
static const char page_feed = '\x0c';
static const char summary_rule[] = "--------------";

void prepare_report_page()
{
    // The texts are pointers into the loan record, not copies, so the record must stay in place
    // and unchanged while the page is in use. The amounts below are copied.
    schedule_page.title = loan.loan_name;
    schedule_page.version = version_text;
    schedule_page.lines_per_page = loan.lines_per_page;
    schedule_page.page_number = 1;
    // Only a starting value: the first header sets the count to the lines it has used.
    schedule_page.line_count = 0;
    schedule_page.loan_size = loan.loan_size;
    schedule_page.payment_size = loan.payment_size;
    schedule_page.interest_rate = loan.interest_rate;
    schedule_page.compounding = loan.compounding;
    schedule_page.interval_text = loan.interval.text;
    schedule_page.start_date_text = loan.start_date;
}

// A text of the loan record, never read past its field.
static char* put_field(char* p, const char* text, std::size_t size)
{
    std::size_t n = field_length(text, size);
    std::memcpy(p, text, n);
    return p + n;
}

// "%12s %10.2lf %s %10.2lf  %s %s\n": two values and one text of the header.
static char* put_values_line(char* p, const char* first_label, double first,
                             const char* second_label, double second, const char* text_label,
                             const char* text, std::size_t text_size)
{
    p = put_padded(p, first_label, 12);
    *p++ = ' ';
    p = put_fixed(p, first, 10);
    *p++ = ' ';
    p = put_text(p, second_label);
    *p++ = ' ';
    p = put_fixed(p, second, 10);
    p = put_text(p, "  ");
    p = put_text(p, text_label);
    *p++ = ' ';
    p = put_field(p, text, text_size);
    return put_line_end(p);
}

// Writes one whole header in a single reservation and leaves page ready for its first row. The
// flag is 0 for the first page, so the file does not begin with a form feed, and 1 for later ones.
void write_page_header(std::FILE* file, int16_t page_feed_flag, report_page& page)
{
    char* p = schedule_reserve(file);
    if (page_feed_flag)
        *p++ = page_feed;
    // Right-aligned in 75 columns and followed by a space, so the number starts in column 77.
    p = put_padded(p, "Page", 75);
    *p++ = ' ';
    p = put_int(p, page.page_number, 0);
    p = put_line_end(p);
    // The page number never passes what 16 bits hold; later pages repeat the last one.
    if (page.page_number < INT16_MAX)
        ++page.page_number;
    int title_length = static_cast<int>(field_length(page.title, NAME_SIZE));
    // Centres the title on 80 columns: 16 characters get 32 spaces in front. A title wider than 80
    // gives a negative count, for which put_repeated writes nothing, and starts at the left edge.
    p = put_repeated(p, ' ', (80 - title_length) / 2);
    p = put_field(p, page.title, NAME_SIZE);
    p = put_line_end(p);
    p = put_padded(p, " ", 21);
    *p++ = ' ';
    p = put_text(p, page.version);
    p = put_text(p, "Amortization Schedule");
    p = put_line_end(put_line_end(p));
    p = put_values_line(p, " L =", page.loan_size, " P =", page.payment_size, "Pay Interval =",
                        page.interval_text, NAME_SIZE);
    p = put_values_line(p, " I =", page.interest_rate, " C =", page.compounding, "Start Date =",
                        page.start_date_text, DATE_TEXT_SIZE);
    p = put_line_end(p);
    p = put_line_end(put_repeated(p, '-', 79));
    p = put_text(p, " Pay#   Date     Payment    Princpl   Interest    ");
    *p++ = ' ';
    p = put_text(p, "PrPaid    IntPaid    Balance");
    *p++ = ' ';
    p = put_line_end(p);
    p = put_line_end(put_repeated(p, '-', 79));
    p = put_line_end(p);
    schedule_commit(p);
    // The lines written above, blank ones included. With 55 lines per page this leaves 44 for rows
    // and year separators, so a line added to the header must be added here too.
    page.line_count = 11;
}

// "%s%12.2lf   %s%12.2lf\n": one line of the summary's figures.
static char* put_summary_line(char* p, const char* first_label, double first,
                              const char* second_label, double second)
{
    p = put_text(p, first_label);
    p = put_fixed(p, first, 12);
    p = put_text(p, "   ");
    p = put_text(p, second_label);
    p = put_fixed(p, second, 12);
    return put_line_end(p);
}

// Writes the summary to the file and then shows the same four figures on the screen. The payment
// count is a double and prints with two decimals like the amounts, as in 360.00.
void write_payout_summary(double num_payments, double total_interest, double total_principal,
                          report_page& page, std::FILE* file)
{
    double total_cost = total_principal + total_interest;
    char* p = schedule_reserve(file);
    if (page.line_count + summary_lines > page.lines_per_page)
        *p++ = page_feed;
    p = put_line_end(put_line_end(p));
    p = put_line_end(put_text(p, summary_rule));
    p = put_line_end(put_text(p, "Payout Summary"));
    p = put_line_end(put_line_end(put_text(p, summary_rule)));
    p = put_summary_line(p, "# Payments:", num_payments, "Total Principal:", total_principal);
    p = put_summary_line(p, "Total Cost:", total_cost, "Total Interest: ", total_interest);
    schedule_commit(p);
    // Empties the buffer into the stream before the caller finishes the file; otherwise the
    // summary would still be held in memory at that point.
    schedule_flush();

    open_popup(screen_width, screen_height, 30, 17, 49, 6, colors.popup_fg, colors.popup_bg);
    con_goto(1, 3);
    con_printf(" %s%12.2lf  %s%12.2lf", "# Payments:", num_payments, "Principal:", total_principal);
    con_goto(1, 4);
    con_printf(" %s%12.2lf  %s%12.2lf", "Total Cost:", total_cost, "Interest: ", total_interest);
    // The frame's width and height repeat those given to open_popup and have to change with them.
    draw_popup_frame(49, 6, colors.menu_outline_fg, colors.menu_outline_bg, "Payout Summary", " ");
    // Sets the window to the whole screen again, so that later drawing is not confined to the
    // pop-up.
    con_set_window(1, 1, screen_width, screen_height);
}
