// The command line read in one pass over the table of options: usage errors,
// the one command and its profile, the loan values in the order given, then
// the batch request, or the interactive program.
#include "app/command_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <sys/stat.h>

#include "app/batch_messages.h"
#include "app/batch_mode.h"
#include "app/many_loans.h"
#include "app/options.h"
#include "app/output_formats.h"
#include "app/startup.h"
#include "core/text/fixed_text.h"
#include "core/files/profile_file.h"
#include "core/text/version.h"

namespace {

// Parses argv into a command_line record, judges the request as a whole, and builds and runs the
// loan after that. The order matters: read_command_line settles the command and lists the options,
// so check_request can test each option against a command that came later on the line. The profile
// is then loaded, the option values are laid over it, and missing values are looked for once both
// had their chance. A failing step has already printed its message and returns the exit status, 2
// for usage or 1 for a refused value, profile or loan, which command_line_main passes on.
constexpr char help_text[] =
    "Usage: tallymar [PROFILE]\n"
    "  or:  tallymar --solve=L|P|I|N [LOAN OPTIONS] [--format={solve|}]\n"
    "                [--save=PROFILE] [PROFILE]\n"
    "  or:  tallymar --schedule [LOAN OPTIONS] [--format={schedule|}]\n"
    "                [--output=FILE] [--save=PROFILE] [PROFILE]\n"
    "  or:  tallymar --schedule --summary [LOAN OPTIONS] [--format={summary|}]\n"
    "                [--loans=FILE] [--output=FILE] [PROFILE]\n"
    "  or:  tallymar --loans=FILE --solve=L|P|I|N|--schedule [LOAN OPTIONS]\n"
    "                [--format={many|}] [--output=FILE] [PROFILE]\n"
    "  or:  tallymar --loans=FILE --schedule [LOAN OPTIONS] --format={pictures|}\n"
    "                --output=FOLDER [PROFILE]\n"
    "  or:  tallymar -h | --help | --version\n"
    "\n"
    "With no option, or with only a PROFILE to load, the interactive program\n"
    "starts. --solve prints the result line of a solve menu; --schedule writes\n"
    "the amortization schedule as the schedule file (text), CSV, JSON, or an SVG\n"
    "picture of the balance and of the principal and interest paid each year.\n"
    "The loan is PROFILE's, or the start-up values, each loan option replacing\n"
    "one value. A value is a number and nothing else (not 100,000 or 100k); a\n"
    "command takes the options of its menu's items, and with --save also the\n"
    "other loan values, which the profile keeps. With --format=csv or json,\n"
    "--solve gives its result as a data record.\n"
    "\n"
    "--loans=FILE (- for standard input) runs each loan of a CSV file whose header\n"
    "names loan options without their dashes (loan, payment, rate, compounding,\n"
    "payments, interval, extra, every, start, lines, name) and an optional id; a\n"
    "cell replaces that value, an empty cell keeps it. --solve gives a CSV record\n"
    "or a JSON Lines object a loan, --schedule every loan's rows with its id first.\n"
    "With --format=svg, each loan's picture goes into FOLDER as ID.svg (an id of\n"
    "letters, digits, '.', '_', '-'; at most 64 bytes) or loan-N.svg, and a CSV\n"
    "line a loan to standard output: id, the file written, the refusal.\n"
    "\n"
    "  -h, --help          print this help and exit\n"
    "      --version       print the version and exit\n"
    "      --solve=WHAT    work out the Loan size, the Payment size, the Interest\n"
    "                      rate or the Number of payments: L, P, I or N\n"
    "      --schedule      write the amortization schedule; it works out the\n"
    "                      number of payments, at most 32767 regular ones; given\n"
    "                      --payments and no --payment, it first works out the\n"
    "                      payment as --solve=P does\n"
    "      --summary       with --schedule, one record a loan in place of its rows:\n"
    "                      its payments, first and last, their days, the totals,\n"
    "                      and what the additional principal saves\n"
    "\n"
    "Loan options:\n"
    "      --loan=L        loan size, above 0, at most 999999999999.99\n"
    "      --payment=P     payment size, below the loan size\n"
    "      --rate=I        annual interest rate in percent, at most 99: 9.5 or 9.5%\n"
    "      --compounding=C compounding periods per year, at most 365; 999.99 is\n"
    "                      continuous compounding\n"
    "      --payments=N    number of payments, above 1 (the solves but N; the\n"
    "                      term of a schedule given no --payment)\n"
    "      --interval=T    time between payments, a number and a unit: '1 month',\n"
    "                      '0.5 months', '0.25 m', '1 week', '2 weeks', '4 w'\n"
    "      --extra=AMOUNT  additional principal, below the loan size; 0 for none\n"
    "      --every=COUNT   additional principal after every COUNT payments\n"
    "      --start=DATE    date of the first payment, 'Mmm yy': Jan 70 to Dec 29,\n"
    "                      or YYYY-MM: 1970-01 to 9999-12 (a profile keeps 'Mmm yy')\n"
    "      --lines=COUNT   lines per page of the schedule, 20 to 120\n"
    "      --name=TEXT     loan name, at most 61 characters and 81 bytes\n"
    "\n"
    "Other options:\n"
    "      --save=PROFILE  write the resulting loan, the solved value included,\n"
    "                      to PROFILE, a name of at most 81 bytes\n"
    "      --debug         with --solve=I, the interest rate search's iterations\n"
    "      --no-header     data records without their header line, so that the\n"
    "                      outputs of shares of a loans file join up\n"
    "      --format=FORMAT the schedule as {schedule,}; a\n"
    "                      solve as {solve,}; many loans as\n"
    "                      {many,}, --schedule's also {pictures,};\n"
    "                      --summary's as {summary,}\n"
    "      --loans=FILE    every loan of a CSV file, one run each (- for standard\n"
    "                      input)\n"
    "      --output=FILE   write the schedule where FILE points, as a shell's '>'\n"
    "                      would: a regular file is replaced whole once written,\n"
    "                      a pipe, FIFO, terminal or device is written through\n"
    "      --output=-      write the schedule to standard output (the default)\n"

