// The loans file's columns and its cells read with the command line's rules:
// the whole text is the value, then the menus' checks and texts.
#include "core/loans_file.h"

#include <array>
#include <cstring>

#include "core/csv_reader.h"
#include "core/fixed_text.h"
#include "core/number_format.h"
#include "core/replies.h"
#include "core/utf8_text.h"
#include "core/whole_value.h"

namespace {

// Turns a CSV header and its records into changes to a loan record. read_loans_header maps each
// name to a loan_column once, and apply_loan_cells then walks each record's cells by that map: a
// cell first passes the whole-value rule of its kind, then take_cell parses it again and stores it
// in the loan. Refusals are built as bounded text in the caller's buffer, with the values shown in
// escaped form. The names here must keep the order of loan_column, because positions in this array
// are cast to and from it.
constexpr std::array<std::string_view, loan_column_count> column_names{
    "id",       "loan",  "payment", "rate",  "compounding", "payments",
    "interval", "extra", "every",   "start", "lines",       "name"};

constexpr std::size_t shown_value_bytes = 40;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An empty cell counts as blank too, so it keeps the loan's value.
bool all_blank(std::string_view text)
{
    for (char c : text)
        if (!is_blank(c))
            return false;
    return true;
}

// Texts put one after another into a field, cut at its end.
struct message_writer {
    char* at;
    char* last; // the terminator's place when the field is full

    // Needs at no further than last on entry and keeps it so: what does not fit is dropped, and
    // there is always a byte left for the terminator.
    void add(std::string_view text)
    {
        std::size_t n = std::min(text.size(), static_cast<std::size_t>(last - at));
        std::memcpy(at, text.data(), n);
        at += n;
        *at = '\0';
    }
};

// "column: " and the reason, or "column: 'value' " and the reason.
void refuse_cell(char (&message)[CELL_MESSAGE_SIZE], loan_column column, std::string_view value,
                 std::string_view reason, bool show_value)
{
    message_writer out{message, message + CELL_MESSAGE_SIZE - 1};
    out.add(loan_column_name(column));
    out.add(": ");
    if (show_value) {
        // The worst case is 40 bytes escaped to 160, two quotes and three dots: 165 of these 168
        // bytes.
        char shown[4 * shown_value_bytes + 8];
        out.add({shown, static_cast<std::size_t>(put_shown_value(shown, value) - shown)});
        out.add(" ");
    }
    out.add(reason);
}

// The whole-value rule each column follows before the menus' check.
enum class value_kind { number, rate, interval, text };

value_kind kind_of(loan_column column)
{
    switch (column) {
    case loan_column::rate:
        return value_kind::rate;
    case loan_column::interval:
        return value_kind::interval;
    case loan_column::start:
    case loan_column::name:
    case loan_column::id:
        return value_kind::text;
    default:
        return value_kind::number;
    }
}

// Only tests the form of an interval: its count and unit are dropped, and take_cell parses the
// text again. For intervals and text columns number is left as the caller set it.
bool whole_value(value_kind kind, std::string_view text, double& number)
{
    double count = 0;
    char unit = 0;
    switch (kind) {
    case value_kind::number:
        return read_whole_number(text, number);
    case value_kind::rate:
        return read_whole_rate(text, number);
    case value_kind::interval:
        return read_whole_interval(text, count, unit);
    case value_kind::text:
        break;
    }
    return true;
}

const char* whole_value_reason(value_kind kind)
{
    return kind == value_kind::interval ? "is not a number of weeks or months"
                                        : "is not a number";
}

// The state a record's cells leave behind them: an extra of 0 with no every
// of its own removes the additional principal altogether.
struct cells_seen {
    bool extra_zero = false;
    bool every_given = false;
};

// A cell past its whole-value check, with the menus' check; the refusal's text, or "".
const char* take_cell(loan_column column, const char* text, double number, loan_profile& loan,
                      cells_seen& seen)
{
    // Each case either returns or points this at a field before its break, so it is set when the
    // last line stores through it.
    double* field = nullptr;
    switch (column) {
    case loan_column::id:
        return "";
    case loan_column::loan:
        field = &loan.loan_size;
        break;
    case loan_column::payment:
        field = &loan.payment_size;
        break;
    case loan_column::rate:
        field = &loan.interest_rate;
        break;
    case loan_column::compounding:
        field = &loan.compounding;
        break;
    case loan_column::payments:
        field = &loan.num_payments;
        break;
    case loan_column::extra:
        // Zero is handled before parse_number and means no additional principal. The frequency is
        // settled only after the whole record, since the every column may come later.
        if (number == 0) {
            loan.extra_amount = 0;
            seen.extra_zero = true;
            return "";
        }
        field = &loan.extra_amount;
        break;
    case loan_column::every:
        // Set for a 0 as well: any cell that is not blank counts as the record's own frequency.
        seen.every_given = true;
        if (number == 0) {
            loan.extra_frequency = 0;
            return "";
        }
        field = &loan.extra_frequency;
        break;
    case loan_column::interval:
        return reply_text(parse_interval(text, loan.interval));
    case loan_column::start:
        return reply_text(
            parse_start_date(text, loan.start_month, loan.start_year, loan.start_date));
    case loan_column::lines: {
        double lines = 0;
        reply_problem problem = parse_number(text, lines);
        if (problem == reply_problem::none)
            problem = check_lines_per_page(lines, loan.lines_per_page);
        return reply_text(problem);
    }
    case loan_column::name:
        // As the menu's reply holds it: up to 61 characters, whose bytes fit the record's field.
        if (char_count(text, text_encoding::utf8) > 61 || std::strlen(text) >= NAME_SIZE)
            return "Name of loan cannot be longer than 61 characters";
        // The byte test above leaves room for the terminator; the character count alone would not,
        // as 61 characters can take more than 61 bytes in UTF-8.
        copy_text(loan.loan_name, text);
        return "";
    }
    return reply_text(parse_number(text, *field));
}

} // namespace

