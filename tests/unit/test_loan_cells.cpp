// A loans file's cells read into a loan with the command line's rules, the
// menus' checks and texts, and its refusals as a record's message names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loan_cells.h"
#include "core/loan/loan_record.h"

namespace {

// The cells over the start-up loan, with the given values first; the message, or "".
std::string cells_outcome(const std::vector<std::string_view>& names,
                          const std::vector<std::string_view>& cells, loan_profile& loan)
{
    // The header ties each cell's position to a loan column, so it has to be read before any cell
    // can be applied. A name list with a header problem fails here, which keeps a bad test table
    // from passing as a refused cell.
    loans_header header{};
    EXPECT_EQ(read_loan_columns(names, header).problem, header_problem::none);
    char message[CELL_MESSAGE_SIZE];
    bool taken = apply_loan_cells(header, cells, loan, message);
    // The return value and the message must agree: true goes with an empty message and false with
    // some text. A failure is labelled with the first cell, so callers pass at least one.
    EXPECT_EQ(taken, message[0] == '\0') << cells[0];
    return message;
}

// The reset makes each call independent of the last, so one loan can serve many cases. The caller
// can still inspect the loan afterwards, because it holds the result of this one cell over the
// start-up values.
std::string cell_outcome(std::string_view column, std::string_view text, loan_profile& loan)
{
    reset_loan_profile(loan);
    return cells_outcome({column}, {text}, loan);
}

// The problem is described whether or not there is one, so a good header must give an empty text
// rather than leave the buffer unset.
std::string header_text(const std::vector<std::string_view>& names)
{
    loans_header header{};
    header_check check = read_loan_columns(names, header);
    char text[CELL_MESSAGE_SIZE];
    describe_header_problem(check, names, text);
    return text;
}

} // namespace

TEST(loan_cells, refusals_name_the_column_and_the_reason)
{
    // One character more than the 61 that a loan name may have.
    const std::string sixty_two(62, 'x');
    // A cell must be a number from end to end, so "20.5x" is not a number while "20.5" is one but
    // not a whole one. A quoted cell is made fit to print: the escape byte appears as \033, and
    // the last text, 43 characters long, is cut after 40 and closed with three dots.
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
        {"start", "Jan 1995", "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {"start", "Jan 95 x", "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
        {"lines", "20.5x", "lines: '20.5x' is not a number"},
        {"lines", "20.5", "lines: '20.5' is not a whole number"},
        {"lines", "121", "lines: Lines per page must be between 20 and 120"},
        {"every", "-2", "every: Value must be greater than zero"},
        {"name", sixty_two, "name: Name of loan cannot be longer than 61 characters"},
        {"loan", "\x1b[2J", "loan: '\\033[2J' is not a number"},
        {"loan", "0123456789012345678901234567890123456789abc",
         "loan: '0123456789012345678901234567890123456789...' is not a number"},
    };
    loan_profile loan;
    for (const auto& c : refused)
        EXPECT_EQ(cell_outcome(c.column, c.text, loan), c.message) << c.text;
}

