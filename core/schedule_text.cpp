// The schedule file's text: one buffer, the page header, the rows and the payout summary.
#include "core/schedule_text.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "core/fixed_text.h"
#include "core/number_format.h"
#include "core/version.h"

namespace {

constexpr std::size_t buffer_size = 128 * 1024;
// Room that one reservation guarantees: a whole row or header, even with the widest doubles.
constexpr std::size_t line_room = 4096;
constexpr int16_t summary_lines = 8;
constexpr char page_feed_char = '\x0c';
constexpr char summary_rule[] = "--------------";
constexpr char dashes[] = "  --------";

char buffer[buffer_size + line_room];
std::size_t used = 0;
std::FILE* buffered_file = nullptr;

// A place in the buffer with room for one more line of file; another file's bytes go out first.
char* reserve(std::FILE* file)
{
    if (file != buffered_file) {
        flush_schedule_text();
        buffered_file = file;
    }
    if (used > buffer_size)
        flush_schedule_text();
    return buffer + used;
}

void commit(char* end) { used = static_cast<std::size_t>(end - buffer); }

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

// A short text such as a date, copied without a library call for its length.
char* put_short(char* p, const char* text)
{
    while (*text != '\0')
        *p++ = *text++;
    return p;
}

// The payment is the same on every row but the last: its text is kept, not made again.
struct kept_amount {
    std::uint64_t bits;
    char text[10];
    bool kept;
};
kept_amount kept_payment{};

char* put_payment(char* p, double payment)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(payment);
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

// Row numbers count up by one: the text of the row before is kept and its last
// digit stepped, unless that carries.
struct kept_number {
    int number;
    char text[5];
    bool kept;
};
kept_number kept_row_number{};

char* put_row_number(char* p, int number)
{
    kept_number& k = kept_row_number;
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

char* put_payment_row(char* p, const schedule_row& r)
{
    p = put_row_number(p, r.number);
    *p++ = ' ';
    *p++ = ' ';
    p = put_short(p, r.date);
    *p++ = ' ';
    p = put_payment(p, r.payment);
    *p++ = ' ';
    const double amounts[] = {r.principal, r.interest, r.principal_to_date, r.interest_to_date,
                              r.balance};
    p = put_amounts(p, amounts);
    return put_line_end(p);
}

char* put_additional_row(char* p, const schedule_row& r)
{
    p = put_text(p, "*      ");
    p = put_short(p, r.date);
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

void begin_text(void* context)
{
    auto& text = *static_cast<schedule_text*>(context);
    write_page_header(text.file, false, text.page);
}

// A full page gets the next header; after a regular row only while something is
// still owed, so the file never ends on an empty page.
void text_row(void* context, const schedule_row& r)
{
    auto& text = *static_cast<schedule_text*>(context);
    report_page& page = text.page;
    char* p = reserve(text.file);
    if (r.additional) {
        commit(put_additional_row(p, r));
        page.line_count = next_line(page.line_count);
        if (page.line_count >= page.lines_per_page)
            write_page_header(text.file, true, page);
        return;
    }
    p = put_payment_row(p, r);
    page.line_count = next_line(page.line_count);
    bool full = page.line_count >= page.lines_per_page;
    if (!full && r.year_end) {
        p = put_line_end(p);
        page.line_count = next_line(page.line_count);
        full = page.line_count >= page.lines_per_page;
    }
    commit(p);
    if (full && r.balance > paid_off_balance)
        write_page_header(text.file, true, page);
}

} // namespace

bool flush_schedule_text()
{
    if (used == 0 || !buffered_file) {
        used = 0;
        return true;
    }
    std::size_t written = std::fwrite(buffer, 1, used, buffered_file);
    bool ok = written == used;
    used = 0;
    return ok;
}

void discard_schedule_text()
{
    used = 0;
    buffered_file = nullptr;
}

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

void write_page_header(std::FILE* file, bool page_feed, report_page& page)
{
    char* p = reserve(file);
    if (page_feed)
        *p++ = page_feed_char;
    p = put_padded(p, "Page", 75);
    *p++ = ' ';
    p = put_int(p, page.page_number, 0);
    p = put_line_end(p);
    // The page number never passes what 16 bits hold; later pages repeat the last one.
    if (page.page_number < INT16_MAX)
        ++page.page_number;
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
    p = put_line_end(p);
    commit(p);
    page.line_count = 11;
}

void write_payout_summary(const payout_summary& summary, report_page& page, std::FILE* file)
{
    char* p = reserve(file);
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
    commit(p);
    flush_schedule_text();
}

schedule_sink text_sink(schedule_text& text) { return {&text, begin_text, text_row}; }
