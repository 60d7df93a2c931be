// The command line read with getopt_long: usage errors, the profile and the
// loan options applied in order, then the batch request or the interactive program.
#include "app/command_line.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <getopt.h>

#include "app/batch_mode.h"
#include "app/many_loans.h"
#include "app/startup.h"
#include "core/fixed_text.h"
#include "core/profile_file.h"
#include "core/replies.h"
#include "core/utf8_text.h"
#include "core/version.h"

namespace {

enum : int {
    opt_help = 'h',
    opt_version = 256,
    opt_solve,
    opt_schedule,
    opt_format,
    opt_output,
    opt_save,
    opt_debug,
    opt_loans,
    // The loan options, each replacing one value of the loan.
    opt_loan,
    opt_payment,
    opt_rate,
    opt_compounding,
    opt_payments,
    opt_interval,
    opt_extra,
    opt_every,
    opt_start,
    opt_lines,
    opt_name,
    // What getopt_long returns for an argument that is no option, in order mode.
    operand = 1,
};

constexpr option long_options[] = {
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {"solve", required_argument, nullptr, opt_solve},
    {"schedule", no_argument, nullptr, opt_schedule},
    {"format", required_argument, nullptr, opt_format},
    {"output", required_argument, nullptr, opt_output},
    {"save", required_argument, nullptr, opt_save},
    {"debug", no_argument, nullptr, opt_debug},
    {"loans", required_argument, nullptr, opt_loans},
    {"loan", required_argument, nullptr, opt_loan},
    {"payment", required_argument, nullptr, opt_payment},
    {"rate", required_argument, nullptr, opt_rate},
    {"compounding", required_argument, nullptr, opt_compounding},
    {"payments", required_argument, nullptr, opt_payments},
    {"interval", required_argument, nullptr, opt_interval},
    {"extra", required_argument, nullptr, opt_extra},
    {"every", required_argument, nullptr, opt_every},
    {"start", required_argument, nullptr, opt_start},
    {"lines", required_argument, nullptr, opt_lines},
    {"name", required_argument, nullptr, opt_name},
    {nullptr, 0, nullptr, 0},
};

// '-' first: arguments that are no option come back in order, so a lone
// profile is found wherever it stands and whatever POSIXLY_CORRECT says.
constexpr char short_options[] = "-h";

// The name every message gives the program, whichever build runs.
char program_name[] = "tallymar";

constexpr char help_text[] =
    "Usage: tallymar [PROFILE]\n"
    "       tallymar --solve=L|P|I|N [LOAN OPTIONS] [--format=text|csv|json] [PROFILE]\n"
    "       tallymar --schedule [LOAN OPTIONS] [--format=text|csv|json|svg]\n"
    "                  [--output=FILE] [PROFILE]\n"
    "       tallymar --loans=FILE (--solve=L|P|I|N | --schedule) [LOAN OPTIONS]\n"
    "                [--format=csv|json] [--output=FILE] [PROFILE]\n"
    "       tallymar --help | -h | --version\n"
    "\n"
    "With no option, or with only a PROFILE to load, the interactive program starts.\n"
    "--solve prints the result line of the solve menus (Loan size, Payment size,\n"
    "Interest rate or Number of payments); --schedule writes the amortization\n"
    "schedule: as the schedule file (text, the default), as CSV, as JSON, or as\n"
    "an SVG picture of the balance and of the principal and interest paid each year.\n"
    "The loan is PROFILE's, or the start-up values, with each loan option replacing\n"
    "one value; options take the replies the menus take, and refuse what they refuse.\n"
    "With --format=csv or json, --solve gives its result as a data record.\n"
    "\n"
    "--loans=FILE (- for standard input) runs each loan of a CSV file whose header\n"
    "names loan options without their dashes (loan, payment, rate, compounding,\n"
    "payments, interval, extra, every, start, lines, name) and an optional id;\n"
    "a cell replaces that value, an empty cell keeps it. --solve gives a CSV record\n"
    "or a JSON Lines object a loan, --schedule every loan's rows with its id first.\n"
    "\n"
    "Loan options:\n"
    "  --loan=L            loan size\n"
    "  --payment=P         payment size\n"
    "  --rate=I            annual interest rate in percent\n"
    "  --compounding=C     compounding periods per year (999.99: continuous)\n"
    "  --payments=N        number of payments\n"
    "  --interval=TEXT     time between payments: 'n Weeks' or 'n Months'\n"
    "  --extra=AMOUNT      additional principal amount\n"
    "  --every=COUNT       additional principal after every COUNT payments\n"
    "  --start=DATE        date of the first payment: 'Mmm yy'\n"
    "  --lines=COUNT       lines per page of the schedule, 20 to 120\n"
    "  --name=TEXT         name of the loan, at most 61 characters\n"
    "  --save=PROFILE      write the resulting loan, solved value included, to PROFILE\n"
    "  --debug             give the interest rate search's iteration count\n"
    "  --loans=FILE        the loans of a CSV file, one run each\n"
    "Output options:\n"
    "  --format=FORMAT     text, csv, json or svg (a schedule's picture); with --loans\n"
    "                      csv (the default) or json\n"
    "  --output=FILE       replace FILE whole instead of writing to standard output\n"
    "\n"
    "A file named like an option is reached as ./NAME or after '--'.\n"
    "Exit status: 0 done, 1 loan, reply or file refused, 2 command line not understood.\n";

int usage_error(const char* problem)
{
    if (problem[0] != '\0')
        std::fprintf(stderr, "%s: %s\n", program_name, problem);
    std::fputs("Try 'tallymar --help'.\n", stderr);
    return 2;
}

// The long option's name of an id, for messages.
const char* option_name(int id)
{
    for (const option& o : long_options)
        if (o.name && o.val == id)
            return o.name;
    return "";
}

bool is_loan_option(int id) { return id >= opt_loan && id <= opt_name; }

bool solve_letter(const char* text, solve_for& what)
{
    if (text[0] == '\0' || text[1] != '\0')
        return false;
    switch (upper_char(static_cast<unsigned char>(text[0]))) {
    case 'L':
        what = solve_for::loan_size;
        return true;
    case 'P':
        what = solve_for::payment_size;
        return true;
    case 'I':
        what = solve_for::interest_rate;
        return true;
    case 'N':
        what = solve_for::num_payments;
        return true;
    default:
        return false;
    }
}

bool format_word(const char* text, schedule_format& format)
{
    static constexpr struct {
        const char* word;
        schedule_format format;
    } words[] = {{"text", schedule_format::text},
                 {"csv", schedule_format::csv},
                 {"json", schedule_format::json},
                 {"svg", schedule_format::svg}};
    for (const auto& w : words)
        if (std::strcmp(text, w.word) == 0) {
            format = w.format;
            return true;
        }
    return false;
}

// All the first reading of the command line finds.
struct command_line {
    bool help = false;
    bool version = false;
    bool any_option = false;
    int actions = 0;
    int first_dependent = 0; // the first option that needs --solve or --schedule
    int first_schedule_option = 0;
    batch_request request{batch_action::solve, solve_for::loan_size, schedule_format::text,
                          nullptr, nullptr, false, nullptr};
    const char* solve_text = nullptr;
    const char* format_text = nullptr;
    int operands = 0;
    char* profiles[2] = {nullptr, nullptr};
};

void add_operand(command_line& line, char* text)
{
    if (line.operands < 2)
        line.profiles[line.operands] = text;
    ++line.operands;
}

// The first reading: every option's place in the request; false on a usage
// error, which getopt_long has already reported.
bool read_options(int argc, char** argv, command_line& line)
{
    optind = 0;
    opterr = 1;
    for (;;) {
        int id = getopt_long(argc, argv, short_options, long_options, nullptr);
        if (id == -1)
            break;
        if (id == operand) {
            add_operand(line, optarg);
            continue;
        }
        if (id == '?')
            return false;
        line.any_option = true;
        switch (id) {
        case opt_help:
            line.help = true;
            break;
        case opt_version:
            line.version = true;
            break;
        case opt_solve:
            ++line.actions;
            line.request.action = batch_action::solve;
            line.solve_text = optarg;
            break;
        case opt_schedule:
            ++line.actions;
            line.request.action = batch_action::schedule;
            break;
        case opt_format:
            line.format_text = optarg;
            break;
        case opt_output:
            line.request.output = optarg;
            break;
        case opt_save:
            line.request.save = optarg;
            break;
        case opt_debug:
            line.request.debug = true;
            break;
        case opt_loans:
            line.request.loans = optarg;
            break;
        default:
            break;
        }
        if (id == opt_output && !line.first_schedule_option)
            line.first_schedule_option = id;
        if (id != opt_help && id != opt_version && id != opt_solve && id != opt_schedule &&
            !line.first_dependent)
            line.first_dependent = id;
    }
    // What follows "--" is operands only.
    for (int i = optind; i < argc; ++i)
        add_operand(line, argv[i]);
    return true;
}

// The command line's request as a whole; 0 when it makes sense, else the usage error's status.
int check_request(command_line& line)
{
    char detail[256];
    if (line.actions == 0) {
        std::snprintf(detail, sizeof detail, "--%s needs --solve or --schedule",
                      option_name(line.first_dependent));
        return usage_error(detail);
    }
    if (line.actions > 1)
        return usage_error("give one of --solve and --schedule, once");
    if (line.request.action == batch_action::solve) {
        if (line.first_schedule_option && !line.request.loans) {
            std::snprintf(detail, sizeof detail, "--%s needs --schedule",
                          option_name(line.first_schedule_option));
            return usage_error(detail);
        }
        if (!solve_letter(line.solve_text, line.request.what)) {
            std::snprintf(detail, sizeof detail, "--solve takes L, P, I or N, not '%s'",
                          line.solve_text);
            return usage_error(detail);
        }
    }
    if (line.format_text && !format_word(line.format_text, line.request.format)) {
        std::snprintf(detail, sizeof detail, "--format takes text, csv, json or svg, not '%s'",
                      line.format_text);
        return usage_error(detail);
    }
    bool data_format = line.request.format == schedule_format::csv ||
                       line.request.format == schedule_format::json;
    if (line.request.action == batch_action::solve && line.format_text && !data_format &&
        line.request.format != schedule_format::text) {
        std::snprintf(detail, sizeof detail, "--solve writes text, csv or json, not '%s'",
                      line.format_text);
        return usage_error(detail);
    }
    if (line.request.loans) {
        // Many loans are data: CSV unless JSON Lines are asked for.
        if (line.format_text && !data_format) {
            std::snprintf(detail, sizeof detail, "--loans writes csv or json, not '%s'",
                          line.format_text);
            return usage_error(detail);
        }
        if (!line.format_text)
            line.request.format = schedule_format::csv;
        if (line.request.save)
            return usage_error("--save keeps one loan, not the loans of --loans");
    }
    if (line.operands > 1) {
        std::snprintf(detail, sizeof detail, "one profile only, not '%s' and '%s'",
                      line.profiles[0], line.profiles[1]);
        return usage_error(detail);
    }
    return 0;
}

// The profile named on the command line, as the interactive start-up loads it.
int load_profile(const char* name, loan_profile& loan)
{
    profile_read result = read_profile_file(name, loan);
    if (result == profile_read::read) {
        copy_text(loan.profile_file, name);
        return 0;
    }
    return refuse_file(profile_read_text(result), name);
}

constexpr char name_too_long[] = "Name of loan cannot be longer than 61 characters";

// One loan option's value into the loan; the refusal's text, empty when it was taken.
const char* apply_loan_option(int id, const char* value, loan_profile& loan)
{
    double* number = nullptr;
    switch (id) {
    case opt_loan:
        number = &loan.loan_size;
        break;
    case opt_payment:
        number = &loan.payment_size;
        break;
    case opt_rate:
        number = &loan.interest_rate;
        break;
    case opt_compounding:
        number = &loan.compounding;
        break;
    case opt_payments:
        number = &loan.num_payments;
        break;
    case opt_extra:
        number = &loan.extra_amount;
        break;
    case opt_every:
        number = &loan.extra_frequency;
        break;
    case opt_interval:
        return reply_text(parse_interval(value, loan.interval));
    case opt_start:
        return reply_text(
            parse_start_date(value, loan.start_month, loan.start_year, loan.start_date));
    case opt_lines: {
        double lines = 0;
        reply_problem problem = parse_number(value, lines);
        if (problem == reply_problem::none)
            problem = check_lines_per_page(lines, loan.lines_per_page);
        return reply_text(problem);
    }
    case opt_name:
        // As the menu's reply holds it: one to 61 characters, whose bytes fit the record's field.
        if (value[0] == '\0')
            return "Not a name";
        if (char_count(value, text_encoding::utf8) > 61 || std::strlen(value) >= NAME_SIZE)
            return name_too_long;
        copy_text(loan.loan_name, value);
        return "";
    default:
        return "";
    }
    return reply_text(parse_number(value, *number));
}

// The second reading: the loan options in the order given; 0, or 1 at the first refusal.
int apply_loan_options(int argc, char** argv, loan_profile& loan)
{
    optind = 0;
    opterr = 0;
    for (;;) {
        int id = getopt_long(argc, argv, short_options, long_options, nullptr);
        if (id == -1)
            return 0;
        if (!is_loan_option(id))
            continue;
        const char* refusal = apply_loan_option(id, optarg, loan);
        if (refusal[0] != '\0') {
            std::fprintf(stderr, "--%s: %s\n", option_name(id), refusal);
            return 1;
        }
    }
}

void print_version()
{
    std::size_t length = std::strlen(version_text);
    while (length > 0 && version_text[length - 1] == ' ')
        --length;
    std::printf("%.*s\n", static_cast<int>(length), version_text);
}

int print_text(bool help)
{
    if (help)
        std::fputs(help_text, stdout);
    else
        print_version();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Error writing standard output\n", stderr);
        return 1;
    }
    return 0;
}

int run_interactive(char* program, const command_line& line)
{
    char* args[] = {program, line.profiles[0], nullptr};
    return tallymar_main(line.operands > 0 ? 2 : 1, args);
}

} // namespace

bool options_given(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return true;
    return false;
}

int command_line_main(int argc, char** argv)
{
    // getopt_long's messages name the program as argv[0] gives it.
    char* program = argv[0];
    argv[0] = program_name;
    command_line line;
    bool understood = read_options(argc, argv, line);
    argv[0] = program;
    if (!understood)
        return usage_error("");
    if (line.help || line.version)
        return print_text(line.help);
    if (!line.any_option)
        return run_interactive(program, line);
    int status = check_request(line);
    if (status != 0)
        return status;
    // A write past the file-size limit then fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    loan_profile loan;
    reset_loan_profile(loan);
    if (line.operands == 1 && (status = load_profile(line.profiles[0], loan)) != 0)
        return status;
    argv[0] = program_name;
    status = apply_loan_options(argc, argv, loan);
    argv[0] = program;
    if (status != 0)
        return status;
    return line.request.loans ? run_many_loans(line.request, loan) : run_batch(line.request, loan);
}
