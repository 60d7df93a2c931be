// The output formats as one table: each format's word, what it can serve (one
// solve, one schedule, many loans, a folder of pictures), how its bytes go out,
// and the sink and records that write it. The runs, the option checks and the
// help take their formats from here; a new format is its sink and one row.
#ifndef TALLYMAR_APP_OUTPUT_FORMATS_H
#define TALLYMAR_APP_OUTPUT_FORMATS_H

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>
#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

#include "core/chart/svg_sink.h"
#include "core/files/csv_reader.h"
#include "core/formats/csv_sink.h"
#include "core/formats/json_sink.h"
#include "core/formats/output_buffer.h"
#include "core/formats/schedule_text.h"
#include "core/formats/solve_row.h"
#include "core/formats/summary_sink.h"
#include "core/loan/amortization.h"
#include "core/loan/loan_record.h"

enum class output_format : unsigned char { text, csv, json, svg, csv_summary, json_summary };

// A loans file's CSV rows lead with the loan's id: room for the longest, quoted, and its comma.
struct csv_lead_run {
    char lead[csv_field_room(csv_reader::record_limit) + 1];
    csv_schedule csv;
};

// The state of a format's run, one of the formats' own, made in room that
// nothing zeroes first: a run's setup never clears the room of the largest.
struct format_state {
    format_state() {}
    format_state(const format_state&) = delete;
    format_state& operator=(const format_state&) = delete;
    // Made default-initialized, or from the arguments; each state is left without a destructor.
    template <class T, class... Args> T& make(Args&&... args)
    {
        static_assert(sizeof(T) <= size && std::is_trivially_destructible_v<T>);
        return *::new (room) T{std::forward<Args>(args)...};
    }
    template <class T> T& make_uninitialized()
    {
        static_assert(sizeof(T) <= size && std::is_trivially_destructible_v<T>);
        return *::new (room) T;
    }
    // The state the run's format made.
    template <class T> T& of() { return *std::launder(reinterpret_cast<T*>(room)); }

private:
    static constexpr std::size_t size =
        std::max({sizeof(schedule_text), sizeof(csv_lead_run), sizeof(json_schedule),
                  sizeof(svg_schedule), sizeof(summary_schedule)});
    alignas(std::max_align_t) unsigned char room[size];
};

// One loan's schedule run into a format: where it goes and the format's own state.
struct format_run {
    output_buffer* records;         // the records of a data format
    std::FILE* file;                // the stream of the text or the picture
    const loan_profile* loan;
    const loan_profile* page_loan;  // the loan as the text's pages show it
    double rate;                    // the rate per payment of the run
    bool many;                      // a loans file's loan: its id leads its records
    bool header;                    // one loan's records begin with their header
    std::string_view id;
    std::size_t chunk;              // a streamed text goes out in chunks of this size; 0: as it fills
    format_state& state;            // the caller's, apart, so that no setup of the run clears it
};

struct format_row {
    output_format id;
    std::string_view word;       // --format's value, a literal
    bool summary = false;        // chosen with --summary: a record a loan in place of its rows
    bool one_solve = false;      // a solve's result line, or its record
    bool one_schedule = false;
    bool many_solves = false;    // a record a loan of a loans file
    bool many_schedules = false; // each loan's schedule: records, or a picture
    bool pictures = false;       // many loans' schedules a file each in a folder, a line each out
    bool records = false;        // put together in the output's block, else through a stream
    bool held_whole = false;     // a streamed target holds all until the run is known to close
    bool schedule_file = false;  // its --output file becomes the loan's schedule file
    // A solve's header before its records, if any; its record, or null for the result line.
    void (*solve_header)(output_buffer& out, std::span<const std::string_view> names) = nullptr;
    void (*solve_record)(output_buffer& out, const solve_row& row) = nullptr;
    // Many loans' header before their schedules, if any; a refused loan's record.
    void (*schedules_header)(output_buffer& out) = nullptr;
    void (*refused)(output_buffer& out, std::string_view id, std::string_view message) = nullptr;
    // The sink of the run, or the problem that refuses the loan before it.
    loan_problem (*start)(format_run& run, schedule_sink& sink) = nullptr;
    // What follows the rows of a closed run.
    void (*finish)(format_run& run, const schedule_result& done) = nullptr;
};

std::span<const format_row> format_table();
const format_row& format_of(output_format format);
// The format a word names, with --summary or without; null for none.
const format_row* format_named(std::string_view word, bool summary);

// One loan's format unless another is asked for; many loans are data, in this
// format unless another is; and a summary's.
inline constexpr output_format one_loan_format = output_format::text;
inline constexpr output_format many_loans_format = output_format::csv;
inline constexpr output_format summary_format = output_format::csv_summary;

// The words of the formats that serve a use (null: every format; the
// summary's formats only for &format_row::summary), in the table's order, as a list
// ("csv, json or svg", marked: "text (the default), csv or json") or with a separator between them ("csv|json").
enum : int { FORMAT_WORDS_SIZE = 128 };
void format_words(bool format_row::*serves, const char* separator,
                  char (&text)[FORMAT_WORDS_SIZE]);
void format_list(bool format_row::*serves, char (&text)[FORMAT_WORDS_SIZE],
                 const format_row* marked = nullptr);

#endif
