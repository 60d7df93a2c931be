// The loans file's header and its cells read into a loan, with the command
// line's rules and the menus' checks and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/loan_record.h"
#include "core/loans_file.h"

namespace {

std::string header_outcome(const std::vector<std::string_view>& names)
{
    loans_header header{};
    header_check check = read_loans_header(names, header);
    char text[CELL_MESSAGE_SIZE];
    describe_header_problem(check, names, text, sizeof text);
    if (check.problem != header_problem::none)
        return text;
    std::string columns;
    for (std::size_t i = 0; i < header.count; ++i)
        columns += std::string(i ? "," : "") + std::string(loan_column_name(header.columns[i]));
    return columns + (header.has_id() ? " id at " + std::to_string(header.id_at) : " no id");
}

// One cell over the start-up loan; the message, or "" when it was taken.
std::string cell_outcome(std::string_view column, std::string_view text, loan_profile& loan)
{
    reset_loan_profile(loan);
    std::vector<std::string_view> names{column};
    loans_header header{};
    EXPECT_EQ(read_loans_header(names, header).problem, header_problem::none) << column;
    char message[CELL_MESSAGE_SIZE];
    std::vector<std::string_view> cells{text};
    bool taken = apply_loan_cells(header, cells, loan, message);
    EXPECT_EQ(taken, message[0] == '\0') << column << " " << text;
    return message;
}

} // namespace

TEST(loans_file, header_names_the_columns_once_each)
{
    const struct {
        std::vector<std::string_view> names;
        std::string outcome;
    } cases[] = {
        {{"loan", "rate", "payments"}, "loan,rate,payments no id"},
        {{"name", "id", "start", "lines", "every", "extra", "interval", "compounding", "payment",
          "loan", "rate", "payments"},
         "name,id,start,lines,every,extra,interval,compounding,payment,loan,rate,payments id at 1"},
        {{"id"}, "id id at 0"},
        {{"loan", "rte"}, "unknown column 'rte'"},
        {{"Loan"}, "unknown column 'Loan'"},
        {{" loan"}, "unknown column ' loan'"},
        {{"--loan"}, "unknown column '--loan'"},
        {{"result"}, "unknown column 'result'"},
        {{"rate", "loan", "rate"}, "column 'rate' named twice"},
        {{"id", "id"}, "column 'id' named twice"},
        {{"loan", ""}, "column 2 has no name"},
        {{"a\x1b[31m"}, "unknown column 'a\\033[31m'"},
        {{std::string_view("0123456789012345678901234567890123456789abc")},
         "unknown column '0123456789012345678901234567890123456789...'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(header_outcome(c.names), c.outcome);
}

TEST(loans_file, cells_follow_the_command_lines_rules)
{
    const struct {
        std::string_view column, text, message;
    } refused[] = {
        {"loan", "100,000", "loan: '100,000' is not a number"},
        {"loan", "100k", "loan: '100k' is not a number"},
        {"payment", "nan", "payment: 'nan' is not a number"},
        {"rate", "9,5", "rate: '9,5' is not a number"},
        {"rate", "%9", "rate: '%9' is not a number"},
        {"compounding", "0", "compounding: Value must be greater than zero"},
        {"payments", "30y", "payments: '30y' is not a number"},
        {"payments", "-1", "payments: Value must be greater than zero"},
        {"loan", "1000000000000", "loan: Values approaching national debt can't be handled!"},
        {"interval", "2 fortnights", "interval: '2 fortnights' is not a number of weeks or months"},
        {"interval", "weeks", "interval: 'weeks' is not a number of weeks or months"},
        {"interval", "0 weeks", "interval: Invalid interval format: use 'n [Weeks|Months]'"},
        {"start", "Jan 1995", "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {"lines", "20.5x", "lines: '20.5x' is not a number"},
        {"lines", "121", "lines: Lines per page must be between 20 and 120"},
        {"every", "-2", "every: Value must be greater than zero"},
        {"name", std::string_view("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                  "\xc3\xa9"),
         "name: Name of loan cannot be longer than 61 characters"},
    };
    loan_profile loan;
    for (const auto& c : refused)
        EXPECT_EQ(cell_outcome(c.column, c.text, loan), c.message) << c.text;

    EXPECT_EQ(cell_outcome("loan", " 100000 ", loan), "");
    EXPECT_EQ(loan.loan_size, 100000);
    EXPECT_EQ(cell_outcome("rate", "9.5 %", loan), "");
    EXPECT_EQ(loan.interest_rate, 9.5);
    EXPECT_EQ(cell_outcome("interval", "2 wk", loan), "");
    EXPECT_EQ(loan.interval.unit, 'W');
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_STREQ(loan.interval.text, "2.00 Weeks");
    EXPECT_EQ(cell_outcome("start", "feb 28", loan), "");
    EXPECT_EQ(loan.start_month, 1);
    EXPECT_STREQ(loan.start_date, "Feb 28");
    EXPECT_EQ(cell_outcome("name", "Prêt, \"à\" 5 €", loan), "");
    EXPECT_STREQ(loan.loan_name, "Prêt, \"à\" 5 €");
    EXPECT_EQ(cell_outcome("lines", "20", loan), "");
    EXPECT_EQ(loan.lines_per_page, 20);
    // A cell of blanks keeps the value the loan had.
    EXPECT_EQ(cell_outcome("compounding", " \t ", loan), "");
    EXPECT_EQ(loan.compounding, 12);
}

TEST(loans_file, an_extra_of_zero_removes_the_additional_principal)
{
    const struct {
        std::vector<std::string_view> names, cells;
        double extra, every;
        std::string message;
    } cases[] = {
        {{"extra"}, {"0"}, 0, 0, ""},
        {{"extra", "every"}, {"0", "0"}, 0, 0, ""},
        {{"every", "extra"}, {"0", "0"}, 0, 0, ""},
        // Whichever comes first, a count of its own stays for the checks to refuse.
        {{"extra", "every"}, {"0", "3"}, 0, 3, ""},
        {{"every", "extra"}, {"3", "0"}, 0, 3, ""},
        {{"extra", "every"}, {"50", "3"}, 50, 3, ""},
    };
    for (const auto& c : cases) {
        loan_profile loan;
        reset_loan_profile(loan);
        loan.extra_amount = 100;
        loan.extra_frequency = 6;
        loans_header header{};
        ASSERT_EQ(read_loans_header(c.names, header).problem, header_problem::none);
        char message[CELL_MESSAGE_SIZE];
        EXPECT_TRUE(apply_loan_cells(header, c.cells, loan, message));
        EXPECT_EQ(loan.extra_amount, c.extra) << c.cells[0];
        EXPECT_EQ(loan.extra_frequency, c.every) << c.cells[0];
    }
}
