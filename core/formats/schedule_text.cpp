// The schedule file's text: the text's own buffer, the page header, the rows and the payout summary.
#include "core/formats/schedule_text.h"

#include <cstring>
#include <initializer_list>

#include "core/text/fixed_text.h"
#include "core/text/number_format.h"
#include "core/text/version.h"

namespace {

constexpr int16_t summary_lines = 8;
constexpr char page_feed_char = '\x0c';
constexpr char summary_rule[] = "--------------";
constexpr char dashes[] = "  --------";

// The buffered bytes written out to the text's stream.
void flush(schedule_text& text)
{
    if (text.used != 0 && text.file)
        std::fwrite(text.buffer, 1, text.used, text.file);
    text.used = 0;
}

// A place in the buffer with room for one more line of file.
char* reserve(schedule_text& text)
{
    if (text.used > text.flush_at)
        flush(text);
    return text.buffer + text.used;
}

void commit(schedule_text& text, char* end)
{
    text.used = static_cast<std::size_t>(end - text.buffer);
}

// A text of the loan record, never read past its field.
char* put_field(char* p, const char* text, std::size_t size)
{
    std::size_t n = field_length(text, size);
    std::memcpy(p, text, n);
    return p + n;
}

// "%12s %10.2lf %s %10.2lf  %s %s\n": two values and one text of the header.
char* put_values_line(char* p, const char* first_label, double first, const char* second_label,
                      double second, const char* text_label, const char* text,
                      std::size_t text_size)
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

// "%s%12.2lf   %s%12.2lf\n": one line of the summary's figures.
char* put_summary_line(char* p, const char* first_label, double first, const char* second_label,
                       double second)
{
    p = put_text(p, first_label);
    p = put_fixed(p, first, 12);
    p = put_text(p, "   ");
    p = put_text(p, second_label);
    p = put_fixed(p, second, 12);
    return put_line_end(p);
}

int16_t next_line(int16_t count) { return count < INT16_MAX ? static_cast<int16_t>(count + 1) : count; }

// A row's date: always six characters.
char* put_date(char* p, const char* date)
{
    std::memcpy(p, date, 6);
    return p + 6;
}

// A double's bits, read as a whole number.
std::uint64_t bits_of(const double& value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

char* put_payment(char* p, schedule_text::kept_amount& kept_payment, const double& payment)
{
    std::uint64_t bits = bits_of(payment);
    if (kept_payment.kept && kept_payment.bits == bits) {
        std::memcpy(p, kept_payment.text, sizeof kept_payment.text);
        return p + sizeof kept_payment.text;
    }
    char* end = put_fixed(p, payment, 10);
    kept_payment.kept = end - p == sizeof kept_payment.text;
    kept_payment.bits = bits;
    std::memcpy(kept_payment.text, p, sizeof kept_payment.text);
    return end;
}

char* put_row_number(char* p, schedule_text::kept_number& k, int number)
{
    if (k.kept && number == k.number + 1 && k.text[4] != '9') {
        ++k.text[4];
        k.number = number;
        std::memcpy(p, k.text, sizeof k.text);
        return p + sizeof k.text;
    }
    char* end = put_int(p, number, 5);
    k.kept = number >= 0 && end - p == sizeof k.text;
    k.number = number;
    std::memcpy(k.text, p, sizeof k.text);
    return end;
}

char* put_payment_row(char* p, schedule_text& text, const schedule_row& r)
{
    p = put_row_number(p, text.kept_row_number, r.number);
    *p++ = ' ';
    *p++ = ' ';
    p = put_date(p, r.date);
    *p++ = ' ';
    p = put_payment(p, text.kept_payment, r.payment);
    *p++ = ' ';
    const std::uint64_t amounts[] = {bits_of(r.principal), bits_of(r.interest),
                                     bits_of(r.principal_to_date), bits_of(r.interest_to_date),
                                     bits_of(r.balance)};
    p = put_amounts(p, amounts);
    return put_line_end(p);
}

char* put_additional_row(char* p, const schedule_row& r)
{
    p = put_text(p, "*      ");
    p = put_date(p, r.date);
    *p++ = ' ';
    p = put_fixed(p, r.principal, 10);
    *p++ = ' ';
    p = put_fixed(p, r.principal, 10);
    for (int i = 0; i < 3; ++i) {
        *p++ = ' ';
        p = put_text(p, dashes);
    }
    *p++ = ' ';
    p = put_fixed(p, r.balance, 10);
    *p++ = ' ';
    return put_line_end(p);
}

// A page header after its page line: the title, the loan's values and the column heads.
char* put_header_rest(char* p, const report_page& page)
{
    // Centred as a reader's screen shows it, whatever the terminal it was typed on.
    std::string_view title(page.title, field_length(page.title, NAME_SIZE));
    int title_length = static_cast<int>(char_count(title, text_encoding::utf8));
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
    return put_line_end(p);
}

void begin_text(void* context)
{
    auto& text = *static_cast<schedule_text*>(context);
    text.kept_header_rest.kept = false;
    write_page_header(text, false);
}

// A full page gets the next header; after a regular row only while something is
// still owed, so the file never ends on an empty page.
void text_row(void* context, const schedule_row& r)
{
    auto& text = *static_cast<schedule_text*>(context);
    report_page& page = text.page;
    char* p = reserve(text);
    if (r.additional) {
        commit(text, put_additional_row(p, r));
        page.line_count = next_line(page.line_count);
        if (page.line_count >= page.lines_per_page)
            write_page_header(text, true);
        return;
    }
    p = put_payment_row(p, text, r);
    page.line_count = next_line(page.line_count);
    bool full = page.line_count >= page.lines_per_page;
    if (!full && r.year_end) {
        p = put_line_end(p);
        page.line_count = next_line(page.line_count);
        full = page.line_count >= page.lines_per_page;
    }
    commit(text, p);
    if (full && r.balance > paid_off_balance)
        write_page_header(text, true);
}

// A closed run's rows go out; a refused run's are dropped, so none of its bytes
// still buffered reaches the stream or any later one.
void end_text(void* context, bool closed)
{
    auto& text = *static_cast<schedule_text*>(context);
    if (closed)
        flush(text);
    else
        text.used = 0;
}

} // namespace

report_page first_report_page(const loan_profile& loan)
{
    report_page page{};
    page.title = loan.loan_name;
    page.version = version_text;
    page.lines_per_page = loan.lines_per_page;
    page.page_number = 1;
    page.line_count = 0;
    page.loan_size = loan.loan_size;
    page.payment_size = loan.payment_size;
    page.interest_rate = loan.interest_rate;
    page.compounding = loan.compounding;
    page.interval_text = loan.interval.text;
    page.start_date_text = loan.start_date;
    return page;
}

void write_page_header(schedule_text& text, bool page_feed)
{
    report_page& page = text.page;
    char* p = reserve(text);
    if (page_feed)
        *p++ = page_feed_char;
    p = put_padded(p, "Page", 75);
    *p++ = ' ';
    p = put_int(p, page.page_number, 0);
    p = put_line_end(p);
    // The page number never passes what 16 bits hold; later pages repeat the last one.
    if (page.page_number < INT16_MAX)
        ++page.page_number;
    schedule_text::kept_header& rest = text.kept_header_rest;
    if (!rest.kept) {
        rest.size = static_cast<std::size_t>(put_header_rest(rest.text, page) - rest.text);
        rest.kept = true;
    }
    std::memcpy(p, rest.text, rest.size);
    commit(text, p + rest.size);
    page.line_count = 11;
}

void write_payout_summary(schedule_text& text, const payout_summary& summary)
{
    const report_page& page = text.page;
    char* p = reserve(text);
    if (page.line_count + summary_lines > page.lines_per_page)
        *p++ = page_feed_char;
    p = put_line_end(put_line_end(p));
    p = put_line_end(put_text(p, summary_rule));
    p = put_line_end(put_text(p, "Payout Summary"));
    p = put_line_end(put_line_end(put_text(p, summary_rule)));
    p = put_summary_line(p, "# Payments:", summary.payments, "Total Principal:",
                         summary.total_principal);
    p = put_summary_line(p, "Total Cost:", summary.total_cost(), "Total Interest: ",
                         summary.total_interest);
    commit(text, p);
    flush(text);
}

schedule_sink text_sink(schedule_text& text) { return {&text, begin_text, text_row, end_text}; }
