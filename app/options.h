// The command line's options as one table: each option's name, how its value
// is read, the commands whose menus hold its item, and what a saved profile
// keeps of it. The options of a command are the items of its menu.
#ifndef TALLYMAR_APP_OPTIONS_H
#define TALLYMAR_APP_OPTIONS_H

#include <span>
#include <string_view>

#include "app/batch_mode.h"
#include "core/loan/loan_record.h"

// What the command line asks for besides the interactive program.
enum class command : unsigned char {
    none,
    solve_loan_size,
    solve_payment_size,
    solve_interest_rate,
    solve_num_payments,
    schedule,
};

// A set of commands, a bit each.
using command_set = unsigned;
constexpr command_set set_of(command c) { return 1u << static_cast<unsigned>(c); }

struct command_row {
    command which;
    std::string_view shown;     // as messages name it: "--solve=L", "--schedule"
    std::string_view works_out; // what it finds: "the loan size"
    char letter;                // --solve's value, or none
    batch_action action;        // what the batch run does
    solve_for what;             // and what a solve works out
};
const command_row& command_of(command c);
// The solve of a letter, any case; command::none when it is no solve's.
command solve_command(std::string_view letter);
// The request's action and solve, as the command's row gives them.
void set_request(command which, batch_request& request);

// How an option's value is read.
enum class option_value : unsigned char {
    none,           // the option takes no value
    solve_letter,   // L, P, I or N
    format_word,    // a word of the output formats' table
    file_name,      // any name but an empty one
    number,         // a number and nothing else, above zero
    rate,           // the same, which may end in '%'
    number_or_none, // the same, or 0 for no additional principal
    interval,       // a number and a unit word
    date,           // "Mmm yy"
    lines,          // a whole number of lines per page
    name,           // a loan name, not empty
};

enum class option_id : unsigned char {
    help,
    version,
    solve,
    schedule,
    summary,
    format,
    output,
    no_header,
    save,
    debug,
    loans,
    loan,
    payment,
    rate,
    compounding,
    payments,
    interval,
    extra,
    every,
    start,
    lines,
    name,
};

struct option_row {
    option_id id;
    std::string_view name;        // without its "--"; a literal, so its data() ends in a NUL
    option_value value;
    command_set used_by;          // the commands whose menus hold its item
    command_set worked_out_by;    // the commands that work its value out
    bool kept;                    // a value of the loan, kept by a saved profile
    double loan_profile::*number; // the loan's number it sets, if any
    bool needed;                  // the commands that use it cannot do without it
};

// No option's name is longer, a loans file's column names among them.
inline constexpr std::size_t option_name_limit = 16;

std::span<const option_row> option_table();
const option_row& option_of(option_id id);

// The command a request of the command line runs.
command command_of_request(const batch_request& request);

enum : int { MISSING_TEXT_SIZE = 256 };
// What the command cannot do without that the loan lacks, named as the options
// that would give it ("--solve=L needs --payment, --rate and --payments",
// "--extra needs --every"), or as a loans file's columns ("needs payment, rate
// and payments", "extra needs every"); false when nothing is missing.
// The command named is which, unless named says another.
bool missing_values(command which, const loan_profile& loan, bool as_columns,
                    char (&text)[MISSING_TEXT_SIZE], command named = command::none);

// Why a value was not taken.
enum class value_fault : unsigned char {
    none,
    not_a_number,
    not_whole,
    not_an_interval,
    refused, // by the menus' own check: text says why
};
struct value_result {
    value_fault fault;
    const char* text;
};
// What a fault says after the value as given ("is not a number"); for
// value_fault::refused, the menus' text says it all and this is empty.
const char* value_fault_text(value_fault fault);
// A loan value read whole into the loan, then checked as the menus check it.
value_result apply_value(const option_row& row, const char* value, loan_profile& loan);
// The same of a value whose length is known: value[length] is its terminating NUL.
value_result apply_value(const option_row& row, const char* value, std::size_t length,
                         loan_profile& loan);

#endif