std::string_view loan_column_name(loan_column column)
{
    return column_names[static_cast<std::size_t>(column)];
}

header_check read_loans_header(std::span<const std::string_view> names, loans_header& header)
{
    header.count = 0;
    // Stands for "no id yet": a real place is at most 11. It becomes count at the end, which makes
    // has_id false.
    header.id_at = loan_column_count;
    bool seen[loan_column_count] = {};
    for (std::size_t at = 0; at < names.size(); ++at) {
        if (names[at].empty())
            return {header_problem::unnamed_column, at};
        std::size_t found = 0;
        while (found < loan_column_count && column_names[found] != names[at])
            ++found;
        if (found == loan_column_count)
            return {header_problem::unknown_column, at};
        // Refusing repeats also bounds header.columns: at most 12 names can be accepted, so the
        // store below stays inside the array.
        if (seen[found])
            return {header_problem::repeated_column, at};
        seen[found] = true;
        // Every earlier name was accepted, so count equals at here, and a column's place in the
        // header is its cell's place in a record.
        header.columns[header.count] = static_cast<loan_column>(found);
        if (found == static_cast<std::size_t>(loan_column::id))
            header.id_at = header.count;
        ++header.count;
    }
    if (header.id_at == loan_column_count)
        header.id_at = header.count;
    return {header_problem::none, 0};
}

// Takes the same names that read_loans_header was given, because check.at indexes them. Text that
// does not fit in size is cut and still terminated.
void describe_header_problem(const header_check& check, std::span<const std::string_view> names,
                             char* text, std::size_t size)
{
    if (size == 0)
        return;
    message_writer out{text, text + size - 1};
    *text = '\0';
    if (check.problem == header_problem::none)
        return;
    if (check.problem == header_problem::unnamed_column) {
        char place[24];
        std::size_t n =
            static_cast<std::size_t>(put_int(place, static_cast<int>(check.at + 1), 0) - place);
        // An unnamed column can only be told by its place, counted from 1: at 2 is reported as
        // "column 3 has no name".
        out.add("column ");
        out.add({place, n});
        out.add(" has no name");
        return;
    }
    char shown[4 * shown_value_bytes + 8];
    std::string_view name{shown, static_cast<std::size_t>(put_shown_value(shown, names[check.at]) -
                                                          shown)};
    if (check.problem == header_problem::unknown_column) {
        out.add("unknown column ");
        out.add(name);
    } else {
        out.add("column ");
        out.add(name);
        out.add(" named twice");
    }
}

// The cells are stored one by one, so after a refusal loan keeps those already taken; a caller
// that needs the old values must hold its own copy.
bool apply_loan_cells(const loans_header& header, std::span<const std::string_view> cells,
                      loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE])
{
    cells_seen seen;
    // A cell is never longer than the record it is in.
    char text[csv_reader::record_limit + 1];
    // A record shorter than the header leaves the remaining values as they were, and cells past
    // the header's columns are ignored.
    for (std::size_t at = 0; at < header.count && at < cells.size(); ++at) {
        std::string_view cell = cells[at];
        loan_column column = header.columns[at];
        if (column == loan_column::id || all_blank(cell))
            continue;
        value_kind kind = kind_of(column);
        // Not 0, so that a kind which reads no number cannot look like a zero extra or every.
        double number = -1;
        if (!whole_value(kind, cell, number)) {
            refuse_cell(message, column, cell, whole_value_reason(kind), true);
            return false;
        }
        // The parsers take terminated strings, which a view into the record is not.
        std::memcpy(text, cell.data(), cell.size());
        text[cell.size()] = '\0';
        const char* refusal = take_cell(column, text, number, loan, seen);
        if (refusal[0] != '\0') {
            refuse_cell(message, column, cell, refusal, false);
            return false;
        }
    }
    // Waits for the last cell because the columns come in any order. Without it, an extra of 0
    // over a loan with a frequency of 12 would fail validate_loan as extra_amount_missing.
    if (seen.extra_zero && !seen.every_given)
        loan.extra_frequency = 0;
    message[0] = '\0';
    return true;
}

char* put_escaped(char* out, std::string_view text)
{
    for (char byte : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
        // control bytes. A tab, 9, comes out as \011.
        auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7f) {
            *out++ = '\\';
            *out++ = static_cast<char>('0' + (c >> 6));
            *out++ = static_cast<char>('0' + ((c >> 3) & 7));
            *out++ = static_cast<char>('0' + (c & 7));
        } else {
            *out++ = byte;
        }
    }
    return out;
}

char* put_shown_value(char* out, std::string_view value)
{
    *out++ = '\'';
    std::size_t shown = value.size();
    if (shown > shown_value_bytes) {
        // Cut before a character, not inside one.
        shown = shown_value_bytes;
        // Continuation bytes have the form 10xxxxxx. If a two-byte character fills bytes 39 and
        // 40, byte 40 is one, so the cut moves back to 39 and drops the whole character.
        while (shown > 0 && (static_cast<unsigned char>(value[shown]) & 0xc0) == 0x80)
            --shown;
    }
    out = put_escaped(out, value.substr(0, shown));
    if (shown < value.size()) {
        std::memcpy(out, "...", 3);
        out += 3;
    }
    *out++ = '\'';
    return out;
}
