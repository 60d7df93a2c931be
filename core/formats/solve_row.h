// A solve as a data record, one per loan: the loan's cells as read, the
// solved number, the rate search's trial count and the message-line text.
#ifndef TALLYMAR_CORE_SOLVE_ROW_H
#define TALLYMAR_CORE_SOLVE_ROW_H

#include <span>
#include <string_view>

#include "core/loan/loan_record.h"
#include "core/formats/output_buffer.h"
#include "core/loan/solve.h"

struct solve_row {
    std::span<const std::string_view> names; // the columns given with the loan
    std::span<const std::string_view> cells; // their texts as read
    bool solved;
    double result;     // written with two decimals, as the message shows it, and whole
    bool with_trials;  // the interest rate's search: its trial count
    int trials;
    std::string_view message; // the result line, or the refusal
    // The cells as one text, their commas between them, when it is what
    // writing them one by one gives (no quotes needed); else empty.
    std::string_view cells_as_read = {};
};

// The record of a solve of loan, with the columns it was given.
solve_row solve_row_of(const solve_outcome& outcome, const loan_profile& loan, solve_for what,
                       std::span<const std::string_view> names,
                       std::span<const std::string_view> cells);

// CSV: the names, then result,full_result,iterations,message.
void put_solve_header(output_buffer& out, std::span<const std::string_view> names);
// A CSV record: the result with two decimals and as the loan holds it (the
// shortest text that reads back as it), both empty when refused, an empty
// iterations but for the rate.
void put_solve_csv(output_buffer& out, const solve_row& row);
// A JSON Lines object: each cell as a string under its column's name, then
// "result" and "full_result" (null when refused), "iterations" (null but for the
// rate) and "message".
void put_solve_json(output_buffer& out, const solve_row& row);

#endif