    "\n"
    "A file named like an option is reached as ./NAME or after '--'.\n"
    "Exit status: 0 done, 1 a value, loan or file refused, 2 command line not\n"
    "understood. With --loans: 0 every loan done, 3 every record written but\n"
    "some loans refused or lines malformed (each a record of its own), 1 a read\n"
    "or a write failed and the output is incomplete, 2 as above.\n";

// The help's lists of formats, by the marks that stand for them: '|' between
// the words, or ',' for a list in words, the default marked.
struct help_formats {
    // Spelled as in help_text, braces included; put_help skips exactly this many bytes.
    std::string_view mark;
    // The flag of format_row handed on to pick which formats the list names.
    bool format_row::*use;
    // True takes the '|' list from format_words, false the list in words from format_list.
    bool words;
    // Read for a list in words; a '|' list is made without it.
    output_format marked;
};
// No mark is the start of another, so at most one matches at a brace and the order of the rows is
// free. A new mark in help_text needs its row here, or it is printed as it stands.
constexpr help_formats help_lists[] = {
    {"{solve|}", &format_row::one_solve, true, one_loan_format},
    {"{schedule|}", &format_row::one_schedule, true, one_loan_format},
    {"{many|}", &format_row::many_solves, true, many_loans_format},
    {"{pictures|}", &format_row::pictures, true, many_loans_format},
    {"{summary|}", &format_row::summary, true, summary_format},
    {"{summary,}", &format_row::summary, false, summary_format},
    {"{solve,}", &format_row::one_solve, false, one_loan_format},
    {"{schedule,}", &format_row::one_schedule, false, one_loan_format},
    {"{many,}", &format_row::many_solves, false, many_loans_format},
    {"{pictures,}", &format_row::pictures, false, many_loans_format},
};

// The help with its lists of formats from their table.
void put_help()
{
    std::string_view rest = help_text;
    // Each round writes the text up to the next '{' and then consumes at least that brace, so rest
    // shrinks until no brace is left; the tail is written after the loop.
    for (std::size_t at; (at = rest.find('{')) != std::string_view::npos;) {
        std::fwrite(rest.data(), 1, at, stdout);
        rest.remove_prefix(at);
        const help_formats* found = nullptr;
        for (const help_formats& list : help_lists)
            if (rest.starts_with(list.mark))
                found = &list;
        // A brace that begins no mark is plain text. It has to be stepped over, or find would
        // return the same brace again and the loop would not end.
        if (!found) {
            std::fputc('{', stdout);
            rest.remove_prefix(1);
            continue;
        }
        char words[FORMAT_WORDS_SIZE];
        if (found->words)
            format_words(found->use, "|", words);
        else
            format_list(found->use, words, &format_of(found->marked));
        std::fputs(words, stdout);
        rest.remove_prefix(found->mark.size());
    }
    std::fwrite(rest.data(), 1, rest.size(), stdout);
}

constexpr char version_lines[] =
    "Copyright (c) 2026 The Tallymar developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// One option as it was read. The value points into argv and is not owned here; it is null for an
// option given without an argument.
struct given_option {
    const option_row* row;
    const char* value;
};

// All one reading of the command line finds.
struct command_line {
    bool help = false;
    bool version = false;
    // Counts each --solve and --schedule, so that a repeat shows as well as a mix; check_request
    // accepts exactly 1.
    int commands = 0;
    // The last command read; it means something once commands is known to be 1.
    command which = command::none;
    batch_request request{batch_action::solve, solve_for::loan_size, one_loan_format,
                          nullptr, nullptr, false, nullptr};
    // Tells a format that was asked for from the default already in request.format, because
    // --summary and --loans replace the default with one of their own.
    bool format_given = false;
    std::span<given_option> given; // every option but the commands, help and version, in order
    std::span<given_option> room;  // where the next ones go: an option takes at most one argument
    // May pass 2, though profiles keeps two names.
    int operands = 0;
    char* profiles[2] = {nullptr, nullptr};
};

// Counts each operand but keeps the first two: 'a b c' leaves operands at 3 with a and b stored,
// which is all the refusal in check_request names.
void add_operand(command_line& line, char* text)
{
    if (line.operands < 2)
        line.profiles[line.operands] = text;
    ++line.operands;
}

// The option a long name (without "--") names: itself, or the one it is the start of.
const option_row* find_option(std::string_view name, std::string_view argument)
{
    const option_row* found = nullptr;
    int starts = 0;
    for (const option_row& row : option_table()) {
        // An exact name wins at once, even when it is also the start of a longer one: 'payment' is
        // found although 'payments' begins with it.
        if (row.name == name)
            return &row;
        // A row's name shorter than the one given yields its whole self here and cannot match. An
        // empty name, as in '--=x', is the start of each row and so ends as ambiguous.
        if (row.name.substr(0, name.size()) == name) {
            found = &row;
            ++starts;
        }
    }
    // One match is enough for a shortened name: 'sc' leads to schedule alone, while 's' also fits
    // solve, start and save and goes on to the list of possibilities.
    if (starts == 1)
        return found;
    // The message quotes the whole argument, dashes and value included, unlike the ambiguous case,
    // which quotes the name alone.
    if (starts == 0) {
        report_usage("unrecognized option '%s'", shown(argument));
        return nullptr;
    }
    char possibilities[512] = "";
    for (const option_row& row : option_table())
        if (row.name.substr(0, name.size()) == name) {
            append_text(possibilities, " '--");
            // data() is read as a C string here and in the usage messages, so the names in the
            // option table must end in a null byte.
            append_text(possibilities, row.name.data());
            append_text(possibilities, "'");
        }
    report_usage("option '--%s' is ambiguous; possibilities:%s",
                 shown(name), possibilities);
    return nullptr;
}

// What an option given once means for the request; 0, or the usage error's status.
int take_option(command_line& line, const option_row& row, const char* value)
{
    const char* name = row.name.data();
    // Commands, help and version return from their own case. The others break out to the end of
    // the function, where they are added to line.given for the later checks.
    switch (row.id) {
    case option_id::help:
        line.help = true;
        return 0;
    case option_id::version:
        line.version = true;
        return 0;
    case option_id::solve:
        ++line.commands;
        line.which = solve_command(value);
        // An unknown letter stops the reading here, so later steps do not meet a counted command
        // whose which is none.
        if (line.which == command::none)
            return report_usage("--solve takes L, P, I or N, not '%s'", shown(value));
        return 0;
    case option_id::schedule:
        ++line.commands;
        line.which = command::schedule;
        return 0;
    case option_id::format: {
        // The word is looked up among the plain formats, since --summary may still follow on the
        // line; check_formats exchanges the row for the summary's own once everything is read.
        const format_row* format = format_named(value, false);
        if (!format) {
            char words[FORMAT_WORDS_SIZE];
            format_list(nullptr, words);
            return report_usage("--format takes %s, not '%s'", words, shown(value));
        }
        line.request.format = format->id;
        line.format_given = true;
        break;
    }
    case option_id::loans:
        // A repeated option overwrites the field, so the last one counts, though each takes an
        // entry in given.
        line.request.loans = value;
        break;
    case option_id::output:
        line.request.output = value;
        break;
    case option_id::save:
        line.request.save = value;
        break;
    case option_id::debug:
        line.request.debug = true;
        break;
    case option_id::no_header:
        line.request.header = false;
        break;
    case option_id::summary:
        line.request.summary = true;
        break;
    // Loan values need nothing yet: they wait in given until apply_loan_values has a loan to put
    // them in.
    default:
        break;
    }
    // '--output=' arrives as a pointer to an empty string, not as null, so the check for a
    // required argument lets it through and it is caught here.
    if (value && value[0] == '\0' && row.value == option_value::file_name)
        return report_usage("--%s takes a file name, not ''", name);
    if (value && value[0] == '\0' && row.value == option_value::name)
        return report_usage("--%s takes a loan name, not ''", name);
    // given is a window on the start of room, and its size is the next free place. Each entry uses
    // up at least one argument, so a room of argc entries cannot run out. The row's address is
    // kept, so the table must outlive the line.
    line.room[line.given.size()] = {&row, value};
    line.given = line.room.first(line.given.size() + 1);
    return 0;
}

// "--name=value" or "--name value"; 0, or the usage error's status.
int read_long_option(int argc, char** argv, int& at, command_line& line)
{
    // The caller has seen both dashes and has ruled out a bare '--', so at least one character
    // follows them.
    std::string_view body = argv[at] + 2;
    std::size_t equals = body.find('=');
    // Without a '=' equals is npos, and substr then gives the whole body as the name.
    const option_row* row = find_option(body.substr(0, equals), argv[at]);
    if (!row)
        return 2;
    // For '--rate=9.5' equals is 4, so the value starts at argv[at] + 7. The first '=' is the one
    // that splits: '--name=a=b' gives 'a=b'.
    const char* value = equals == std::string_view::npos ? nullptr : argv[at] + 2 + equals + 1;
    if (row->value == option_value::none && value)
        return report_usage("option '--%s' doesn't allow an argument", row->name.data());
    if (row->value != option_value::none && !value) {
        if (at + 1 >= argc)
            return report_usage("option '--%s' requires an argument", row->name.data());
        // The next argument is taken whatever it looks like, even '--' or '-h'. at is the caller's
        // own index, so moving it on keeps the value from being read again as an option or
        // operand.
        value = argv[++at];
    }
    return take_option(line, *row, value);
}

// "-h", the one short option, alone or repeated; 0, or the usage error's status.
int read_short_options(const char* letters, command_line& line)
{
    for (; *letters; ++letters) {
        // A wrong letter refuses the whole argument: '-hx' ends in a usage error and no help is
        // printed, although help was already set.
        if (*letters != 'h')
            return report_usage("invalid option -- '%s'",
                                shown(std::string_view(letters, 1)));
        line.help = true;
    }
    return 0;
}

// The one reading of the command line; 0, or the usage error's status.
int read_command_line(int argc, char** argv, command_line& line)
{
    bool operands_only = false;
    for (int at = 1; at < argc; ++at) {
        char* argument = argv[at];
        int status = 0;
        // Tested before the dashes, so that after a '--' each argument is an operand, a second
        // '--' included. A lone '-' and an empty argument are operands too.
        if (operands_only || argument[0] != '-' || argument[1] == '\0')
            add_operand(line, argument);
        else if (std::strcmp(argument, "--") == 0)
            operands_only = true;
        else if (argument[1] == '-')
            status = read_long_option(argc, argv, at, line);
        else
            status = read_short_options(argument + 1, line);
        // The first usage error ends the reading, so one command line gives one message.
        if (status != 0)
            return status;
    }
    return 0;
}

// Whether the command can use an option: an item of its menu, or a loan value
// the saved profile keeps that the command does not work out itself.
bool has_effect(const option_row& row, command which, bool saving, bool many,
                bool payment_from_term)
{
    command_set c = set_of(which);
    // The table's own answer comes first; the tests below add the cases that depend on the other
    // options given.
    if (row.used_by & c)
        return true;
    // Without a payment, a schedule's payments are its term, the payment worked out from it.
    if (payment_from_term && row.id == option_id::payments)
        return true;
    // Many loans' records, solves' too, go where --output points.
    if (many && row.id == option_id::output)
        return true;
    return saving && row.kept && !(row.worked_out_by & c);
}

// Many loans' pictures go one a file into a folder that is there before the run.
int check_picture_folder(const char* output)
{
    // No --output and '-' both mean standard output, which cannot hold one file per loan.
    if (output == nullptr || std::strcmp(output, "-") == 0)
        return report_usage("--format=svg with --loans needs --output=FOLDER, a folder for one "
                            "picture per loan");
    // stat follows links, so a link to a folder passes. A name that does not exist and one that is
    // a plain file get the same message.
    struct stat entry;
    if (stat(output, &entry) != 0 || !S_ISDIR(entry.st_mode))
        return report_usage("--format=svg with --loans needs --output=FOLDER, and '%s' is not "
                            "a folder",
                            shown(output));
    return 0;
}

// A format that cannot serve the command: the formats that can, and the one given.
int format_refused(const char* what, bool format_row::*use, output_format given)
{
    char words[FORMAT_WORDS_SIZE];
    format_list(use, words);
    return report_usage("%s writes %s, not '%s'", what, words, format_of(given).word.data());
}

// The formats each kind of output has, as their table says.
int check_formats(command_line& line)
{
    // With --format=csv, take_option stored the plain row of that word; here the same word is
    // looked up among the summary's rows and the id replaced. A word the summary lacks is refused.
    if (line.request.summary) {
        // The summary's own format of the word given.
        const format_row* summary = line.format_given
                                        ? format_named(format_of(line.request.format).word, true)
                                        : &format_of(summary_format);
        if (!summary)
            return format_refused("--summary", &format_row::summary, line.request.format);
        line.request.format = summary->id;
    }
    // Bound after the exchange above, so the checks below judge the format that will be used.
    const format_row& format = format_of(line.request.format);
    bool schedule = line.which == command::schedule;
    // With many loans a format is judged if it was given: otherwise request.format may still hold
    // the default for one loan, which command_line_main replaces before the run.
    if (line.request.loans) {
        if (line.format_given && schedule && !format.many_schedules)
            return format_refused("--loans with --schedule", &format_row::many_schedules,
                                  format.id);
        if (line.format_given && !schedule && !format.many_solves)
            return format_refused("--loans", &format_row::many_solves, format.id);
        if (line.request.save)
            return report_usage("--save keeps one loan, not the loans of --loans");
        return line.format_given && format.pictures ? check_picture_folder(line.request.output)
                                                    : 0;
    }
    // For one loan the default is judged as well, so the row of one_loan_format has to serve both
    // commands, or a plain --solve or --schedule would be refused.
    if (!schedule && !format.one_solve)
        return format_refused("--solve", &format_row::one_solve, format.id);
    if (schedule && !format.one_schedule)
        return format_refused("--schedule", &format_row::one_schedule, format.id);
    return 0;
}

// Searches given, so it finds the options take_option adds there; asked for a command, help or
// version it would answer false.
bool gives(const command_line& line, option_id id)
{
    for (const given_option& g : line.given)
        if (g.row->id == id)
            return true;
    return false;
}

// The command line's request as a whole; 0 when it makes sense, else the usage error's status.
int check_request(command_line& line)
{
    // Set before the loop over has_effect, which reads it. '--schedule --payments=360' makes it
    // true; with a --payment as well it is false, and --payments must then pass on the table or on
    // --save.
    line.request.payment_from_term = line.which == command::schedule &&
                                     gives(line, option_id::payments) &&
                                     !gives(line, option_id::payment);
    // given[0] exists here: a line with neither a command nor an option has already gone to the
    // interactive program.
    if (line.commands == 0)
        return report_usage("--%s needs --solve or --schedule", line.given[0].row->name.data());
    if (line.commands > 1)
        return report_usage("give one of --solve and --schedule, once");
    // These two calls use both of shown's buffers; a third name in one message would overwrite the
    // first.
    if (line.operands > 1)
        return report_usage("one profile only, not '%s' and '%s'", shown(line.profiles[0]),
                            shown(line.profiles[1]));
    // commands is 1 by now and an unknown letter was refused while reading, so which names a real
    // command.
    const command_row& c = command_of(line.which);
    // Goes in the order given, so the message names the first option that does nothing.
    for (const given_option& g : line.given)
        if (!has_effect(*g.row, line.which, line.request.save != nullptr,
                        line.request.loans != nullptr, line.request.payment_from_term))
            return report_usage("--%s has no effect on %s, which works out %s",
                                g.row->name.data(), c.shown.data(), c.works_out.data());
    return check_formats(line);
}

// The profile named on the command line, as the interactive start-up loads it.
int load_profile(const char* name, loan_profile& loan)
{
    if (!profile_name_fits(name))
        return report(1, "cannot read profile '%s': the name is longer than 81 bytes",
                      shown(name));
    profile_read result = read_profile_file(name, loan);
    // Saved at once, before the library calls below can change errno.
    int error = errno;
    if (result == profile_read::read) {
        copy_text(loan.profile_file, name);
        return 0;
    }
    struct stat entry;
    const char* cause = std::strerror(result == profile_read::no_name ? ENOENT : error);
    // A file that was not understood may be a folder; stat tells the two apart, so that a folder
    // is reported as a directory and not as a bad profile.
    if (result == profile_read::not_valid)
        cause = stat(name, &entry) == 0 && S_ISDIR(entry.st_mode) ? std::strerror(EISDIR)
                                                                  : "not a valid profile";
    return report(1, "cannot read profile '%s': %s", shown(name), cause);
}

// The loan values in the order given; 0, or 1 at the first refusal.
int apply_loan_values(const command_line& line, loan_profile& loan)
{
    // A repeated option is applied each time, so the last value stands, yet a bad earlier one is
    // refused even when a good one follows.
    for (const given_option& g : line.given) {
        // given also holds options such as --output, which set the request and have no place in
        // the loan.
        if (!g.row->kept)
            continue;
        value_result r = apply_value(*g.row, g.value, loan);
        const char* name = g.row->name.data();
        // A refused value brings its full reason in r.text; the other faults are codes, worded by
        // value_fault_text after the quoted value.
        if (r.fault == value_fault::refused)
            return report(1, "--%s: %s", name, r.text);
        if (r.fault != value_fault::none)
            return report(1, "--%s: '%s' %s", name, shown(g.value), value_fault_text(r.fault));
    }
    return 0;
}

// The values the command cannot do without, named as the options that give them;
// a schedule from its term first works out its payment.
int check_missing_values(command which, const batch_request& request, loan_profile& loan)
{
    char text[MISSING_TEXT_SIZE];
    // When the payment is to be worked out, the values needed are those of --solve=P; the command
    // as given still goes along as the last argument below.
    command needs = request.payment_from_term ? command::solve_payment_size : which;
    // A value left out is a usage error, status 2, while a payment that cannot be worked out from
    // the values is a refusal of the loan, status 1.
    if (missing_values(needs, loan, false, text, which))
        return report_usage("%s", text);
    if (!request.payment_from_term)
        return 0;
    // Works on the loan itself, so the schedule that run_batch starts next uses the payment found
    // here.
    loan_problem problem = solve_schedule_payment(loan);
    return problem == loan_problem::none ? 0 : report(1, "%s", problem_text(problem));
}

// Prints the help, or else the version, so the help wins when both were asked for. Returns 0, or 1
// when the text could not be written.
int print_text(bool help)
{
    if (help) {
        put_help();
    } else {
        std::printf("tallymar (Tallymar) %s\n%s", program_version, version_lines);
    }
    // stdout is buffered, so a full disk may not show before the flush; ferror also catches a
    // write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return report_write("", nullptr, errno);
    return 0;
}

// Gives tallymar_main an argument list of its own, ended by a null as main's is. A '--' does not
// reach it: 'tallymar -- -x' passes '-x' as the profile.
int run_interactive(char* program, const command_line& line)
{
    char* args[] = {program, line.profiles[0], nullptr};
    return tallymar_main(line.operands > 0 ? 2 : 1, args);
}

} // namespace

