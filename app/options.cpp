// The table of options and commands, and each loan value read whole first,
// then by the menus' own reply rules for their ranges and texts.
#include "app/options.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/loan/calendar.h"
#include "core/text/fixed_text.h"
#include "core/loan/replies.h"
#include "core/text/utf8_text.h"
#include "core/text/whole_value.h"

namespace {

// Each set is one bit at the place of the command's enum value: solve_loan_size is 1, so loan_size
// is 2, and schedule is 5, so its set is 32. The option rows join these with | and drop one with &
// ~, and used_by & set_of(c) then asks whether a command takes the option.
constexpr command_set loan_size = set_of(command::solve_loan_size);
constexpr command_set payment_size = set_of(command::solve_payment_size);
constexpr command_set interest_rate = set_of(command::solve_interest_rate);
constexpr command_set num_payments = set_of(command::solve_num_payments);
constexpr command_set schedule = set_of(command::schedule);
// The union is 62. Bit 0, the bit of command::none, is left out, so no option row counts none
// among its commands.
constexpr command_set every_command =
    loan_size | payment_size | interest_rate | num_payments | schedule;

// The none row carries the same action and solve as --solve=L only because the fields need some
// value, so a search by action has to pass over it. The schedule row's solve is likewise not
// looked at when a request is matched.
constexpr std::array<command_row, 6> commands{{
    {command::none, "", "", '\0', batch_action::solve, solve_for::loan_size},
    {command::solve_loan_size, "--solve=L", "the loan size", 'L', batch_action::solve,
     solve_for::loan_size},
    {command::solve_payment_size, "--solve=P", "the payment size", 'P', batch_action::solve,
     solve_for::payment_size},
    {command::solve_interest_rate, "--solve=I", "the interest rate", 'I', batch_action::solve,
     solve_for::interest_rate},
    {command::solve_num_payments, "--solve=N", "the number of payments", 'N',
     batch_action::solve, solve_for::num_payments},
    {command::schedule, "--schedule", "the number of payments", '\0', batch_action::schedule,
     solve_for::loan_size},
}};

// In the order of the help; a prefix that starts several names lists them in this order.
constexpr std::array<option_row, 22> options{{
    {option_id::help, "help", option_value::none, 0, 0, false, nullptr, false},
    {option_id::version, "version", option_value::none, 0, 0, false, nullptr, false},
    {option_id::solve, "solve", option_value::solve_letter, 0, 0, false, nullptr, false},
    {option_id::schedule, "schedule", option_value::none, 0, 0, false, nullptr, false},
    // A record a loan in place of its rows.
    {option_id::summary, "summary", option_value::none, schedule, 0, false, nullptr, false},
    // A solve's result as a data record, or a schedule's form.
    {option_id::format, "format", option_value::format_word, every_command, 0, false, nullptr,
     false},
    {option_id::output, "output", option_value::file_name, schedule, 0, false, nullptr, false},
    // Records without their header, so that the outputs of shares of a run join up.
    {option_id::no_header, "no-header", option_value::none, every_command, 0, false, nullptr,
     false},
    {option_id::save, "save", option_value::file_name, every_command, 0, false, nullptr, false},
    // The menus' debug mode shows more only in the interest rate's result.
    {option_id::debug, "debug", option_value::none, interest_rate, 0, false, nullptr, false},
    {option_id::loans, "loans", option_value::file_name, every_command, 0, false, nullptr, false},
    {option_id::loan, "loan", option_value::number, every_command & ~loan_size, loan_size, true,
     &loan_profile::loan_size, true},
    {option_id::payment, "payment", option_value::number, every_command & ~payment_size,
     payment_size, true, &loan_profile::payment_size, true},
    {option_id::rate, "rate", option_value::rate, every_command & ~interest_rate, interest_rate,
     true, &loan_profile::interest_rate, true},
    {option_id::compounding, "compounding", option_value::number, every_command, 0, true,
     &loan_profile::compounding, true},
    {option_id::payments, "payments", option_value::number, loan_size | payment_size | interest_rate,
     num_payments | schedule, true, &loan_profile::num_payments, true},
    {option_id::interval, "interval", option_value::interval, every_command, 0, true, nullptr,
     false},
    {option_id::extra, "extra", option_value::number_or_none, num_payments | schedule, 0, true,
     &loan_profile::extra_amount, false},
    {option_id::every, "every", option_value::number_or_none, num_payments | schedule, 0, true,
     &loan_profile::extra_frequency, false},
    {option_id::start, "start", option_value::date, schedule, 0, true, nullptr, false},
    {option_id::lines, "lines", option_value::lines, schedule, 0, true, nullptr, false},
    {option_id::name, "name", option_value::name, schedule, 0, true, nullptr, false},
}};

// command_of and option_of index their tables by enum value without a search, so a row out of
// place would hand back another option's rules. A table declared larger than its list of rows
// fails here too: the rows left over have id 0, which is not their place. A new enumerator needs
// its row at the same position.
constexpr bool in_id_order()
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (static_cast<std::size_t>(options[i].id) != i)
            return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (static_cast<std::size_t>(commands[i].which) != i)
            return false;
    return true;
}
static_assert(in_id_order(), "a row's place is its id");