TEST(loan_cells, taken_cells_set_the_loan_and_blank_ones_keep_it)
{
    loan_profile loan;
    EXPECT_EQ(cell_outcome("loan", " 100000 ", loan), "");
    EXPECT_EQ(loan.loan_size, 100000);
    // A percent sign after the number is accepted, even with a space before it, whereas "%9" in
    // front is refused.
    EXPECT_EQ(cell_outcome("rate", "9.5 %", loan), "");
    EXPECT_EQ(loan.interest_rate, 9.5);
    EXPECT_EQ(cell_outcome("interval", "2 wk", loan), "");
    EXPECT_EQ(loan.interval.unit, 'W');
    // Two weeks between payments gives 52 / 2 = 26 payments a year.
    EXPECT_EQ(loan.interval.payments_per_year, 26);
    EXPECT_STREQ(loan.interval.text, "2.00 Weeks");
    EXPECT_EQ(cell_outcome("start", "feb 28", loan), "");
    // Months count from 0, so February is 1. The stored text is put into the standard form, "Feb
    // 28", whatever case was typed.
    EXPECT_EQ(loan.start_month, 1);
    EXPECT_STREQ(loan.start_date, "Feb 28");
    // Commas, quotes and letters outside ASCII in the cell reach the name unchanged.
    EXPECT_EQ(cell_outcome("name", "Prêt, \"à\" 5 €", loan), "");
    EXPECT_STREQ(loan.loan_name, "Prêt, \"à\" 5 €");
    EXPECT_EQ(cell_outcome("lines", "20", loan), "");
    EXPECT_EQ(loan.lines_per_page, 20);
    // Spaces and tabs alone count as blank, so the start-up value of 12 stays and no refusal is
    // given.
    EXPECT_EQ(cell_outcome("compounding", " \t ", loan), "");
    EXPECT_EQ(loan.compounding, 12);
    // An extra of 0 removes the additional principal, amount and frequency together.
    reset_loan_profile(loan);
    // Both values are set by hand after the reset, and the next call is cells_outcome because
    // cell_outcome would reset the loan and wipe them out first.
    loan.extra_amount = 100;
    loan.extra_frequency = 6;
    EXPECT_EQ(cells_outcome({"extra"}, {"0"}, loan), "");
    EXPECT_EQ(loan.extra_amount, 0);
    EXPECT_EQ(loan.extra_frequency, 0);
}

TEST(loan_cells, a_loan_lacking_values_names_their_columns)
{
    // The value being solved for is never asked for: solving the loan size lists payment, rate and
    // payments but not loan. An extra amount and its frequency are only useful as a pair, so
    // either one alone asks for the other.
    const struct {
        command which;
        std::vector<std::string_view> names, cells;
        std::string message;
    } cases[] = {
        {command::solve_payment_size, {"loan"}, {"1000"}, "needs rate and payments"},
        {command::solve_loan_size, {"id"}, {"x"}, "needs payment, rate and payments"},
        {command::solve_payment_size, {"loan", "rate", "payments"}, {"1000", "12", "12"}, ""},
        {command::schedule, {"loan", "payment", "rate", "extra"}, {"1000", "100", "12", "50"},
         "extra needs every"},
        {command::schedule, {"loan", "payment", "rate", "every"}, {"1000", "100", "12", "3"},
         "every needs extra"},
    };
    for (const auto& c : cases) {
        loan_profile loan;
        reset_loan_profile(loan);
        // Each cell is valid by itself, so applying them succeeds. What is lacking shows only when
        // loan_complete looks at the loan as a whole for the given command.
        EXPECT_EQ(cells_outcome(c.names, c.cells, loan), "");
        // Starting from an empty text lets the comparison below hold for a complete loan, even if
        // nothing is written to the buffer.
        char message[CELL_MESSAGE_SIZE] = "";
        EXPECT_EQ(loan_complete(c.which, loan, message), c.message.empty()) << c.message;
        EXPECT_EQ(std::string(message), c.message);
    }
}

TEST(loan_cells, a_column_the_command_does_not_use_is_left_unchecked)
{
    std::vector<std::string_view> names{"loan", "rate", "payments", "start", "payment"};
    // Two cells are bad on purpose: "Jan 1995" has a four-digit year and "lots" is no number. With
    // every column in use, the row would be refused.
    std::vector<std::string_view> cells{"1000", "12", "12", "Jan 1995", "lots"};
    loans_header header{};
    ASSERT_EQ(read_loan_columns(names, header).problem, header_problem::none);
    loan_profile loan;
    reset_loan_profile(loan);
    // Remembered so that the check below can show the skipped payment cell left the field alone.
    double payment = loan.payment_size;
    char message[CELL_MESSAGE_SIZE];
    // A solve of the payment uses neither the start nor the payment it works out.
    EXPECT_TRUE(apply_loan_cells(header, cells, loan, message,
                                 set_of(command::solve_payment_size)))
        << message;
    EXPECT_EQ(loan.payment_size, payment);
    EXPECT_EQ(loan.num_payments, 12);
    // A schedule uses the start: there the cell is refused.
    EXPECT_FALSE(apply_loan_cells(header, cells, loan, message, set_of(command::schedule)));
    // The payment cell "lots" is still in the row, but the message is about start, the earlier of
    // the two bad cells.
    EXPECT_STREQ(message, "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)");
}

