// The loans file: a CSV header naming some of the loan options without their
// dashes, and an id, in any order; each record a loan whose cells replace
// values of the loan it starts from, as the command line's options would.
#ifndef TALLYMAR_CORE_LOANS_FILE_H
#define TALLYMAR_CORE_LOANS_FILE_H

#include <cstddef>
#include <span>
#include <string_view>

#include "core/loan_record.h"

enum class loan_column : unsigned char {
    id,
    loan,
    payment,
    rate,
    compounding,
    payments,
    interval,
    extra,
    every,
    start,
    lines,
    name,
};
inline constexpr std::size_t loan_column_count = 12;

std::string_view loan_column_name(loan_column column);

struct loans_header {
    std::size_t count;
    loan_column columns[loan_column_count];
    std::size_t id_at; // the id column's place; count when there is none
    bool has_id() const { return id_at < count; }
};

enum class header_problem { none, unknown_column, repeated_column, unnamed_column };

struct header_check {
    header_problem problem;
    std::size_t at; // the field it concerns
};
// The header record's names as columns.
header_check read_loans_header(std::span<const std::string_view> names, loans_header& header);
// "unknown column 'rte'" and the like, with the name's control characters escaped.
void describe_header_problem(const header_check& check, std::span<const std::string_view> names,
                             char* text, std::size_t size);

// Room for a cell's refusal: the column, the value as shown, the reason.
enum : int { CELL_MESSAGE_SIZE = 256 };

// The record's cells over loan, column by column; a cell of blanks keeps the
// loan's value. False at the first refusal, with its message ("rate: '9,5'
// is not a number", "payments: Value must be greater than zero").
bool apply_loan_cells(const loans_header& header, std::span<const std::string_view> cells,
                      loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE]);

// A text as a message shows it: control bytes as \ooo; out needs four bytes a byte.
char* put_escaped(char* out, std::string_view text);
// A value as a message shows it, escaped, in quotes and cut with "..." past
// 40 bytes. Returns the end; out needs 4 * 40 + 6 bytes.
char* put_shown_value(char* out, std::string_view value);

#endif