// The longest name now is compounding, with 11 characters against a limit of 16. A longer name
// stops the build here, before any room sized by the limit could overflow.
constexpr bool names_within_limit()
{
    for (const option_row& row : options)
        if (row.name.size() > option_name_limit)
            return false;
    return true;
}
static_assert(names_within_limit(), "the record room of many loans counts on it");

// The rows a command cannot do without, in the table's order, looked up once rather than
// sought through the whole table at every loan.
struct needed_rows {
    // Sized for the case that every option is needed; only the first count entries point to rows,
    // and the rest stay null.
    std::array<const option_row*, options.size()> rows;
    std::size_t count;
};
// Worked out at compile time. For --solve=L it holds payment, rate, compounding and payments; for
// --schedule it holds loan, payment, rate and compounding. A row marked needed must also have its
// number member set, since missing_values reads the loan through it without a test for null.
constexpr std::array<needed_rows, commands.size()> needed_by_command = [] {
    std::array<needed_rows, commands.size()> needed{};
    for (const command_row& c : commands)
        for (const option_row& row : options)
            if (row.needed && (row.used_by & set_of(c.which))) {
                // The none row gets an entry as well, with count 0, because no used_by set has its
                // bit; missing_values asked about none therefore finds no needed value absent.
                needed_rows& n = needed[static_cast<std::size_t>(c.which)];
                n.rows[n.count++] = &row;
            }
    return needed;
}();

value_result taken() { return {value_fault::none, ""}; }

value_result checked(reply_problem problem)
{
    if (problem == reply_problem::none)
        return taken();
    // Whatever the problem was, the fault is refused and the reason travels in text, which is why
    // value_fault_text has nothing to add for it.
    return {value_fault::refused, reply_text(problem)};
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Exactly two words, with blanks around and between them at most.
bool two_words(std::string_view text)
{
    // A word is counted at its first character and the inner loop then runs to its end, so it
    // counts once. "Jan 26" and "  Jan   26 " both give 2, "Jan" gives 1 and an empty text gives
    // 0.
    int words = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        ++words;
        while (i < text.size() && !is_blank(text[i]))
            ++i;
    }
    return words == 2;
}

// "Mmm yy" as the menus take it, or "YYYY-MM" for any month from 1970 on.
value_result read_start(const char* value, loan_profile& loan)
{
    int year = 0;
    int month = 0;
    // The ISO form is tried first, and only a text that is not of that form goes on to the menus'
    // parser. A text that has the form but a month out of range, such as 2026-13, is refused below
    // with its own message.
    if (!read_iso_month(value, year, month)) {
        // One word or three end here, so parse_start_date sees only texts of exactly two words.
        if (!two_words(value))
            return checked(reply_problem::bad_date);
        return checked(
            parse_start_date(value, loan.start_month, loan.start_year, loan.start_date));
    }
    if (year < first_table_year || year > last_iso_start_year || month < 1 || month > 12)
        return {value_fault::refused, "A start YYYY-MM is a month from 1970-01 to 9999-12"};
    // The record counts months from 0 and years from first_table_year: 2026-03 is stored as month
    // 2 and year 56. The range check has to come before this, as it also keeps both values within
    // int16_t.
    loan.start_month = static_cast<int16_t>(month - 1);
    loan.start_year = static_cast<int16_t>(year - first_table_year);
    // Writes the date's text from the two numbers just stored, so that the record's text and
    // numbers name the same month.
    format_date(loan.start_date, loan.start_month, loan.start_year);
    return taken();
}

