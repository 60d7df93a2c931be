// A loans file's cells read into a loan with the command line's value rules,
// and its header's and its loans' refusals as messages.
#ifndef TALLYMAR_APP_LOAN_CELLS_H
#define TALLYMAR_APP_LOAN_CELLS_H

#include <cstddef>
#include <span>
#include <string_view>

#include "app/options.h"
#include "core/loan/loan_record.h"
#include "core/files/loans_file.h"

// Room for a record's message: the column, the value as shown, the reason.
enum : int { CELL_MESSAGE_SIZE = 256 };

// The names a loans file's columns may have besides "id": the options of the
// loan's values, without their dashes.
std::span<const std::string_view> loan_column_names();
// The name of a header's column, "id" included.
std::string_view column_name(std::size_t column);

// The header's names as columns.
header_check read_loan_columns(std::span<const std::string_view> names, loans_header& header);

// The record's cells over loan, column by column; a cell of blanks keeps the
// loan's value. False at the first refusal, with its message ("rate: '9,5'
// is not a number", "payments: Value must be greater than zero").
// Only the columns of options that a command of uses takes are read: the
// others' cells stay as they are, unchecked.
bool apply_loan_cells(const loans_header& header, std::span<const std::string_view> cells,
                      loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE],
                      command_set uses = ~command_set{0});
// Whether the record gives the option's value: a cell of its column, not blank.
bool gives_value(const loans_header& header, std::span<const std::string_view> cells,
                 option_id id);
// What the command needs that the loan, cells and command line together, lacks:
// false with the message ("needs payment and rate").
// The command named is which, unless named says another.
bool loan_complete(command which, const loan_profile& loan, char (&message)[CELL_MESSAGE_SIZE],
                   command named = command::none);

// "unknown column 'rte'" and the like, the name's control characters escaped.
void describe_header_problem(const header_check& check, std::span<const std::string_view> names,
                             char (&text)[CELL_MESSAGE_SIZE]);

#endif
