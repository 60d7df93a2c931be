// The schedule as one JSON object: the loan it was made for, its rows, the
// payout summary, and what the additional principal saved.
#ifndef TALLYMAR_CORE_JSON_SINK_H
#define TALLYMAR_CORE_JSON_SINK_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/loan/amortization.h"
#include "core/formats/kept_text.h"
#include "core/loan/loan_record.h"
#include "core/formats/output_buffer.h"
#include "core/formats/schedule_text.h"

// Room put_json_string may take for a text of length bytes: six each, and two quotes.
constexpr std::size_t json_string_room(std::size_t length) { return 6 * length + 2; }
// A JSON string of the bytes: quote, backslash and control bytes escaped, valid
// UTF-8 kept as it is, and every other byte read as Latin-1 and written as \u00XX.
char* put_json_string(char* at, const char* text, std::size_t length);

// A loan of many that gives no document: a line of its id and why.
void put_refused_json_schedule(output_buffer& out, std::string_view id, std::string_view message);

// The shortest text that reads back as the same double, without an exponent
// where the number has a usual size (100000, not 1e+05); null for no number.
// Room for 64 bytes.
char* put_shortest_number(char* at, double value);

struct json_schedule {
    output_buffer* out;
    const loan_profile* loan;
    double rate;          // the rate per payment of the run
    double payments;      // the run's regular payments, counted before the rows
    bool with_id;         // the document begins with "id", a loan's id as read
    std::string_view id;
    bool rows_started;
    kept_row_head head{}; // a regular row's text from the comma before it to the principal's key
};
// The document on one line, as JSON Lines holds one: the loan object before
// the first row, then each row as an element of "rows".
schedule_sink json_sink(json_schedule& json);

// The same loan run without its additional principal.
struct plain_run {
    bool present;      // false when the loan has no additional principal
    loan_problem problem;
    double payments;
    double total_interest;
};

// The count of payments the loan object names before the rows: planned when
// the loan has no additional principal, else counted by a run of its own,
// which may find the loan refused.
schedule_result payments_ahead(const schedule_terms& terms);

// The loan run again without its additional principal, for the comparison.
plain_run without_additional(const schedule_terms& terms);

// A key and its colon, after the comma that separates it from the one before.
char* put_json_key(char* p, const char* key, bool first = false);
// An amount with two decimals, as the schedule file shows it, after its key.
char* put_json_amount(char* p, const char* key, double value, bool first = false);
// A whole count of payments after its key.
char* put_json_count(char* p, const char* key, double value, bool first = false);
// A figure as the two-decimal text shows it, read back.
double shown_amount(double value);
// "without_additional": null without additional principal, else the plain
// run's payments and interest and what the additional principal saves, or its problem.
char* put_without_additional(char* p, const payout_summary& summary, const plain_run& plain);

// Closes the rows and the object, the summary and the comparison with the plain run, and the line.
void finish_json(json_schedule& json, const payout_summary& summary, const plain_run& plain);

#endif