// Whether an argument starts with '-' and has more after it: '--' counts and a lone '-' does not.
// The second character is read after the first is known to be a dash, so an empty argument is
// fine.
bool options_given(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return true;
    return false;
}

// Returns the exit status. The line keeps pointers into argv, for values and profile names alike,
// so argv must stay in place for the whole run.
int command_line_main(int argc, char** argv)
{
    command_line line;
    // Room for the options of any usual command line on the stack; a longer one
    // takes it from the heap. Neither reads more of it than was given.
    given_option few[64];
    std::unique_ptr<given_option[]> many;
    line.room = few;
    // argc counts the program's name, which takes no entry, so argc entries are enough: 64 still
    // fit in few, 65 go to the heap.
    if (argc > static_cast<int>(std::size(few))) {
        // Plain new leaves the entries unset, where make_unique would clear them all; each is
        // written by take_option before given reaches it.
        many.reset(new given_option[static_cast<std::size_t>(argc)]);
        line.room = {many.get(), static_cast<std::size_t>(argc)};
    }
    int status = read_command_line(argc, argv, line);
    if (status != 0)
        return status;
    // Comes before check_request, so '--help' works beside options that would be refused together.
    // A usage error met while reading still comes first.
    if (line.help || line.version)
        return print_text(line.help);
    if (line.commands == 0 && line.given.empty())
        return run_interactive(argv[0], line);
    if ((status = check_request(line)) != 0)
        return status;
    // A write past the file-size limit then fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    loan_profile loan;
    // Start-up values, then the profile, then the options: each step replaces what the one before
    // it set, so an option wins over the profile.
    reset_loan_profile(loan);
    if (line.operands == 1 && (status = load_profile(line.profiles[0], loan)) != 0)
        return status;
    if ((status = apply_loan_values(line, loan)) != 0)
        return status;
    // Until here request.action still has its initial solve, so both ways of running below have to
    // come after this call.
    set_request(line.which, line.request);
    if (line.request.loans) {
        // Many loans are data: CSV unless JSON Lines are asked for; each loan's
        // cells give the values the command line leaves out.
        if (!line.format_given && !line.request.summary)
            line.request.format = many_loans_format;
        return run_many_loans(line.request, loan);
    }
    // Looked for last, since the start-up values, the profile or an option may each have supplied
    // the value.
    if ((status = check_missing_values(line.which, line.request, loan)) != 0)
        return status;
    return run_batch(line.request, loan);
}
