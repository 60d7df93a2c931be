// Solve records in CSV and JSON Lines, each put together in the output's block.
#include "core/formats/solve_row.h"

#include <cmath>
#include <cstring>

#include "core/formats/csv_sink.h"
#include "core/formats/json_sink.h"
#include "core/text/number_format.h"

namespace {

char* put_field(char* p, std::string_view text) { return put_csv_field(p, text.data(), text.size()); }

char* put_string(char* p, std::string_view text)
{
    return put_json_string(p, text.data(), text.size());
}

} // namespace

solve_row solve_row_of(const solve_outcome& outcome, const loan_profile& loan, solve_for what,
                       std::span<const std::string_view> names,
                       std::span<const std::string_view> cells)
{
    // The two spans only refer to the caller's arrays, which must outlive the row. A refused solve
    // carries 0 as its result, so a reader has to test solved first. cells_as_read stays empty
    // here, and a caller that has the joined text sets it afterwards.
    bool solved = outcome.problem == loan_problem::none;
    return {names,
            cells,
            solved,
            solved ? solved_value(loan, what) : 0,
            solved && what == solve_for::interest_rate,
            outcome.trials,
            solved ? outcome.text : problem_text(outcome.problem)};
}

void put_solve_header(output_buffer& out, std::span<const std::string_view> names)
{
    // One reservation covers the whole line, as nothing checks the room again before the commit.
    char* p = out.reserve();
    for (std::string_view name : names) {
        p = put_field(p, name);
        *p++ = ',';
    }
    p = put_literal(p, "result,full_result,iterations,message\n");
    out.commit(p);
}

void put_solve_csv(output_buffer& out, const solve_row& row)
{
    char* p = out.reserve();
    // The joined text has no comma at its end, so one is added to match what the loop leaves.
    if (!row.cells_as_read.empty()) {
        std::memcpy(p, row.cells_as_read.data(), row.cells_as_read.size());
        p += row.cells_as_read.size();
        *p++ = ',';
    } else {
        for (std::string_view cell : row.cells) {
            p = put_field(p, cell);
            *p++ = ',';
        }
    }
    // An infinite or NaN result is left out like a refusal. The commas are written regardless, so
    // the columns stay aligned: cells a,b refused with message m give "a,b,,,,m".
    bool number = row.solved && std::isfinite(row.result);
    if (number)
        p = put_fixed(p, row.result, 0);
    *p++ = ',';
    if (number)
        p = put_shortest_number(p, row.result);
    *p++ = ',';
    if (row.with_trials)
        p = put_int(p, row.trials, 0);
    *p++ = ',';
    p = put_field(p, row.message);
    *p++ = '\n';
    out.commit(p);
}

void put_solve_json(output_buffer& out, const solve_row& row)
{
    char* p = out.reserve();
    *p++ = '{';
    // Stops at the shorter of the two spans, so a name without a cell, or a cell without a name,
    // is left out.
    for (std::size_t i = 0; i < row.names.size() && i < row.cells.size(); ++i) {
        p = put_string(p, row.names[i]);
        *p++ = ':';
        p = put_string(p, row.cells[i]);
        *p++ = ',';
    }
    p = put_literal(p, "\"result\":");
    // JSON has no infinity or NaN, so these become null too. A result of 1234.5 gives 1234.50 here
    // and 1234.5 as full_result.
    bool number = row.solved && std::isfinite(row.result);
    p = number ? put_fixed(p, row.result, 0) : put_literal(p, "null");
    p = put_literal(p, ",\"full_result\":");
    p = number ? put_shortest_number(p, row.result) : put_literal(p, "null");
    p = put_literal(p, ",\"iterations\":");
    p = row.with_trials ? put_int(p, row.trials, 0) : put_literal(p, "null");
    p = put_literal(p, ",\"message\":");
    p = put_string(p, row.message);
    p = put_literal(p, "}\n");
    out.commit(p);
}