value_result read_lines(std::string_view value, loan_profile& loan)
{
    given_number lines = read_given_number(value);
    if (!lines.is_number)
        return {value_fault::not_a_number, ""};
    // Tested before the reader's own problem, so 50.5, whose floor is 50, is reported as not whole
    // even if the reader had another objection to it.
    if (lines.value != std::floor(lines.value))
        return {value_fault::not_whole, ""};
    if (lines.problem != reply_problem::none)
        return checked(lines.problem);
    return checked(check_lines_per_page(lines.value, loan.lines_per_page));
}

// A number read once into the loan's field, as its reply would set it.
value_result take_number(const given_number& given, double& field)
{
    if (!given.is_number)
        return {value_fault::not_a_number, ""};
    // The field is written only when the reader found no problem; a refused value leaves the
    // loan's earlier number in place.
    if (given.problem == reply_problem::none)
        field = given.value;
    return checked(given.problem);
}

// As the menu's reply holds it: at most 61 characters, whose bytes fit the record's field.
value_result read_name(const char* value, loan_profile& loan)
{
    // Characters and bytes are limited apart, because a UTF-8 character can take several bytes: 61
    // two-byte letters pass this test, but their 122 bytes are refused by the next.
    if (char_count(value, text_encoding::utf8) > 61)
        return {value_fault::refused, "Name of loan cannot be longer than 61 characters"};
    // A length equal to NAME_SIZE is refused too, since the terminating NUL needs a place in the
    // field.
    if (std::strlen(value) >= NAME_SIZE)
        return {value_fault::refused, "Name of loan cannot be longer than 81 bytes"};
    copy_text(loan.loan_name, value);
    return taken();
}

} // namespace

const command_row& command_of(command c) { return commands[static_cast<std::size_t>(c)]; }

command solve_command(std::string_view letter)
{
    if (letter.size() != 1)
        return command::none;
    // The cast to unsigned char keeps a byte above 127 from turning negative where char is signed.
    // Lower case is accepted this way: "p" finds the row of 'P'.
    char upper = static_cast<char>(upper_char(static_cast<unsigned char>(letter[0])));
    for (const command_row& row : commands)
        if (row.letter != '\0' && row.letter == upper)
            return row.which;
    return command::none;
}

// The reverse of command_of_request, except for command::none: its row gives a solve of the loan
// size, which reads back as solve_loan_size.
void set_request(command which, batch_request& request)
{
    request.action = command_of(which).action;
    request.what = command_of(which).what;
}

std::span<const option_row> option_table() { return options; }

const option_row& option_of(option_id id) { return options[static_cast<std::size_t>(id)]; }

command command_of_request(const batch_request& request)
{
    // For a schedule the action alone decides and request.what is ignored; for a solve both must
    // match. A request that fits no row gives command::none.
    for (const command_row& row : commands)
        if (row.which != command::none && row.action == request.action &&
            (row.action == batch_action::schedule || row.what == request.what))
            return row.which;
    return command::none;
}

