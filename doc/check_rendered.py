#!/usr/bin/env python3
"""Renders the manual page as a terminal shows it and checks its sections and options."""
import re
import subprocess
import sys

REQUIRED_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "ENVIRONMENT", "EXIT STATUS"]
OPTION_SECTIONS = ["OPTIONS", "BATCH MODE"]
SYNOPSIS_OPTIONS = ["--help", "-h", "--version", "--solve", "--schedule", "--format", "--output",
                    "--loans"]
LOAN_OPTIONS = ["--loan", "--payment", "--rate", "--compounding", "--payments", "--interval",
                "--extra", "--every", "--start", "--lines", "--name", "--save", "--debug"]
EXIT_STATUSES = ["0", "1", "2"]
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
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{page}: {len(found)} sections, {len(SYNOPSIS_OPTIONS + LOAN_OPTIONS)} options checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
