// A JSON schedule's rows as their kept head steps them, against the same rows
// made with printf: numbers that gain a digit, months across a year, a year of
// five digits, a payment that changes, additional rows between, and amounts no
// JSON number holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/json_sink.h"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

struct row_case {
    int number; // 0: an additional row
    civil_date paid_on;
    double payment;
    double principal;
    double balance;
};

std::string amount_text(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[400];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return text;
}

schedule_row row_of(const row_case& c)
{
    schedule_row r{};
    r.number = c.number;
    r.additional = c.number == 0;
    r.payment = c.payment;
    r.principal = c.principal;
    r.interest = c.payment - c.principal;
    r.principal_to_date = c.principal * 3;
    r.interest_to_date = r.interest * 3;
    r.balance = c.balance;
    r.paid_on = c.paid_on;
    return r;
}

std::string expected_row(const schedule_row& r)
{
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.paid_on.year, r.paid_on.month,
                  r.paid_on.day);
    if (r.additional)
        return "{\"number\":null,\"date\":\"" + std::string(date) + "\",\"payment\":" +
               amount_text(r.principal) + ",\"principal\":" + amount_text(r.principal) +
               ",\"interest\":null,\"principal_to_date\":null,\"interest_to_date\":null,"
               "\"balance\":" +
               amount_text(r.balance) + ",\"additional\":true}";
    return "{\"number\":" + std::to_string(r.number) + ",\"date\":\"" + date +
           "\",\"payment\":" + amount_text(r.payment) + ",\"principal\":" +
           amount_text(r.principal) + ",\"interest\":" + amount_text(r.interest) +
           ",\"principal_to_date\":" + amount_text(r.principal_to_date) +
           ",\"interest_to_date\":" + amount_text(r.interest_to_date) +
           ",\"balance\":" + amount_text(r.balance) + ",\"additional\":false}";
}

// The rows after the loan object, up to the end of what the buffer wrote.
std::string rows_written(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string bytes;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, stream)) > 0;)
        bytes.append(block, n);
    std::size_t rows = bytes.find("\"rows\":[");
    return rows == std::string::npos ? bytes : bytes.substr(rows + 8);
}

} // namespace

TEST(json_rows, kept_head_steps_as_printf_writes_each_row)
{
    const row_case cases[] = {
        {8, {1999, 11, 1}, 89.14, 5.81, 999994.19},
        {9, {1999, 12, 1}, 89.14, 5.86, 999988.33},
        {10, {2000, 1, 1}, 89.14, 5.91, 999982.42},   // a digit more, and a new year
        {11, {2000, 1, 8}, 89.14, 0.004999, 0.005},   // a new day, amounts at half a cent
        {0, {2000, 1, 8}, 0, 250, 999732.42},         // additional principal
        {12, {2000, 2, 15}, 89.14, 5.96, 999726.46},  // the number goes on after it
        {99, {2007, 3, 1}, 89.14, 9999999.99, 1e7},  // a gap; ten and eleven places
        {100, {2007, 4, 1}, 89.14, 1073741824.0, 1e15},
        {101, {2007, 5, 1}, 89.14, -0.01, -0.0},      // signs the usual path does not take
        {102, {2007, 6, 1}, 89.140000001, 6.01, 5.0}, // the payment changes
        {103, {2007, 7, 1}, 89.140000001, infinity, 4.0},  // no JSON number for these
        {104, {2007, 8, 1}, not_a_number, 6.02, -infinity},
        {105, {2007, 9, 1}, not_a_number, 6.03, 3.0},
        {106, {2007, 10, 1}, 89.14, 6.04, 2.0},
        {109, {2007, 11, 1}, 89.14, 6.04, 2.0},
        {110, {2007, 12, 1}, 89.14, 6.04, 2.0},       // a carry inside the number
        {1999, {2008, 1, 1}, 89.14, 6.04, 2.0},
        {2000, {2008, 2, 1}, 89.14, 6.04, 2.0},       // carries through three digits
        {99998, {9999, 11, 1}, 89.14, 6.05, 1.0},
        {99999, {9999, 12, 1}, 89.14, 6.06, 0.5},
        {100000, {10000, 1, 1}, 89.14, 6.07, 0.25},   // six digits, five in the year
        {100001, {10000, 2, 1}, 89.14, 6.08, 0.125},
        {100001, {10000, 2, 1}, 89.14, 6.08, 0.125},  // the same number again
        {2147483646, {2000, 1, 1}, 89.14, 6.09, 0.0},
        {2147483647, {2000, 1, 31}, 89.14, 6.1, 0.0},
        {7, {1999, 10, 1}, 89.14, 6.11, 0.0}, // the next run's first row follows it
    };
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    auto storage = std::make_unique<output_storage<65536>>();
    output_buffer out(stream, storage->bytes);
    loan_profile loan;
    reset_loan_profile(loan);
    json_schedule json{&out, &loan, 0.01, 30, false, {}, false};
    schedule_sink sink = json_sink(json);
    // Twice in one schedule's state: the second run's first row steps the kept head.
    for (int run = 0; run < 2; ++run) {
        std::string expected;
        sink.begin(sink.context);
        for (const row_case& c : cases) {
            schedule_row r = row_of(c);
            sink.row(sink.context, r);
            expected += (expected.empty() ? "" : ",") + expected_row(r);
        }
        ASSERT_TRUE(out.flush());
        std::string got = rows_written(stream);
        for (std::size_t at = 0; at < expected.size() && at < got.size(); ++at)
            if (got[at] != expected[at]) {
                ADD_FAILURE() << "run " << run << ": the rows first differ at byte " << at
                              << ":\n  wrote    " << got.substr(at > 40 ? at - 40 : 0, 120)
                              << "\n  expected " << expected.substr(at > 40 ? at - 40 : 0, 120);
                break;
            }
        EXPECT_EQ(got.size(), expected.size()) << "run " << run;
        ASSERT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
        ASSERT_EQ(ftruncate(fileno(stream), 0), 0);
    }
    std::fclose(stream);
}
