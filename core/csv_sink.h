// The schedule's rows as comma-separated values (RFC 4180): a header record,
// then one record per row in the schedule file's order, each ending in CR LF.
#ifndef TALLYMAR_CORE_CSV_SINK_H
#define TALLYMAR_CORE_CSV_SINK_H

#include <cstddef>
#include <cstdio>

#include "core/amortization.h"

inline constexpr char csv_header[] =
    "number,date,payment,principal,interest,principal_to_date,interest_to_date,balance,"
    "additional";

// Room put_csv_field may take for a text of length bytes: each one doubled, and two quotes.
constexpr std::size_t csv_field_room(std::size_t length) { return 2 * length + 2; }
// One field, in quotes (its own quotes doubled) when it holds a comma, a quote, CR or LF.
char* put_csv_field(char* at, const char* text, std::size_t length);

struct csv_schedule {
    std::FILE* file;
};
// The header before the first row, then a record per row; an additional
// principal row has no number and no interest or running totals, as the
// schedule file shows dashes there, and 1 in the last field.
schedule_sink csv_sink(csv_schedule& csv);

#endif
