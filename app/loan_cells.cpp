// The cells of a loans file as the command line's options: the option of the
// column's name reads its value, and a refusal names the column.
#include "app/loan_cells.h"

#include <cstdio>
#include <cstring>

#include "app/batch_messages.h"
#include "core/files/csv_reader.h"
#include "core/text/fixed_text.h"

namespace {

// A value longer than this shows cut, with "...", in a record's message.
constexpr std::size_t shown_value_bytes = 40;

bool all_blank(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// A value as a record's message shows it, in quotes: cut before a character past 40 bytes.
void put_value(char (&message)[CELL_MESSAGE_SIZE], std::string_view value)
{
    std::size_t kept = value.size();
    if (kept > shown_value_bytes) {
        kept = shown_value_bytes;
        // value[kept] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx)
        // the cut would split a character, so it moves back: with a two-byte character at bytes 39
        // and 40, kept goes from 40 to 39 and the whole character is dropped.
        while (kept > 0 && (static_cast<unsigned char>(value[kept]) & 0xc0) == 0x80)
            --kept;
    }
    append_text(message, "'");
    append_text(message, shown(value.substr(0, kept)));
    append_text(message, kept < value.size() ? "...'" : "'");
}

// The options whose values a loan keeps, in the table's order: a column is its place here.
struct value_options {
    const option_row* rows[loans_column_limit];
    std::string_view names[loans_column_limit];
    std::size_t count;
};
// The rows and names are filled together, so one index serves both and is the column number that a
// loans_header holds. The table is built on the first call and then stays in place, which keeps
// the spans and views handed out from it valid.
const value_options& columns_of_options()
{
    static const value_options columns = [] {
        value_options c{};
        for (const option_row& row : option_table())
            if (row.kept && c.count + 1 < loans_column_limit) {
                c.rows[c.count] = &row;
                c.names[c.count++] = row.name;
            }
        return c;
    }();
    return columns;
}

} // namespace

std::span<const std::string_view> loan_column_names()
{
    const value_options& c = columns_of_options();
    return {c.names, c.count};
}

std::string_view column_name(std::size_t column)
{
    // id_column is no index into the table, so it must be tested before names is read.
    return column == id_column ? "id" : columns_of_options().names[column];
}

header_check read_loan_columns(std::span<const std::string_view> names, loans_header& header)
{
    return read_loans_header(names, loan_column_names(), header);
}

bool apply_loan_cells(const loans_header& header, std::span<const std::string_view> cells,
                      loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE], command_set uses)
{
    message[0] = '\0';
    // A cell is never longer than the record it is in.
    char text[csv_reader::record_limit + 1];
    // Stops at the shorter of the two, so a record with fewer cells than the header is not read
    // past its end.
    for (std::size_t at = 0; at < header.count && at < cells.size(); ++at) {
        std::string_view cell = cells[at];
        std::size_t column = header.columns[at];
        if (column == id_column || all_blank(cell))
            continue;
        // The cell is a view into the record with no terminator of its own; the copy gets one, and
        // the extra byte of text is its room.
        std::memcpy(text, cell.data(), cell.size());
        text[cell.size()] = '\0';
        const option_row& row = *columns_of_options().rows[column];
        // Skipped before the value is parsed, so a bad value in a column the command does not use
        // cannot refuse the loan.
        if (!(row.used_by & uses))
            continue;
        // Values go into loan one at a time: after a refusal the earlier cells have already
        // changed it, so callers pass a copy of the base loan.
        value_result r = apply_value(row, text, cell.size(), loan);
        if (r.fault == value_fault::none)
            continue;
        copy_text(message, row.name.data());
        append_text(message, ": ");
        // A refused value brings its own sentence; the other faults have only a general text, so
        // the cell is quoted before it.
        if (r.fault == value_fault::refused) {
            append_text(message, r.text);
        } else {
            put_value(message, cell);
            append_text(message, " ");
            append_text(message, value_fault_text(r.fault));
        }
        return false;
    }
    return true;
}

bool gives_value(const loans_header& header, std::span<const std::string_view> cells,
                 option_id id)
{
    for (std::size_t at = 0; at < header.count && at < cells.size(); ++at) {
        std::size_t column = header.columns[at];
        if (column != id_column && columns_of_options().rows[column]->id == id &&
            !all_blank(cells[at]))
            return true;
    }
    return false;
}

// For a schedule whose payment comes from its term, which is the payment solve, setting the values
// required, while named is the schedule the user asked for.
bool loan_complete(command which, const loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE],
                   command named)
{
    char text[MISSING_TEXT_SIZE];
    if (!missing_values(which, loan, true, text, named))
        return true;
    copy_text(message, text);
    return false;
}

void describe_header_problem(const header_check& check, std::span<const std::string_view> names,
                             char (&text)[CELL_MESSAGE_SIZE])
{
    text[0] = '\0';
    switch (check.problem) {
    case header_problem::none:
        return;
    case header_problem::unnamed_column:
        // check.at counts from 0 and the message from 1: at 2 reads "column 3".
        std::snprintf(text, sizeof text, "column %zu has no name", check.at + 1);
        return;
    case header_problem::unknown_column:
        copy_text(text, "unknown column ");
        break;
    case header_problem::repeated_column:
        copy_text(text, "column ");
        break;
    }
    // Both problems that reach here quote the name; a repeated one ends as "column 'rate' named
    // twice".
    put_value(text, names[check.at]);
    if (check.problem == header_problem::repeated_column)
        append_text(text, " named twice");
}
