// A JSON or CSV schedule's rows as their kept head steps them, against the same
// rows made with printf: numbers that gain a digit, months across a year, a year
// of five digits, a payment that changes, additional rows between, and amounts no
// JSON number holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/formats/csv_sink.h"
#include "core/formats/json_sink.h"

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

// printf's "%.2lf", or for JSON null where no JSON number holds the value.
std::string amount_text(double value, bool json = true)
{
    if (json && !std::isfinite(value))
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

// The day as ISO 8601 writes it: past 9999 in the expanded form, a plus before the year.
void iso_day(char (&date)[64], const civil_date& day)
{
    std::snprintf(date, sizeof date, day.year > 9999 ? "+%d-%02d-%02d" : "%04d-%02d-%02d",
                  day.year, day.month, day.day);
}

std::string expected_row(const schedule_row& r)
{
    char date[64];
    iso_day(date, r.paid_on);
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

// What the buffer wrote, from just after marker on.
std::string rows_written(std::FILE* stream, const std::string& marker)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string bytes;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, stream)) > 0;)
        bytes.append(block, n);
    std::size_t rows = bytes.find(marker);
    return rows == std::string::npos ? bytes : bytes.substr(rows + marker.size());
}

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

std::string expected_csv_row(const schedule_row& r, const std::string& lead)
{
    char date[64];
    iso_day(date, r.paid_on);
    if (r.additional)
        return lead + "," + date + "," + amount_text(r.principal, false) + "," +
               amount_text(r.principal, false) + ",,,," + amount_text(r.balance, false) + ",1\n";
    return lead + std::to_string(r.number) + "," + date + "," + amount_text(r.payment, false) +
           "," + amount_text(r.principal, false) + "," + amount_text(r.interest, false) + "," +
           amount_text(r.principal_to_date, false) + "," + amount_text(r.interest_to_date, false) +
           "," + amount_text(r.balance, false) + ",0\n";
}

// The first byte where got and expected differ, with some of each around it.
void expect_same_rows(const std::string& got, const std::string& expected, const std::string& what)
{
    for (std::size_t at = 0; at < expected.size() && at < got.size(); ++at)
        if (got[at] != expected[at]) {
            ADD_FAILURE() << what << ": the rows first differ at byte " << at
                          << ":\n  wrote    " << got.substr(at > 40 ? at - 40 : 0, 120)
                          << "\n  expected " << expected.substr(at > 40 ? at - 40 : 0, 120);
            return;
        }
    EXPECT_EQ(got.size(), expected.size()) << what;
}

} // namespace

TEST(json_rows, kept_head_steps_as_printf_writes_each_row)
{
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
        expect_same_rows(rows_written(stream, "\"rows\":["), expected, "run " + std::to_string(run));
        ASSERT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
        ASSERT_EQ(ftruncate(fileno(stream), 0), 0);
    }
    std::fclose(stream);
}

// The same rows as CSV records, with no lead and with a loan's id before each,
// one loan after another in the same state as a loans file's run makes them.
TEST(csv_rows, kept_head_steps_as_printf_writes_each_row)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    auto storage = std::make_unique<output_storage<65536>>();
    output_buffer out(stream, storage->bytes);
    csv_schedule csv{&out, true, {}, false};
    schedule_sink sink = csv_sink(csv);
    // Too long an id for the kept head: each row is made whole.
    const std::string leads[] = {"", "7,", "loan 12,", "", std::string(90, 'x') + ","};
    for (const std::string& lead : leads) {
        csv.lead = lead;
        std::string expected;
        sink.begin(sink.context);
        for (const row_case& c : cases) {
            schedule_row r = row_of(c);
            sink.row(sink.context, r);
            expected += expected_csv_row(r, lead);
        }
        ASSERT_TRUE(out.flush());
        expect_same_rows(rows_written(stream, std::string(csv_header) + "\n"), expected,
                         "led by '" + lead + "'");
        ASSERT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
        ASSERT_EQ(ftruncate(fileno(stream), 0), 0);
    }
    std::fclose(stream);
}
