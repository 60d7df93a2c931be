// The schedule text as a sink with an end: a refused run drops what its text
// buffered, so none of it reaches its own stream or the stream of a later run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/loan/loan_schedule.h"
#include "schedule_loans.h"

namespace {

// Everything written to the stream so far.
std::string stream_bytes(std::FILE* stream)
{
    std::fflush(stream);
    std::string bytes;
    std::rewind(stream);
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, stream)) > 0;)
        bytes.append(block, n);
    return bytes;
}

loan_profile loan_of(const schedule_loan& l)
{
    loan_profile record;
    reset_loan_profile(record);
    apply_loan(record, l);
    return record;
}

// The run of the loan into text, its summary after it when the run closed.
schedule_result run_into(schedule_text& text, const loan_profile& record)
{
    double rate = 0;
    EXPECT_EQ(check_loan_schedule(record, rate), loan_problem::none);
    schedule_sink sink = text_sink(text);
    schedule_result run = run_loan_schedule(record, rate, &sink);
    if (run.problem == loan_problem::none)
        write_payout_summary(text, {run.payments, run.total_interest, record.loan_size});
    return run;
}

// The worked loan, and a loan whose rate is so small that rounding leaves a
// balance after its 90 rows: refused once its rows are in the text's buffer.
const schedule_loan good_loan{1000, 100, 12, 12, 1, 'M', 0, 0, "Jan 93", 55};
const schedule_loan refused_loan{1e6, 11144.444444444443, 2e-7, 12, 1, 'M', 0, 0, "Jan 93", 55};

} // namespace

TEST(schedule_sink, refused_run_leaves_nothing_in_any_stream)
{
    loan_profile good = loan_of(good_loan);
    loan_profile refused = loan_of(refused_loan);

    std::FILE* alone = std::tmpfile();
    ASSERT_NE(alone, nullptr);
    auto first_text = std::make_unique<schedule_text>(first_report_page(good), alone);
    ASSERT_EQ(run_into(*first_text, good).problem, loan_problem::none);
    std::string good_bytes = stream_bytes(alone);
    ASSERT_FALSE(good_bytes.empty());

    std::FILE* refused_stream = std::tmpfile();
    std::FILE* later_stream = std::tmpfile();
    std::FILE* other_stream = std::tmpfile();
    ASSERT_NE(refused_stream, nullptr);
    ASSERT_NE(later_stream, nullptr);
    ASSERT_NE(other_stream, nullptr);
    auto text = std::make_unique<schedule_text>(first_report_page(refused), refused_stream);
    schedule_result run = run_into(*text, refused);
    EXPECT_EQ(run.problem, loan_problem::rate_too_small);
    EXPECT_GT(run.payments, 0) << "the refusal must come after rows were buffered";
    EXPECT_EQ(stream_bytes(refused_stream), "");

    // The same text taken on for the good loan into another stream.
    text->page = first_report_page(good);
    text->file = later_stream;
    EXPECT_EQ(run_into(*text, good).problem, loan_problem::none);
    EXPECT_EQ(stream_bytes(later_stream), good_bytes);

    // A text of its own after the refused run.
    auto other_text = std::make_unique<schedule_text>(first_report_page(good), other_stream);
    EXPECT_EQ(run_into(*other_text, good).problem, loan_problem::none);
    EXPECT_EQ(stream_bytes(other_stream), good_bytes);
    EXPECT_EQ(stream_bytes(refused_stream), "");

    for (std::FILE* f : {alone, refused_stream, later_stream, other_stream})
        std::fclose(f);
}
