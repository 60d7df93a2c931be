// The table of output formats, and how each starts and ends a schedule's run.
#include "app/output_formats.h"

#include <array>

#include "core/text/fixed_text.h"

namespace {

loan_problem start_text(format_run& run, schedule_sink& sink)
{
    // The state is made in the caller's format_state, so it outlives this function and is still
    // there for finish_text. The pages are laid out from page_loan, while the closing summary
    // takes its loan size from loan.
    auto& text = run.state.make<schedule_text>(first_report_page(*run.page_loan), run.file);
    // A chunk of 0 keeps the flush size that schedule_text starts with.
    if (run.chunk != 0)
        text.flush_at = run.chunk;
    sink = text_sink(text);
    return loan_problem::none;
}

payout_summary summary_of(const format_run& run, const schedule_result& done)
{
    return {done.payments, done.total_interest, run.loan->loan_size};
}

void finish_text(format_run& run, const schedule_result& done)
{
    // of<T> does no check of its own: T must be the type that start made in this state, so the
    // start and finish of a format's row have to agree on it.
    write_payout_summary(run.state.of<schedule_text>(), summary_of(run, done));
}

loan_problem start_csv(format_run& run, schedule_sink& sink)
{
    // Made without clearing, as the lead's room is sized for the longest possible id. The csv
    // member is therefore assigned whole on the next line before anything reads it.
    auto& csv = run.state.make_uninitialized<csv_lead_run>();
    csv.csv = {run.records, run.header, {}, run.many};
    if (run.many) {
        // The id is written once, as a CSV field with its comma, for the rows to lead with: A7
        // becomes "A7,", a lead of 3 characters. The array has one character beyond the longest
        // quoted field for that comma. The view points into the state itself, so the state must
        // stay where it is during the run.
        char* end = put_csv_field(csv.lead, run.id.data(), run.id.size());
        *end++ = ',';
        csv.csv.lead = {csv.lead, static_cast<std::size_t>(end - csv.lead)};
    }
    sink = csv_sink(csv.csv);
    return loan_problem::none;
}

loan_problem start_json(format_run& run, schedule_sink& sink)
{
    // The loan object names its count of payments before the rows.
    schedule_result ahead = payments_ahead(terms_of(*run.loan, run.rate));
    // A loan that cannot be scheduled is refused here, before the state is made or the sink set,
    // so the caller must not use the sink after a problem.
    if (ahead.problem != loan_problem::none)
        return ahead.problem;
    sink = json_sink(run.state.make<json_schedule>(run.records, run.loan, run.rate,
                                                   ahead.payments, run.many, run.id, false));
    return loan_problem::none;
}

void finish_json(format_run& run, const schedule_result& done)
{
    // This picks the three-argument finish_json of the JSON sink, not the function it stands in,
    // which takes two.
    finish_json(run.state.of<json_schedule>(), summary_of(run, done),
                without_additional(terms_of(*run.loan, run.rate)));
}

loan_problem start_svg(format_run& run, schedule_sink& sink)
{
    sink = svg_sink(run.state.make<svg_schedule>(run.file, run.loan, run.rate, chart_frame{},
                                                 chart_line{}, chart_bar{}, 0, 0.0));
    return loan_problem::none;
}

loan_problem start_summary(format_run& run, schedule_sink& sink, bool json)
{
    // Only the CSV form can have a header line, so header is dropped for JSON whatever the run
    // asks.
    sink = summary_sink(
        run.state.make<summary_schedule>(run.records, json, run.header && !json, run.many, run.id));
    return loan_problem::none;
}
// The table's start pointers take just a run and a sink, so this function and the next each fix
// the json flag for their own row.
loan_problem start_csv_summary(format_run& run, schedule_sink& sink)
{
    return start_summary(run, sink, false);
}
loan_problem start_json_summary(format_run& run, schedule_sink& sink)
{
    return start_summary(run, sink, true);
}

void finish_summary(format_run& run, const schedule_result& done)
{
    // Serves both summary rows: which form to write was stored in the state by start_summary.
    finish_summary(run.state.of<summary_schedule>(), summary_of(run, done),
                   without_additional(terms_of(*run.loan, run.rate)));
}

// The picture's totals close it in its sink's end.
void finish_nothing(format_run&, const schedule_result&) {}

// Many loans' pictures: a line a loan, the file written or the refusal.
constexpr std::string_view picture_line_names[] = {"id", "file", "message"};

void put_pictures_header(output_buffer& out) { put_csv_record(out, picture_line_names); }

void put_refused_picture(output_buffer& out, std::string_view id, std::string_view message)
{
    // The file column is left empty, so a refused loan still has three fields and its message
    // falls under the message heading.
    std::string_view fields[] = {id, {}, message};
    put_csv_record(out, fields);
}

// In the order of the help's lists. Each row says what its format serves; what a row leaves out it does not do.
constexpr std::array<format_row, 6> formats{{
    {.id = output_format::text, .word = "text", .one_solve = true, .one_schedule = true,
     .schedule_file = true, .start = start_text, .finish = finish_text},
    {.id = output_format::csv, .word = "csv", .one_solve = true, .one_schedule = true,
     .many_solves = true, .many_schedules = true, .records = true,
     .solve_header = put_solve_header, .solve_record = put_solve_csv,
     .schedules_header = put_many_csv_header, .refused = put_refused_csv_schedule,
     .start = start_csv, .finish = finish_nothing},
    {.id = output_format::json, .word = "json", .one_solve = true, .one_schedule = true,
     .many_solves = true, .many_schedules = true, .records = true,
     .solve_record = put_solve_json, .refused = put_refused_json_schedule,
     .start = start_json, .finish = finish_json},
    {.id = output_format::svg, .word = "svg", .one_schedule = true, .many_schedules = true,
     .pictures = true, .held_whole = true, .schedules_header = put_pictures_header,
     .refused = put_refused_picture, .start = start_svg, .finish = finish_nothing},
    {.id = output_format::csv_summary, .word = "csv", .summary = true, .one_schedule = true,
     .many_schedules = true, .records = true, .schedules_header = put_many_summary_header,
     .refused = put_refused_summary_csv, .start = start_csv_summary, .finish = finish_summary},
    {.id = output_format::json_summary, .word = "json", .summary = true, .one_schedule = true,
     .many_schedules = true, .records = true, .refused = put_refused_json_schedule,
     .start = start_json_summary, .finish = finish_summary},
}};

// format_of indexes by enum value, so a row out of place would run another format's sink. The word
// could not serve as the key, since csv and json each name two rows.
constexpr bool in_id_order()
{
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (static_cast<std::size_t>(formats[i].id) != i)
            return false;
    return true;
}
static_assert(in_id_order(), "a format's place is its id");

bool serves(const format_row& row, bool format_row::*use)
{
    // A summary row answers only to the summary use, even though it sets others such as
    // one_schedule; without this, a list of schedule formats would show csv and json twice. The
    // null test below comes before row.*use, which must not be applied to a null member pointer.
    if (use == &format_row::summary)
        return row.summary;
    return !row.summary && (use == nullptr || row.*use);
}

} // namespace

