// The loans file's run: its header checked before any output, then a record
// of output per loan for --solve, or the loan's rows for --schedule, with
// refused loans in their place and malformed lines on standard error.
#include "app/many_loans.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/batch_messages.h"
#include "app/batch_output.h"
#include "app/loan_cells.h"
#include "app/loan_pictures.h"
#include "app/options.h"
#include "app/output_formats.h"
#include "core/text/control_characters.h"
#include "core/files/csv_reader.h"
#include "core/formats/csv_sink.h"
#include "core/formats/json_sink.h"
#include "core/text/fixed_text.h"
#include "core/loan/loan_schedule.h"
#include "core/text/number_format.h"
#include "core/formats/output_buffer.h"
#include "core/loan/solve.h"
#include "core/formats/solve_row.h"

namespace {

// A block large enough to hold a loan's rows whole (a 32,767-row loan takes
// 2.3 MB of CSV, 6.5 MB of JSON) while it is not yet known to close.
char held_rows_block[(8 << 20) + output_buffer::record_room];

// The widest solve record, JSON's (every byte of a line's cells escaped to six,
// the columns' names, the message, two figures of a double's widest fixed form
// and the keys), within the room one reservation of the output gives.
constexpr std::size_t widest_solve_record =
    json_string_room(csv_reader::record_limit) + 2 * loans_column_limit +
    loans_column_limit * (json_string_room(option_name_limit) + 2) +
    json_string_room(CELL_MESSAGE_SIZE) + 2 * 320 + 128;
static_assert(widest_solve_record <= output_buffer::record_room);

constexpr char standard_input[] = "standard input";

bool is_dash(const char* name) { return name == nullptr || std::strcmp(name, "-") == 0; }

// The loans file, or standard input; closed at the end of the run.
struct loans_input {
    loans_input(const loans_input&) = delete;
    loans_input& operator=(const loans_input&) = delete;
    explicit loans_input(const char* name)
        : fd(is_dash(name) ? STDIN_FILENO : open(name, O_RDONLY | O_CLOEXEC)),
          owned(!is_dash(name))
    {
    }
    ~loans_input()
    {
        if (owned && fd >= 0)
            close(fd);
    }
    int fd;
    bool owned;
};

// Before the input is read again, which may wait: the results so far go out.
void flush_output(void* context) { static_cast<output_buffer*>(context)->flush(); }

// A loan's id for the schedule's rows: its cell as read, or its place among the file's loans.
struct loan_id {
    char number[24];
    std::string_view text;
};

// The id of a loan of a file without an id column: its place among the file's loans.
void number_id(loan_id& id, long place)
{
    char* end = put_int(id.number, static_cast<int>(place), 0);
    id.text = {id.number, static_cast<std::size_t>(end - id.number)};
}

struct run_state {
    const batch_request& request;
    const loan_profile& base;
    const char* input;
    command command_run;
    bool terminal; // the output reaches a terminal
    loans_header header;
    std::string_view names[loans_column_limit];
    output_buffer& out;
    const format_row& format;
    loan_pictures* pictures; // the folder of a format of pictures, else null
    long loans = 0;
    int status = 0;
};

// A loan refused or a line malformed: the run completes, every record written, with status 3.
void note_refused(run_state& run)
{
    if (run.status == 0)
        run.status = 3;
}

void put_header(run_state& run)
{
    if (!run.request.header)
        return;
    std::span<const std::string_view> names(run.names, run.header.count);
    if (run.request.action == batch_action::solve) {
        if (run.format.solve_header)
            run.format.solve_header(run.out, names);
    } else if (run.format.schedules_header) {
        run.format.schedules_header(run.out);
    }
}

// The cells as they go out: a terminal would obey their control characters,
// which show there as '?'; files and pipes get the bytes as read.
struct shown_cells {
    std::string_view views[csv_reader::field_limit];
    char texts[2 * csv_reader::record_limit];
    std::span<const std::string_view> cells;
};
void show_cells(const run_state& run, std::span<const std::string_view> cells, shown_cells& out)
{
    out.cells = cells;
    if (!run.terminal)
        return;
    std::size_t used = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        char* text = out.texts + used;
        out.views[i] = {text, mask_control_characters(cells[i], text, cells[i].size() + 1)};
        used += cells[i].size() + 1;
    }
    out.cells = {out.views, cells.size()};
}

// A schedule's loan that gives its payments and no payment: its payment is
// worked out from them first; one that gives neither does as the command line does.
bool payment_from_term(const run_state& run, std::span<const std::string_view> cells)
{
    if (run.command_run != command::schedule || gives_value(run.header, cells, option_id::payment))
        return false;
    return gives_value(run.header, cells, option_id::payments) || run.request.payment_from_term;
}

