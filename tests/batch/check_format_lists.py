#!/usr/bin/env python3
"""The formats the program names (its --help and its refusal of an unknown
format, both made from its table of formats) held against the completion's
values of --format and the manual's synopsis and list of output formats.
Usage: check_format_lists.py SOURCE_DIR PROGRAM..."""

import os
import re
import subprocess
import sys

from batch_checks import batch_env, check, report


def run(program, args):
    return subprocess.run([program] + args, capture_output=True, env=batch_env(), timeout=60,
                          stdin=subprocess.DEVNULL)


def help_lists(text):
    """The --format lists of the help's usage lines, in their order."""
    return [m.split("|") for m in re.findall(r"--format=([a-z|]+)", text.split("\n\n")[0])]


def every_format(program):
    """The formats --format takes, from its message for a word it does not know."""
    done = run(program, ["--schedule", "--format=none-such"])
    m = re.search(r"--format takes (.*), not 'none-such'", done.stderr.decode())
    if not check(done.returncode == 2 and m, f"{program}: no list of formats: {done.stderr!r}"):
        return []
    return re.split(r", | or ", m.group(1))


def manual_synopsis(source):
    """The --format lists of the manual's synopsis, in their order."""
    with open(os.path.join(source, "doc", "tallymar.1"), encoding="utf-8") as f:
        page = f.read()
    synopsis = page.split(".SH DESCRIPTION")[0]
    lists = []
    for line in synopsis.splitlines():
        m = re.match(r"\.(?:B|RB|BR) (?:\[ )?\\-\\-format=(.*?)(?: \])?$", line)
        if m:
            lists.append([w.strip() for w in m.group(1).split("|")])
    section = page.split(".SS Output formats", 1)[1].split("\n.S", 1)[0]
    listed = re.findall(r"^\.TP\n\.B ([a-z]+)$", section, re.M)
    return lists, listed


def completion_formats(source):
    with open(os.path.join(source, "completion", "tallymar"), encoding="utf-8") as f:
        script = f.read()
    m = re.search(r"--format\)\n\s*COMPREPLY=\(\$\(compgen -P \"\$prefix\" -W \$'([^']*)'", script)
    return m.group(1).split("\\n") if m else []


def main():
    source, programs = sys.argv[1], sys.argv[2:]
    synopsis, listed = manual_synopsis(source)
    completed = completion_formats(source)
    for program in programs:
        formats = every_format(program)
        check(len(formats) >= 4, f"{program}: formats {formats}")
        lists = help_lists(run(program, ["--help"]).stdout.decode())
        check(len(lists) == 5 and lists[1] == formats,
              f"{program}: the help's lists {lists} against the formats {formats}")
        check(synopsis == lists, f"the manual's synopsis {synopsis}, the help's {lists}")
        check(listed == formats, f"the manual's output formats {listed}, the program's {formats}")
        check(completed == formats, f"the completion's formats {completed}, the program's {formats}")
    return report(programs, "format lists checked")


if __name__ == "__main__":
    sys.exit(main())
