// The batch requests: the same checks, solvers and engine as the menus, every
// target looked at before anything is written, the messages on standard error
// and the results on standard output or where --output points.
#include "app/batch_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/batch_messages.h"
#include "app/batch_output.h"
#include "core/files/atomic_file.h"
#include "core/loan/calendar.h"
#include "core/text/control_characters.h"
#include "core/text/fixed_text.h"
#include "core/loan/loan_schedule.h"
#include "core/files/profile_file.h"
#include "core/formats/output_buffer.h"
#include "core/formats/solve_row.h"

namespace {

// The profile --save writes, made ready before anything is written.
bool open_profile(atomic_file& file, const char* name)
{
    // A longer name is refused, never cut into another one.
    if (!profile_name_fits(name)) {
        report(1, "cannot write profile '%s': the name is longer than 81 bytes", shown(name));
        return false;
    }
    if (file.open(name))
        return true;
    report_write("profile ", name, file.error());
    return false;
}

// The loan's start month as YYYY-MM.
const char* start_text(const loan_profile& loan)
{
    static char text[16];
    *(put_iso_date(text, {first_table_year + loan.start_year, loan.start_month + 1, 1}) - 3) =
        '\0';
    return text;
}

// The record the profile menu would write for the loan.
int save_profile(atomic_file& file, const char* name, loan_profile& loan)
{
    copy_text(loan.profile_file, name);
    if (write_profile_record(file.stream(), loan) && file.commit())
        return 0;
    return report_write("profile ", name, file.error());
}

// The block a run's CSV or JSON records are put together in: into a file, in
// large writes, which cost the kernel less; streamed, in a chunk (streamed_chunk).
output_storage<256 * 1024> records_block;

// Streamed, a text or its records go out in chunks of this size, which are all of
// them that the run holds: small enough that a long schedule touches few more
// pages than a short one, and large enough that most schedules fit in one chunk
// and need no look ahead at whether the run closes.
constexpr std::size_t streamed_chunk = 32 * 1024;

// The solve as one data record, as a loans file's loan would give it without its columns.
int put_solve_record(const batch_request& request, const solve_outcome& outcome,
                     const loan_profile& loan)
{
    const format_row& format = format_of(request.format);
    output_buffer out(stdout, records_block.bytes);
    solve_row row = solve_row_of(outcome, loan, request.what, {}, {});
    if (format.solve_header && request.header)
        format.solve_header(out, {});
    format.solve_record(out, row);
    if (!out.flush())
        return report_write("", nullptr, errno);
    return row.solved ? 0 : 1;
}

// The result line in one write: a stdio buffer for it would cost a look at the
// descriptor, an allocation and the pages of their code, for one short line.
bool write_result_line(const char* text)
{
    char line[RESULT_TEXT_SIZE + 1];
    std::size_t size = std::strlen(text);
    std::memcpy(line, text, size);
    line[size++] = '\n';
    for (std::size_t done = 0; done < size;) {
        ssize_t wrote = write(STDOUT_FILENO, line + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

int run_solve(const batch_request& request, loan_profile& loan)
{
    solve_outcome outcome = solve_loan(loan, request.what, request.debug);
    if (format_of(request.format).solve_record)
        return put_solve_record(request, outcome, loan);
    if (outcome.problem != loan_problem::none)
        return report(1, "%s", problem_text(outcome.problem));
    if (!write_result_line(outcome.text))
        return report_write("", nullptr, errno);
    return 0;
}

int run_schedule(const batch_request& request, loan_profile& loan, batch_output& out)
{
    const format_row& format = format_of(request.format);
    double rate = 0;
    loan_problem problem = check_loan_schedule(loan, rate);
    if (problem != loan_problem::none)
        return report(1, "%s", problem_text(problem));
    // A terminal would obey the control characters of the name: there they show as '?'.
    loan_profile shown_loan = loan;
    if (out.to_terminal())
        mask_control_characters(loan.loan_name, shown_loan.loan_name, sizeof shown_loan.loan_name);
    std::FILE* file = out.stream();
    std::span<char> block(records_block.bytes);
    if (out.streamed_out())
        block = block.first(streamed_chunk + output_buffer::record_room);
    output_buffer buffer(file, block);
    format_state state;
    format_run job{&buffer, file, &loan, &shown_loan, rate, false, request.header, {},
                   out.streamed_out() ? streamed_chunk : 0, state};
    schedule_sink sink{};
    if ((problem = format.start(job, sink)) != loan_problem::none)
        return report(1, "%s", problem_text(problem));
    closing_check check{&loan, rate};
    // The text and the records keep chunks of their own; the picture's pieces are
    // held by the output, which must keep the whole picture should the run be refused.
    out.hold_until(run_closes, &check, format.held_whole);
    // The records come in whole blocks: into a file, no stdio buffer to copy them
    // through first and split each block's write in two.
    if (format.records && !out.streamed_out())
        std::setvbuf(file, nullptr, _IONBF, 0);
    schedule_result run = run_loan_schedule(loan, rate, &sink);
    if (run.problem != loan_problem::none) {
        out.refuse();
        return report(1, "%s", problem_text(run.problem));
    }
    out.allow();
    format.finish(job, run);
    // The commit after a failed write too: the target keeps the failure's cause.
    bool flushed = !format.records || buffer.flush();
    if (!out.commit() || !flushed)
        return report_write("", out.shown_name(), out.error());
    keep_schedule_result(loan, rate, run);
    // A text schedule's file is the loan's schedule file from now on, as the setup menu keeps it.
    if (format.schedule_file && out.shown_name() &&
        field_length(out.shown_name(), NAME_SIZE) < NAME_SIZE)
        copy_text(loan.schedule_file, out.shown_name());
    return 0;
}

// The schedule into out, or the solve when there is none.
int run_one(const batch_request& request, loan_profile& loan, batch_output* out)
{
    return out ? run_schedule(request, loan, *out) : run_solve(request, loan);
}

// With --save: the profile made ready before the run, written after one that
// succeeded. Apart, so that a run without it has no file's room on its stack.
[[gnu::noinline]] int run_saving(const batch_request& request, loan_profile& loan,
                                 batch_output* out)
{
    // A profile keeps a start from Jan 70 to Dec 29 only.
    if (loan.start_year >= YEAR_COUNT)
        return report(1, "cannot write profile '%s': it holds a start up to Dec 29, not %s",
                      shown(request.save), start_text(loan));
    atomic_file profile;
    if (!open_profile(profile, request.save))
        return 1;
    int status = run_one(request, loan, out);
    return status != 0 ? status : save_profile(profile, request.save, loan);
}

int run_request(const batch_request& request, loan_profile& loan, batch_output* out)
{
    return request.save ? run_saving(request, loan, out) : run_one(request, loan, out);
}

// Apart from the solve: a schedule's target, text and records take stack that a
// solve's run need never touch.
[[gnu::noinline]] int schedule_batch(const batch_request& request, loan_profile& loan)
{
    // Every target is looked at, and made ready, before anything is written.
    batch_output out;
    if (!out.open(request.output))
        return report_write("", out.shown_name(), out.error());
    return run_request(request, loan, &out);
}

} // namespace

loan_problem solve_schedule_payment(loan_profile& loan)
{
    return solve_loan(loan, solve_for::payment_size, false).problem;
}

bool run_closes(void* context)
{
    const auto& check = *static_cast<const closing_check*>(context);
    return run_amortization(terms_of(*check.loan, check.rate), nullptr).problem ==
           loan_problem::none;
}

int run_batch(const batch_request& request, loan_profile& loan)
{
    return request.action == batch_action::solve ? run_request(request, loan, nullptr)
                                                 : schedule_batch(request, loan);
}