// The cells the command uses over the loan, and what it still lacks; false
// with the refusal's message. A schedule from its term gets its payment here.
bool take_cells(const run_state& run, std::span<const std::string_view> cells, loan_profile& loan,
                char (&message)[CELL_MESSAGE_SIZE])
{
    bool from_term = payment_from_term(run, cells);
    command needs = from_term ? command::solve_payment_size : run.command_run;
    command_set uses = set_of(run.command_run) | set_of(needs);
    if (!apply_loan_cells(run.header, cells, loan, message, uses) ||
        !loan_complete(needs, loan, message, run.command_run))
        return false;
    loan_problem problem = from_term ? solve_schedule_payment(loan) : loan_problem::none;
    if (problem == loan_problem::none)
        return true;
    copy_text(message, problem_text(problem));
    return false;
}

void solve_one(run_state& run, std::span<const std::string_view> cells, std::string_view as_read)
{
    loan_profile loan = run.base;
    std::span<const std::string_view> names(run.names, run.header.count);
    char message[CELL_MESSAGE_SIZE];
    solve_outcome outcome{loan_problem::none, "", 0};
    bool taken = take_cells(run, cells, loan, message);
    if (taken)
        outcome = solve_loan(loan, run.request.what, run.request.debug);
    shown_cells shown_as;
    show_cells(run, cells, shown_as);
    solve_row row = taken ? solve_row_of(outcome, loan, run.request.what, names, shown_as.cells)
                          : solve_row{names, shown_as.cells, false, 0, false, 0, message};
    // A terminal's cells are shown masked, never as read.
    if (!run.terminal)
        row.cells_as_read = as_read;
    if (!row.solved)
        note_refused(run);
    run.format.solve_record(run.out, row);
}

// A loan that gives no schedule: its id and the message where its rows would be.
void put_refused_schedule(run_state& run, std::string_view id, std::string_view message)
{
    note_refused(run);
    run.format.refused(run.out, id, message);
}

// The run into sink with its rows held in memory until the loan is known to
// close, so that a refused loan leaves none; the run's result.
schedule_result run_held(run_state& run, const loan_profile& loan, double rate,
                         const schedule_sink& sink, std::string_view id)
{
    run.out.hold();
    schedule_result done = run_loan_schedule(loan, rate, &sink);
    if (done.problem != loan_problem::none) {
        run.out.take_back();
        put_refused_schedule(run, id, problem_text(done.problem));
        return done;
    }
    if (!run.out.overflowed()) {
        run.out.release();
        return done;
    }
    // Rows that outgrew the block: the loan is known to close, so it runs again straight out.
    run.out.take_back();
    return run_loan_schedule(loan, rate, &sink);
}

// The loan's records through its format, held until the loan is known to close.
void schedule_records(run_state& run, const loan_profile& loan, double rate, std::string_view id)
{
    format_state state;
    format_run job{&run.out, nullptr, &loan, &loan, rate, true, false, id, 0, state};
    schedule_sink sink{};
    loan_problem problem = run.format.start(job, sink);
    if (problem != loan_problem::none) {
        put_refused_schedule(run, id, problem_text(problem));
        return;
    }
    schedule_result done = run_held(run, loan, rate, sink, id);
    if (done.problem == loan_problem::none)
        run.format.finish(job, done);
}

// The loan's picture into the folder; its line names the file, or gives the refusal.
void schedule_picture(run_state& run, const loan_profile& loan, double rate, std::string_view id,
                      std::span<const std::string_view> cells)
{
    // The file's name comes from the id as read, never as a terminal shows it.
    std::string_view id_read = run.header.has_id() ? cells[run.header.id_at] : id;
    char file[LONG_PATH_SIZE];
    char message[PICTURE_MESSAGE_SIZE];
    if (!write_loan_picture(*run.pictures, id_read, run.loans, loan, rate, file, message)) {
        put_refused_schedule(run, id, message);
        return;
    }
    shown_cells shown_file;
    std::string_view written[] = {file};
    show_cells(run, written, shown_file);
    std::string_view line[] = {id, shown_file.cells[0], {}};
    put_csv_record(run.out, line);
    // Which loan went to which file is out before the next picture is drawn.
    run.out.flush();
}

