// The batch requests: the same checks, solvers and engine as the menus, with
// their messages on standard error and the results on standard output or in a file.
#include "app/batch_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/atomic_file.h"
#include "core/csv_sink.h"
#include "core/fixed_text.h"
#include "core/json_sink.h"
#include "core/messages.h"
#include "core/profile_file.h"
#include "core/loan_schedule.h"
#include "core/output_buffer.h"
#include "core/schedule_text.h"
#include "core/solve_row.h"
#include "core/svg_sink.h"

namespace {

constexpr char standard_output[] = "standard output";

int refuse(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    return 1;
}

bool to_standard_output(const char* output)
{
    return output == nullptr || std::strcmp(output, "-") == 0;
}

// The profile the menus would write for the loan; no question about an existing file.
int save_profile(const char* name, loan_profile& loan)
{
    if (profile_name_fits(name))
        copy_text(loan.profile_file, name);
    profile_write result = write_profile_file(name, loan, nullptr);
    if (result == profile_write::written)
        return 0;
    return refuse_file(profile_write_text(result), name);
}

int finish(const batch_request& request, loan_profile& loan)
{
    return request.save ? save_profile(request.save, loan) : 0;
}

bool flush_standard_output() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

// The block every CSV or JSON output of a run is put together in.
output_storage storage;

// The solve as one data record, as a loans file's loan would give it without its columns.
int put_solve_record(const batch_request& request, const solve_outcome& outcome,
                     const loan_profile& loan)
{
    output_buffer out(stdout, storage.bytes);
    solve_row row = solve_row_of(outcome, loan, request.what, {}, {});
    if (request.format == schedule_format::csv) {
        put_solve_header(out, {});
        put_solve_csv(out, row);
    } else {
        put_solve_json(out, row);
    }
    if (!out.flush())
        return refuse_file("Error writing", standard_output);
    return row.solved ? 0 : 1;
}

int run_solve(const batch_request& request, loan_profile& loan)
{
    solve_outcome outcome = solve_loan(loan, request.what, request.debug);
    if (request.format != schedule_format::text) {
        int status = put_solve_record(request, outcome, loan);
        return status != 0 ? status : finish(request, loan);
    }
    if (outcome.problem != loan_problem::none)
        return refuse(problem_text(outcome.problem));
    std::printf("%s\n", outcome.text);
    if (!flush_standard_output())
        return refuse_file("Error writing", standard_output);
    return finish(request, loan);
}

// Where a schedule goes: a file replaced whole, or memory that reaches
// standard output only once the run was not refused.
class schedule_output {
public:
    schedule_output(const schedule_output&) = delete;
    schedule_output& operator=(const schedule_output&) = delete;
    explicit schedule_output(const char* output) : name(output)
    {
        if (to_standard_output(output))
            memory = open_memstream(&bytes, &size);
        else
            file.open(output);
    }
    ~schedule_output()
    {
        if (memory)
            std::fclose(memory);
        std::free(bytes);
    }
    std::FILE* stream() const { return memory ? memory : file.stream(); }
    const char* shown_name() const { return to_standard_output(name) ? standard_output : name; }
    bool commit()
    {
        if (!memory)
            return file.commit();
        bool kept = std::fclose(memory) == 0;
        memory = nullptr;
        return kept && std::fwrite(bytes, 1, size, stdout) == size && flush_standard_output();
    }

private:
    const char* name;
    atomic_file file;
    std::FILE* memory = nullptr;
    char* bytes = nullptr;
    std::size_t size = 0;
};

int run_schedule(const batch_request& request, loan_profile& loan)
{
    double rate = 0;
    loan_problem problem = check_loan_schedule(loan, rate);
    if (problem != loan_problem::none)
        return refuse(problem_text(problem));
    double payments = 0;
    if (request.format == schedule_format::json) {
        schedule_result count = payments_ahead(terms_of(loan, rate));
        if (count.problem != loan_problem::none)
            return refuse(problem_text(count.problem));
        payments = count.payments;
    }
    schedule_output out(request.output);
    std::FILE* file = out.stream();
    output_buffer buffer(file, storage.bytes);
    schedule_text text{first_report_page(loan), file};
    csv_schedule csv{&buffer, true, {}, false};
    json_schedule json{&buffer, &loan, rate, payments, false, {}, false};
    svg_schedule svg{file, &loan, rate, {}, {}, {}, 0, 0};
    schedule_sink sink = request.format == schedule_format::csv    ? csv_sink(csv)
                         : request.format == schedule_format::json ? json_sink(json)
                         : request.format == schedule_format::svg  ? svg_sink(svg)
                                                                   : text_sink(text);
    schedule_result run = run_loan_schedule(loan, rate, file ? &sink : nullptr);
    if (run.problem != loan_problem::none)
        return refuse(problem_text(run.problem));
    if (!file)
        return refuse_file("Cannot open", out.shown_name());
    payout_summary summary{run.payments, run.total_interest, loan.loan_size};
    if (request.format == schedule_format::text)
        write_payout_summary(text, summary);
    else if (request.format == schedule_format::json)
        finish_json(json, summary, without_additional(terms_of(loan, rate)));
    if ((request.format != schedule_format::text && !buffer.flush()) || !out.commit())
        return refuse_file("Error writing", out.shown_name());
    keep_schedule_result(loan, rate, run);
    // A text schedule's file is the loan's schedule file from now on, as the setup menu keeps it.
    if (request.format == schedule_format::text && !to_standard_output(request.output) &&
        field_length(request.output, NAME_SIZE) < NAME_SIZE)
        copy_text(loan.schedule_file, request.output);
    return finish(request, loan);
}

} // namespace

int refuse_file(const char* text, const char* name)
{
    std::fprintf(stderr, "%s\n", file_message(text, name).c_str());
    return 1;
}

int run_batch(const batch_request& request, loan_profile& loan)
{
    if (request.action == batch_action::solve)
        return run_solve(request, loan);
    return run_schedule(request, loan);
}