bool missing_values(command which, const loan_profile& loan, bool as_columns,
                    char (&text)[MISSING_TEXT_SIZE], command named)
{
    // The same sentences serve options and file columns, and only the dashes and the command's
    // name in front differ.
    const char* dashes = as_columns ? "" : "--";
    text[0] = '\0';
    command_set c = set_of(which);
    const needed_rows& needed = needed_by_command[static_cast<std::size_t>(which)];
    int count = 0;
    int total = 0;
    // A first pass counts the missing values, because the join before the last name must be known
    // while the list is written. Written as !(x > 0), the test takes zero, negative and NaN values
    // as missing, and the second loop skips by the same comparison, so count ends equal to total.
    for (std::size_t i = 0; i < needed.count; ++i)
        if (!(loan.*needed.rows[i]->number > 0))
            ++total;
    if (total > 0) {
        if (!as_columns) {
            // named changes only the name shown; what is needed still follows which. Passing
            // data() alone works because the table's texts are literals that end in a NUL.
            append_text(text, command_of(named == command::none ? which : named).shown.data());
            append_text(text, " ");
        }
        append_text(text, "needs ");
        for (std::size_t i = 0; i < needed.count; ++i) {
            const option_row& row = *needed.rows[i];
            if (loan.*row.number > 0)
                continue;
            // With three missing, the joins are nothing, then ", " at count 1, then " and " at
            // count 2, where count + 1 equals total: "--payment, --rate and --payments".
            append_text(text, count == 0 ? "" : count + 1 == total ? " and " : ", ");
            append_text(text, dashes);
            append_text(text, row.name.data());
            ++count;
        }
        // An unpaired extra or every is not reported until the needed values are all there, so one
        // message covers one kind of lack.
        return true;
    }
    // Additional principal is an amount and how often: one without the other is half of it.
    if (!(option_of(option_id::extra).used_by & c))
        return false;
    // Both set or both unset is complete. An amount alone gives "--extra needs --every", and a
    // frequency alone "--every needs --extra".
    bool amount = loan.extra_amount > 0;
    bool frequency = loan.extra_frequency > 0;
    if (amount == frequency)
        return false;
    append_text(text, dashes);
    append_text(text, amount ? "extra needs " : "every needs ");
    append_text(text, dashes);
    append_text(text, amount ? "every" : "extra");
    return true;
}

const char* value_fault_text(value_fault fault)
{
    switch (fault) {
    case value_fault::not_a_number:
        return "is not a number";
    case value_fault::not_whole:
        return "is not a whole number";
    case value_fault::not_an_interval:
        return "is not a number of weeks or months";
    case value_fault::none:
    case value_fault::refused:
        break;
    }
    return "";
}

value_result apply_value(const option_row& row, const char* value, loan_profile& loan)
{
    return apply_value(row, value, std::strlen(value), loan);
}

value_result apply_value(const option_row& row, const char* value, std::size_t length,
                         loan_profile& loan)
{
    // The view serves the readers that take a length, while the date and name cases get value
    // itself and stop at its NUL. Both must describe the same text, so length has to reach exactly
    // to that NUL.
    std::string_view text(value, length);
    switch (row.value) {
    case option_value::number:
        return take_number(read_given_number(text), loan.*row.number);
    case option_value::rate:
        return take_number(read_given_rate(text), loan.*row.number);
    case option_value::number_or_none: {
        // Zero is looked for before given.problem, so a 0 is taken even where the reader marks it
        // as a problem. Either option given as 0 clears both fields; applying every as 1
        // afterwards leaves a frequency without an amount, which missing_values reports.
        given_number given = read_given_number(text);
        if (given.is_number && given.value == 0) {
            // No additional principal: its amount and its frequency go together.
            loan.extra_amount = 0;
            loan.extra_frequency = 0;
            return taken();
        }
        return take_number(given, loan.*row.number);
    }
    case option_value::interval: {
        double count = 0;
        char unit = 0;
        // A text that cannot be read as a count and a unit is told apart from one that
        // set_interval refuses: the first gets its own fault, the second the menus' message.
        if (!read_whole_interval(text, count, unit))
            return {value_fault::not_an_interval, ""};
        return checked(set_interval(count, unit, loan.interval));
    }
    case option_value::date:
        return read_start(value, loan);
    case option_value::lines:
        return read_lines(text, loan);
    case option_value::name:
        return read_name(value, loan);
    // These kinds hold nothing of the loan. They are reported as taken with the loan untouched, so
    // their values have to be handled by the caller.
    case option_value::none:
    case option_value::solve_letter:
    case option_value::format_word:
    case option_value::file_name:
        break;
    }
    return taken();
}