void schedule_one(run_state& run, std::span<const std::string_view> cells)
{
    shown_cells shown_as;
    show_cells(run, cells, shown_as);
    loan_id id{};
    if (run.header.has_id())
        id.text = shown_as.cells[run.header.id_at];
    else
        number_id(id, run.loans);
    loan_profile loan = run.base;
    char message[CELL_MESSAGE_SIZE];
    if (!take_cells(run, cells, loan, message)) {
        put_refused_schedule(run, id.text, message);
        return;
    }
    double rate = 0;
    loan_problem problem = check_loan_schedule(loan, rate);
    if (problem != loan_problem::none) {
        put_refused_schedule(run, id.text, problem_text(problem));
        return;
    }
    if (run.pictures) {
        schedule_picture(run, loan, rate, id.text, cells);
        return;
    }
    if (run.terminal) {
        char name[NAME_SIZE];
        mask_control_characters(loan.loan_name, name, sizeof name);
        copy_text(loan.loan_name, name);
    }
    schedule_records(run, loan, rate, id.text);
}

// The header record as columns; 0, or the status of the run it ends.
int read_header(run_state& run, csv_reader& reader)
{
    switch (reader.next()) {
    case csv_status::record:
        break;
    case csv_status::end:
        return report_usage("%s:1: no header row: the file is empty", shown(run.input));
    case csv_status::malformed:
        return report_usage("%s:%ld: %s", shown(run.input), reader.line(),
                            reader.problem());
    case csv_status::read_error:
        return report(1, "cannot read '%s': %s", shown(run.input),
                      std::strerror(reader.error()));
    }
    std::span<const std::string_view> names = reader.fields();
    header_check check = read_loan_columns(names, run.header);
    if (check.problem != header_problem::none) {
        char what[CELL_MESSAGE_SIZE];
        describe_header_problem(check, names, what);
        return report_usage("%s:%ld: %s", shown(run.input), reader.line(), what);
    }
    for (std::size_t i = 0; i < run.header.count; ++i)
        run.names[i] = column_name(run.header.columns[i]);
    return 0;
}

// A malformed line, on standard error and as a record in the output where its
// loan's would be: its line number and what is wrong, its cells empty.
void put_malformed(run_state& run, long line, const char* problem)
{
    report(3, "%s:%ld: %s", shown(run.input), line, problem);
    char message[CELL_MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "line %ld: %s", line, problem);
    if (run.request.action == batch_action::solve) {
        std::string_view empty[loans_column_limit] = {};
        std::span<const std::string_view> names(run.names, run.header.count);
        note_refused(run);
        run.format.solve_record(run.out, {names, {empty, run.header.count}, false, 0, false, 0,
                                          message});
        return;
    }
    // Without an id column, a loan's id is its place, which the line takes too.
    loan_id id{};
    if (!run.header.has_id())
        number_id(id, run.loans);
    put_refused_schedule(run, id.text, message);
}

// Every record after the header: a loan each, or a malformed line reported.
void run_loans(run_state& run, csv_reader& reader)
{
    // A write that failed ends the run: the records after it would go nowhere.
    while (!run.out.failed()) {
        csv_status status = reader.next();
        if (status == csv_status::end)
            return;
        if (status == csv_status::read_error) {
            run.status = report(1, "cannot read '%s': %s", shown(run.input),
                                std::strerror(reader.error()));
            return;
        }
        ++run.loans;
        if (status == csv_status::malformed) {
            put_malformed(run, reader.line(), reader.problem());
            continue;
        }
        if (reader.field_count() != run.header.count) {
            char problem[96];
            std::snprintf(problem, sizeof problem, "%zu fields where the header has %zu",
                          reader.field_count(), run.header.count);
            put_malformed(run, reader.line(), problem);
            continue;
        }
        if (run.request.action == batch_action::solve)
            solve_one(run, reader.fields(), reader.as_read());
        else
            schedule_one(run, reader.fields());
    }
}

} // namespace

int run_many_loans(const batch_request& request, const loan_profile& base)
{
    const char* input = is_dash(request.loans) ? standard_input : request.loans;
    loans_input in(request.loans);
    if (in.fd < 0)
        return report(1, "cannot read '%s': %s", shown(input), std::strerror(errno));
    // The target is looked at, and made ready, before the input is read.
    // Pictures go into the folder --output names, their lines to standard output.
    const format_row& format = format_of(request.format);
    bool pictures = format.pictures;
    static loan_pictures folder;
    start_pictures(folder, request.output);
    batch_output target;
    if (!target.open(pictures ? nullptr : request.output))
        return report_write("", target.shown_name(), target.error());
    output_buffer out(target.stream(), held_rows_block);
    csv_reader reader(in.fd, flush_output, &out);
    run_state run{request, base, input, command_of_request(request), target.to_terminal(),
                  {}, {}, out, format, pictures ? &folder : nullptr};
    int status = read_header(run, reader);
    if (status != 0) {
        target.refuse();
        return status;
    }
    put_header(run);
    run_loans(run, reader);
    // The commit after a failed write too: the target keeps the failure's cause.
    bool flushed = out.flush();
    if (!target.commit() || !flushed)
        return report_write("", target.shown_name(), target.error());
    return run.status;
}