std::span<const format_row> format_table() { return formats; }

const format_row& format_of(output_format format)
{
    return formats[static_cast<std::size_t>(format)];
}

const format_row* format_named(std::string_view word, bool summary)
{
    // Both parts must match: "csv" with summary gives the csv_summary row, and "svg" with summary
    // gives null, as no summary row has that word.
    for (const format_row& row : formats)
        if (row.word == word && row.summary == summary)
            return &row;
    return nullptr;
}

void format_words(bool format_row::*use, const char* separator,
                  char (&text)[FORMAT_WORDS_SIZE])
{
    text[0] = '\0';
    for (const format_row& row : formats) {
        if (!serves(row, use))
            continue;
        // An empty text marks the first word, so no separator leads the list: many_solves with "|"
        // gives "csv|json". If no format serves the use, the text stays empty.
        if (text[0] != '\0')
            append_text(text, separator);
        append_text(text, row.word.data());
    }
}

void format_list(bool format_row::*use, char (&text)[FORMAT_WORDS_SIZE], const format_row* marked)
{
    // The total is needed beforehand to place " or " before the last word. For many_schedules it
    // is 3, which gives "csv, json or svg".
    std::size_t total = 0;
    for (const format_row& row : formats)
        total += serves(row, use) ? 1u : 0u;
    text[0] = '\0';
    std::size_t count = 0;
    for (const format_row& row : formats) {
        if (!serves(row, use))
            continue;
        append_text(text, count == 0 ? "" : count + 1 == total ? " or " : ", ");
        append_text(text, row.word.data());
        // Compared by address, so marked must point into this table, as the results of format_of
        // and format_named do; a copy of a row would not be marked. Null marks none.
        append_text(text, &row == marked ? " (the default)" : "");
        ++count;
    }
}
