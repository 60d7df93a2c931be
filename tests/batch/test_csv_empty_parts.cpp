// The CSV records with their empty parts (no lead, an empty field), built with
// the undefined-behaviour checks on the CSV sink, which stop at the first fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/formats/csv_sink.h"
#include "core/formats/output_buffer.h"
#include "core/loan/loan_schedule.h"

namespace {

// What the records put into a buffer write to a file.
struct written_records {
    std::FILE* file = std::tmpfile();
    output_storage<4096> storage;
    output_buffer out{file, storage.bytes};
    ~written_records() { std::fclose(file); }
    std::string text()
    {
        out.flush();
        std::string bytes;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes += static_cast<char>(c);
        return bytes;
    }
};

} // namespace

TEST(csv_empty_parts, a_schedule_without_a_lead)
{
    loan_profile loan;
    reset_loan_profile(loan);
    loan.loan_size = 1000;
    loan.payment_size = 100;
    loan.interest_rate = 12;
    double rate = 0;
    ASSERT_EQ(check_loan_schedule(loan, rate), loan_problem::none);
    written_records records;
    csv_schedule csv{&records.out, true, {}, false};
    schedule_sink sink = csv_sink(csv);
    ASSERT_EQ(run_loan_schedule(loan, rate, &sink).problem, loan_problem::none);
    std::string text = records.text();
    EXPECT_EQ(text.substr(0, sizeof csv_header), std::string(csv_header) + "\n");
    EXPECT_EQ(text.substr(sizeof csv_header, 2), "1,");
}

TEST(csv_empty_parts, records_with_empty_fields)
{
    written_records records;
    std::string_view fields[] = {"a1", {}, {}};
    put_csv_record(records.out, fields);
    put_refused_csv_schedule(records.out, {}, {});
    EXPECT_EQ(records.text(), "a1,,\n" + std::string(csv_columns + 1, ',') + "\n");
}
