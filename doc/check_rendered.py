#!/usr/bin/env python3
"""Renders the manual page as a terminal shows it and checks its sections and options."""
import re
import subprocess
import sys

REQUIRED_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "ENVIRONMENT", "EXIT STATUS",
                     "DIAGNOSTICS", "BUGS", "SEE ALSO"]
OPTION_SECTIONS = ["OPTIONS", "BATCH MODE"]
SYNOPSIS_OPTIONS = ["--help", "-h", "--version", "--solve", "--schedule", "--format", "--output",
                    "--loans"]
LOAN_OPTIONS = ["--loan", "--payment", "--rate", "--compounding", "--payments", "--interval",
                "--extra", "--every", "--start", "--lines", "--name", "--save", "--debug"]
EXIT_STATUSES = ["0", "1", "2"]
# The fixed part of every message a script can meet on standard error.
MESSAGES = [
    "is not a number", "is not a whole number", "is not a number of weeks or months",
    "Value must be greater than zero", "Values approaching national debt can't be handled!",
    "Invalid interval format: use 'n [Weeks|Months]'",
    "Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)",
    "Lines per page must be between 20 and 120",
    "Name of loan cannot be longer than 61 characters",
    "Name of loan cannot be longer than 81 bytes",
    "Loan size must be greater than payment size", "Interest Rate must be less than 99",
    "Number of compounding periods must be less than 366",
    "Number of payments must be greater than 1",
    "Additional principal amount cannot be greater than loan size",
    "For monthly payments, valid values are 1, 0.5, or 0.25",
    "For weekly payments, valid values are 1, 2, or 4",
    "Annual payments must be greater than annual interest!",
    "Interest rate too small to compute", "Loan needs more than 32767 payments",
    "Loan needs more than 65535 additional payments",
    "Time between payments must be greater than zero",
    "cannot read profile", "not a valid profile", "the name is longer than 81 bytes",
    "cannot write", "cannot write profile", "cannot write standard output",
    "unrecognized option", "invalid option --", "requires an argument",
    "doesn't allow an argument", "is ambiguous; possibilities:", "--solve takes L, P, I or N, not",
    "--format takes text, csv, json or svg, not", "takes a file name, not ''",
    "--name takes a loan name, not ''", "needs --solve or --schedule",
    "give one of --solve and --schedule, once", "one profile only, not", "has no effect on",
    ", which works out", "--extra needs --every", "--every needs --extra",
    "Try 'tallymar --help'.", "Tallymar requires 80 column color VGA to run...Sorry!",
    "cannot read '", "fields where the header has", "a quote in a field that does not begin with one",
    "text after a closing quote", "a quoted field is not closed", "a NUL byte",
    "a line longer than 4096 bytes", "--solve writes text, csv or json, not",
    "--loans writes csv or json, not", "--loans with --schedule writes csv, json or svg, not",
    "--format=svg with --loans needs --output=FOLDER, a folder for one picture per loan",
    "is not a folder", "an earlier loan's picture is", "cannot write the picture of loan", "--save keeps one loan, not the loans of --loans",
    "unknown column", "named twice", "has no name", "no header row: the file is empty",
]
WIDTH = 80

# A plain "-" becomes a typographic hyphen, so an option typed with it instead of "\-"
# cannot be copied from the page and is not found below. It goes after .TH, which
# sets the characters anew.
HYPHEN_AS_HYPHEN = ".char - \\[hy]\n"


def render(page):
    with open(page, encoding="utf-8") as f:
        source = f.readlines()
    title = next((i for i, line in enumerate(source) if line.startswith(".TH")), None)
    if title is None:
        sys.exit(f"{page}: no .TH line")
    source.insert(title + 1, HYPHEN_AS_HYPHEN)
    result = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou"], input="".join(source),
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"groff failed ({result.returncode}): {result.stderr}")
    return result.stdout.splitlines()


def sections(lines):
    """Section heading lines start in column 1, in capitals; the rest is their body."""
    found = {}
    current = None
    for line in lines:
        if re.fullmatch(r"[A-Z][A-Z ]*[A-Z]", line):
            current = line
            if current in found:
                raise SystemExit(f"section {current} appears twice")
            found[current] = []
        elif current is not None:
            found[current].append(line)
    return found


def has_option(text, option):
    return re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text) is not None


def main():
    page = sys.argv[1]
    lines = render(page)
    failures = []
    for number, line in enumerate(lines, 1):
        if len(line) > WIDTH:
            failures.append(f"rendered line {number} is {len(line)} columns wide: {line.strip()}")
    found = sections(lines)
    for name in REQUIRED_SECTIONS:
        if name not in found:
            failures.append(f"no section {name}")
    option_sections = [name for name in OPTION_SECTIONS if name in found]
    if not option_sections:
        failures.append("no section OPTIONS or BATCH MODE")
    synopsis = "\n".join(found.get("SYNOPSIS", []))
    options_text = "\n".join(line for name in option_sections for line in found[name])
    for option in SYNOPSIS_OPTIONS:
        if not has_option(synopsis, option):
            failures.append(f"SYNOPSIS lacks {option}")
    for option in SYNOPSIS_OPTIONS + LOAN_OPTIONS:
        if option != "-h" and not has_option(options_text, option):
            failures.append(f"{' or '.join(OPTION_SECTIONS)} lacks {option}")
    name_body = " ".join(line.strip() for line in found.get("NAME", []))
    if not re.match(r"tallymar(, tallymar87)? - \S", name_body):
        failures.append(f"NAME is not 'tallymar - description': {name_body!r}")
    statuses = "\n".join(found.get("EXIT STATUS", []))
    for status in EXIT_STATUSES:
        if not re.search(r"^\s+" + status + r"\s", statuses, re.MULTILINE):
            failures.append(f"EXIT STATUS does not describe status {status}")
    diagnostics = " ".join(" ".join(found.get("DIAGNOSTICS", [])).split())
    for message in MESSAGES:
        if message not in diagnostics:
            failures.append(f"DIAGNOSTICS does not name the message {message!r}")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{page}: {len(found)} sections, {len(SYNOPSIS_OPTIONS + LOAN_OPTIONS)} options checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