TEST(loan_cells, a_value_is_given_by_a_cell_not_blank)
{
    std::vector<std::string_view> names{"id", "payment", "payments"};
    loans_header header{};
    ASSERT_EQ(read_loan_columns(names, header).problem, header_problem::none);
    // The three columns cover the three situations: payment is present but blank, payments holds a
    // value, and rate has no column at all. Only the second counts as given.
    std::vector<std::string_view> cells{"a", " ", "360"};
    EXPECT_FALSE(gives_value(header, cells, option_id::payment));
    EXPECT_TRUE(gives_value(header, cells, option_id::payments));
    EXPECT_FALSE(gives_value(header, cells, option_id::rate));
}

TEST(loan_cells, iso_starts_are_taken_from_1970_on)
{
    // Years are counted from 1970 and months from 0, so "2045-03" gives month 2 and year 2045 -
    // 1970 = 75, and the last year gives 9999 - 1970 = 8029. "2030-13" has the right shape but no
    // such month, so it gets the range message; "2030-1" lacks a digit, is not read as YYYY-MM,
    // and gets the message for the other form.
    const struct {
        std::string_view text;
        int month, year;
        std::string message;
    } cases[] = {
        {"2045-03", 2, 75, ""},
        {" 1970-01 ", 0, 0, ""},
        {"2029-12", 11, 59, ""},
        {"9999-12", 11, 8029, ""},
        {"1969-12", 0, 0, "start: A start YYYY-MM is a month from 1970-01 to 9999-12"},
        {"2030-13", 0, 0, "start: A start YYYY-MM is a month from 1970-01 to 9999-12"},
        {"2030-1", 0, 0, "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"},
    };
    for (const auto& c : cases) {
        loan_profile loan;
        EXPECT_EQ(cell_outcome("start", c.text, loan), c.message) << c.text;
        // For a refused text the month and year in the table are only fillers, so they are not
        // compared.
        if (!c.message.empty())
            continue;
        EXPECT_EQ(loan.start_month, c.month) << c.text;
        EXPECT_EQ(loan.start_year, c.year) << c.text;
    }
}

TEST(loan_cells, header_problems_name_the_column)
{
    EXPECT_EQ(header_text({"loan", "rte"}), "unknown column 'rte'");
    EXPECT_EQ(header_text({"rate", "loan", "rate"}), "column 'rate' named twice");
    // A column without a name has nothing to quote, so it is given by its position, counted from
    // 1.
    EXPECT_EQ(header_text({"loan", ""}), "column 2 has no name");
    // Control bytes in a name are written out as in cell messages, so a file cannot send escape
    // sequences to the terminal through its header.
    EXPECT_EQ(header_text({"a\x1b[31m"}), "unknown column 'a\\033[31m'");
    EXPECT_EQ(header_text({"loan"}), "");
}

TEST(loan_cells, the_columns_are_the_loan_values_options)
{
    // The names are fetched twice, once for each end of the range, so both calls must refer to the
    // same sequence.
    std::vector<std::string_view> names(loan_column_names().begin(), loan_column_names().end());
    // The comparison covers order as well as content, so moving a column breaks it just as adding
    // one does.
    EXPECT_EQ(names, (std::vector<std::string_view>{"loan", "payment", "rate", "compounding",
                                                    "payments", "interval", "extra", "every",
                                                    "start", "lines", "name"}));
    // The id column is accepted in a header but is not one of the loan values, so it is checked
    // apart from the list.
    EXPECT_EQ(column_name(id_column), "id");
}
