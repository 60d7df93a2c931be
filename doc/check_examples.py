#!/usr/bin/env python3
"""Runs the shell sessions the README and the manual's EXAMPLES show and holds
each command's standard output to the lines shown under it.
Usage: check_examples.py SOURCE_DIR PROGRAM...

A session is an example block whose first line starts with "$ ": each "$ "
line is a command (continued over lines ending in "\\", "|" or "&&", and
while its parentheses are open), and the lines up to the next command are
its output.
"$ cat FILE" with a FILE not made yet makes FILE of the lines shown. The
sessions of one document run in turn in one scratch folder, with the program
on PATH as tallymar, and each command must end with status 0."""

import os
import re
import subprocess
import sys
import tempfile

ROFF_ESCAPES = {"\\-": "-", "\\e": "\\", "\\(aq": "'", "\\(dq": '"'}


def readme_blocks(path):
    """The README's indented blocks (four blanks), as lists of lines."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    blocks, block = [], []
    for line in lines + [""]:
        if line.startswith("    "):
            block.append(line[4:])
        else:
            if block:
                blocks.append(block)
            block = []
    return blocks


def unescape_roff(line, where):
    """The line as the page shows it; an escape this check does not know fails it."""
    def shown(match):
        if match.group(0) not in ROFF_ESCAPES:
            sys.exit(f"{where}: an escape this check does not read: {match.group(0)!r} in {line!r}")
        return ROFF_ESCAPES[match.group(0)]
    return re.sub(r"\\(\(..|.)", shown, line)


def manual_blocks(path):
    """The .EX blocks of the manual's EXAMPLES section, unescaped."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    section = source.split("\n.SH EXAMPLES\n", 1)[1].split("\n.SH ", 1)[0]
    blocks = []
    for body in re.findall(r"^\.EX\n(.*?)^\.EE$", section, re.M | re.S):
        blocks.append([unescape_roff(line, path) for line in body.splitlines()])
    return blocks


def open_command(text):
    stripped = text.rstrip()
    return stripped.endswith(("\\", "|", "&&")) or text.count("(") > text.count(")")


def sessions(blocks):
    """Each session's commands, as (command, shown output lines)."""
    found = []
    for block in blocks:
        if not block or not block[0].startswith("$ "):
            continue
        commands, i = [], 0
        while i < len(block):
            command = block[i][2:]
            i += 1
            while open_command(command) and i < len(block):
                command += "\n" + block[i]
                i += 1
            shown = []
            while i < len(block) and not block[i].startswith("$ "):
                shown.append(block[i])
                i += 1
            commands.append((command, shown))
        found.append(commands)
    return found


def environment(folder, program):
    tools = os.path.join(folder, ".bin")
    os.makedirs(tools, exist_ok=True)
    for name in ("tallymar", "tallymar87"):
        link = os.path.join(tools, name)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(program, link)
    # GNU parallel asks once for its citation notice to be acknowledged.
    os.makedirs(os.path.join(folder, ".parallel"), exist_ok=True)
    open(os.path.join(folder, ".parallel", "will-cite"), "w").close()
    env = {k: v for k, v in os.environ.items() if k not in ("TERM", "LINES", "COLUMNS")}
    env.update(PATH=tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"), HOME=folder,
               LC_ALL="C.UTF-8")
    return env


def run_document(name, found, program):
    failures, count = [], 0
    with tempfile.TemporaryDirectory() as folder:
        env = environment(folder, program)
        for commands in found:
            for command, shown in commands:
                made = re.fullmatch(r"cat (\S+)", command)
                if made and shown and not os.path.exists(os.path.join(folder, made.group(1))):
                    with open(os.path.join(folder, made.group(1)), "w", encoding="utf-8") as f:
                        f.write("\n".join(shown) + "\n")
                done = subprocess.run(["bash", "-c", command], cwd=folder,
                                      env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=120)
                count += 1
                expected = "".join(line + "\n" for line in shown)
                output = done.stdout.decode("utf-8", "replace")
                if done.returncode != 0 or output != expected:
                    failures.append(f"{name}: $ {command}\n  status {done.returncode}, "
                                    f"stderr {done.stderr.decode()[:300]!r}\n"
                                    f"  shown:  {expected!r}\n  output: {output!r}")
    return failures, count


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, programs = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    documents = [("README.md", sessions(readme_blocks(os.path.join(source, "README.md")))),
                 ("doc/tallymar.1", sessions(manual_blocks(os.path.join(source, "doc", "tallymar.1"))))]
    failures, counted = [], 0
    for name, found in documents:
        if not found:
            failures.append(f"{name}: no example session")
    for program in programs:
        for name, found in documents:
            more, count = run_document(name, found, program)
            failures += [f"{os.path.basename(program)}: {failure}" for failure in more]
            counted += count
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{counted} example commands run, each with the output shown")
    return 0


if __name__ == "__main__":
    sys.exit(main())
