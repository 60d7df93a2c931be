// The schedule's rows as comma-separated values (RFC 4180 quoting): a header
// record, then one record per row in the schedule file's order, each ending
// in LF as the Unix data tools write them.
#ifndef TALLYMAR_CORE_CSV_SINK_H
#define TALLYMAR_CORE_CSV_SINK_H

#include <cstddef>
#include <span>
#include <string_view>

#include "core/loan/amortization.h"
#include "core/formats/kept_text.h"
#include "core/formats/output_buffer.h"

inline constexpr char csv_header[] =
    "number,date,payment,principal,interest,principal_to_date,interest_to_date,balance,"
    "additional";

// A header's columns, counted from its commas.
constexpr std::size_t columns_of(std::string_view header)
{
    std::size_t columns = 1;
    for (char c : header)
        columns += c == ',' ? 1 : 0;
    return columns;
}
inline constexpr std::size_t csv_columns = columns_of(csv_header);

// Room put_csv_field may take for a text of length bytes: each one doubled, and two quotes.
constexpr std::size_t csv_field_room(std::size_t length) { return 2 * length + 2; }
// One field, in quotes (its own quotes doubled) when it holds a comma, a quote, CR or LF.
char* put_csv_field(char* at, const char* text, std::size_t length);

// One record of the fields, each as put_csv_field puts it, and its LF.
void put_csv_record(output_buffer& out, std::span<const std::string_view> fields);

// The header of many loans' records: the loan's id, the header's columns, and a refusal's message.
void put_many_header(output_buffer& out, std::string_view header);
void put_many_csv_header(output_buffer& out);
// A loan that gives no records, in their place: its id, the columns empty, and why.
void put_refused_record(output_buffer& out, std::string_view id, std::size_t columns,
                        std::string_view message);
void put_refused_csv_schedule(output_buffer& out, std::string_view id, std::string_view message);

struct csv_schedule {
    output_buffer* out;
    bool header;           // the header record before the first row
    std::string_view lead; // before each record: a loan's id field and its comma (at most 16 KiB), or nothing
    bool message_column;   // an empty last field, where a refused loan's record has its message
    kept_number number_text{};
    kept_amount payment_text{};
    kept_row_head head{}; // a regular row's text up to its principal
};
// A record per row; an additional principal row has no number and no
// interest or running totals, as the schedule file shows dashes there, and 1
// in its additional field. The date is the payment's day, YYYY-MM-DD.
schedule_sink csv_sink(csv_schedule& csv);

#endif
