#!/usr/bin/env python3
"""Many loans in one run (--loans), read back with Python's csv and json
modules and held, loan by loan, against a run of the program for that loan
alone; the loans file from a file and from a pipe, refused loans in the middle,
malformed lines, header errors, SVG pictures into a folder, and memory that does not grow with the loans.
Usage: check_loans.py PROGRAM..."""

import csv
import io
import json
import os
import resource
import select
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from batch_checks import batch_env, check, report

SOLVE_TAIL = ["result", "full_result", "iterations", "message"]
SCHEDULE_HEADER = ["id", "number", "date", "payment", "principal", "interest",
                   "principal_to_date", "interest_to_date", "balance", "additional", "message"]

# Loans for each solve: columns in an order of their own, empty cells, every value column.
SOLVE_LOANS = {
    "P": (["id", "loan", "rate", "payments", "interval", "compounding", "name"], [
        ["a1", "100000", "9.5", "360", "", "", ""],
        ["a2", "250000", "4.25%", "26", "2 weeks", "999.99", "Weekly, \"continuous\""],
        ["bad rate", "1000", "120", "12", "", "", ""],     # refused by the loan's checks
        ["a4", "5000", "12", "24", "0.5 months", "4", "Prêt"],
        ["no count", "5000", "12", "", "", "", ""],        # N missing: the loan is refused
        ["a6", "1e5", "7", "1.5", "", "", ""],             # too few payments
    ]),
    "L": (["payment", "rate", "payments", "id"], [
        ["840.85", "9.5", "360", "l1"],
        ["100", "12", "12", "l2"],
        ["100", "120", "12", "l3"],                        # rate too high
    ]),
    "I": (["loan", "payment", "payments"], [
        ["100000", "840.85", "360"],
        ["1000", "90", "12"],                              # pays less than the loan
        ["5000", "450", "12"],
    ]),
    "N": (["id", "loan", "payment", "rate", "extra", "every"], [
        ["n1", "1000", "100", "12", "", ""],
        ["n2", "50000", "600", "6", "1000", "12"],
        ["n3", "1000", "5", "12", "", ""],                 # payment below the interest
    ]),
}

SCHEDULE_COLUMNS = ["id", "loan", "payment", "rate", "interval", "start", "extra", "every",
                    "name", "lines"]
SCHEDULE_LOANS = [
    ["s1", "1000", "100", "12", "", "", "", "", "", ""],
    ["s2", "3000", "105", "10", "2 weeks", "Dec 29", "", "", "Two, weekly", "20"],
    ["s3", "1000", "5", "12", "", "", "", "", "", ""],   # refused in the middle
    ["s4", "5000", "150", "8", "0.5 months", "Feb 28", "100", "4", "", ""],
    ["s5", "1000", "100", "12", "", "", "400", "0.5", "", ""],
    ["s6", "20000", "1000", "7", "4 weeks", "Nov 29", "500", "5", "", ""],
]

def run(program, args, stdin_bytes=None, cwd=None):
    return subprocess.run([program] + args, input=stdin_bytes if stdin_bytes is not None else b"",
                          capture_output=True, env=batch_env(), timeout=120, cwd=cwd)


def csv_text(header, rows):
    out = io.StringIO(newline="")
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows)
    return out.getvalue()


# The options each command's menu holds: a run alone is given only those.
USES = {
    "L": {"payment", "rate", "compounding", "payments", "interval"},
    "P": {"loan", "rate", "compounding", "payments", "interval"},
    "I": {"loan", "payment", "compounding", "payments", "interval"},
    "N": {"loan", "payment", "rate", "compounding", "interval", "extra", "every"},
    "schedule": {"loan", "payment", "rate", "compounding", "interval", "extra", "every", "start",
                 "lines", "name"},
}


def options_of(header, row, command=None):
    used = USES[command] if command else set(header)
    return [f"--{name}={cell}" for name, cell in zip(header, row)
            if name != "id" and cell != "" and name in used]


def message_alone(done, command):
    """The message a run alone gives: its result line, or its refusal without the program's
    name; a value it lacks named as the loans file's column rather than as an option."""
    if done.returncode == 0:
        return done.stdout.decode("utf-8").strip()
    first = done.stderr.decode("utf-8").splitlines()[0]
    first = first.removeprefix("tallymar: ")
    if done.returncode == 2:
        first = first.removeprefix(command + " ").replace("--", "")
    return first


def read_csv(data, label):
    text = data.decode("utf-8")
    check("\r" not in text and (text == "" or text.endswith("\n")),
          f"{label}: CSV lines do not all end in LF")
    return list(csv.reader(io.StringIO(text, newline=""), strict=True))


def check_solves(program, folder):
    for letter, (header, rows) in SOLVE_LOANS.items():
        path = os.path.join(folder, f"solve_{letter}.csv")
        with open(path, "w", newline="") as f:
            f.write(csv_text(header, rows))
        label = f"--solve={letter}"
        done = run(program, [f"--loans={path}", f"--solve={letter}"])
        records = read_csv(done.stdout, label)
        check(records[0] == header + SOLVE_TAIL, f"{label}: header {records[0]}")
        check(len(records) == len(rows) + 1, f"{label}: {len(records) - 1} records")
        as_json = run(program, [f"--loans={path}", f"--solve={letter}", "--format=json"])
        lines = as_json.stdout.decode("utf-8").split("\n")
        check(lines[-1] == "" and len(lines) == len(rows) + 1, f"{label}: JSON Lines {lines}")
        any_refused = False
        for row, record, line in zip(rows, records[1:], lines):
            options = options_of(header, row, letter)
            alone = run(program, [f"--solve={letter}"] + options)
            machine = run(program, [f"--solve={letter}", "--format=csv"] + options)
            check(machine.returncode == alone.returncode, f"{label}: single statuses {row}")
            # A loan lacking a value is a usage error alone, and has no record then.
            if alone.returncode != 2:
                single = read_csv(machine.stdout, label)
                check(single[0] == SOLVE_TAIL and len(single) == 2, f"{label}: single {single}")
                check(record[len(header):] == single[1], f"{label}: {record} alone {single[1]}")
            check(record[:len(header)] == row, f"{label}: cells {record} for {row}")
            solved = alone.returncode == 0
            any_refused |= not solved
            message = message_alone(alone, label)
            result, full, iterations, said = record[len(header):]
            check(said == message, f"{label}: message {said!r} alone {message!r}")
            check((result == said.split()[3]) if solved else result == "",
                  f"{label}: result {result!r} for {said!r}")
            # The value held, which the two decimals round.
            check((f"{float(full):.2f}" == result and repr(float(full)) in (full, full + ".0"))
                  if solved else full == "", f"{label}: full result {full!r} for {result!r}")
            check(iterations == ("" if letter != "I" or not solved else iterations)
                  and (letter != "I" or not solved or iterations.isdigit()),
                  f"{label}: iterations {iterations!r}")
            obj = json.loads(line)
            want = dict(zip(header, row))
            check(list(obj) == header + SOLVE_TAIL, f"{label}: JSON keys {list(obj)}")
            check(all(obj[k] == v for k, v in want.items()), f"{label}: JSON cells {obj}")
            check(obj["message"] == said and obj["result"] == (float(result) if result else None)
                  and obj["full_result"] == (float(full) if full else None)
                  and obj["iterations"] == (int(iterations) if iterations else None),
                  f"{label}: JSON {obj} for {record}")
            if alone.returncode != 2:
                single_json = json.loads(run(program, [f"--solve={letter}", "--format=json"]
                                             + options).stdout)
                check(single_json == {k: obj[k] for k in SOLVE_TAIL},
                      f"{label}: single JSON {single_json}")
        check(done.returncode == (3 if any_refused else 0) and done.stderr == b"",
              f"{label}: status {done.returncode} {done.stderr!r}")


def check_schedules(program, folder):
    data = csv_text(SCHEDULE_COLUMNS, SCHEDULE_LOANS).encode("utf-8")
    # From a pipe, as --loans=- reads it.
    as_csv = run(program, ["--loans=-", "--schedule"], stdin_bytes=data)
    records = read_csv(as_csv.stdout, "schedule CSV")
    check(records[0] == SCHEDULE_HEADER, f"schedule CSV header {records[0]}")
    as_json = run(program, ["--loans=-", "--schedule", "--format=json"], stdin_bytes=data)
    docs = [json.loads(line) for line in as_json.stdout.decode("utf-8").splitlines()]
    check(len(docs) == len(SCHEDULE_LOANS), f"{len(docs)} schedule documents")
    check(as_csv.returncode == 3 and as_json.returncode == 3, "a refused loan gives status 3")
    expected = [SCHEDULE_HEADER]
    for row, doc in zip(SCHEDULE_LOANS, docs):
        args = options_of(SCHEDULE_COLUMNS, row, "schedule")
        alone = run(program, ["--schedule", "--format=csv"] + args)
        if alone.returncode != 0:
            message = message_alone(alone, "--schedule")
            expected.append([row[0]] + [""] * 9 + [message])
            check(doc == {"id": row[0], "message": message}, f"refused document {doc}")
            continue
        single = read_csv(alone.stdout, "single schedule")
        expected += [[row[0]] + r + [""] for r in single[1:]]
        single_doc = json.loads(run(program, ["--schedule", "--format=json"] + args).stdout)
        check(list(doc.items()) == [("id", row[0])] + list(single_doc.items()),
              f"document {row[0]} differs from its loan's run alone")
    check(len(records) == len(expected), f"{len(records)} schedule records for {len(expected)}")
    for got, want in zip(records, expected):
        if not check(got == want, f"schedule record {got} for {want}"):
            break
    # Without an id column the loans are numbered from 1 in the order read.
    plain = csv_text(SCHEDULE_COLUMNS[1:], [r[1:] for r in SCHEDULE_LOANS]).encode("utf-8")
    numbered = read_csv(run(program, ["--loans=-", "--schedule"], stdin_bytes=plain).stdout,
                        "numbered")
    ids = {r[0]: True for r in numbered[1:]}
    check(list(ids) == [str(i) for i in range(1, len(SCHEDULE_LOANS) + 1)], f"ids {list(ids)}")


def check_bases(program, folder):
    """An empty cell takes the command line's option, else the profile's, else the start-up value."""
    profile = os.path.join(folder, "base.prf")
    made = run(program, ["--solve=P", "--loan=5000", "--rate=7", "--payments=24",
                         f"--save={profile}"])
    check(made.returncode == 0, f"profile not saved: {made.stderr!r}")
    header = ["id", "loan", "rate", "payments"]
    rows = [["p", "", "", ""], ["r", "", "12", ""], ["l", "8000", "", "36"]]
    path = os.path.join(folder, "bases.csv")
    with open(path, "w", newline="") as f:
        f.write(csv_text(header, rows))
    for base in ([profile], [profile, "--rate=9"], ["--loan=1000", "--rate=6", "--payments=12"]):
        records = read_csv(run(program, [f"--loans={path}", "--solve=P"] + base).stdout, "bases")
        for row, record in zip(rows, records[1:]):
            alone = run(program, ["--solve=P"] + base + options_of(header, row, "P"))
            check(record[-1] == alone.stdout.decode().strip(),
                  f"base {base}, row {row}: {record[-1]!r} alone {alone.stdout!r}")


def check_refusals(program, folder):
    """Cells refused with the command line's rules, each in its row with its reason."""
    cases = [
        ("loan", "100,000", "loan: '100,000' is not a number"),
        ("loan", "100k", "loan: '100k' is not a number"),
        ("rate", "9,5", "rate: '9,5' is not a number"),
        ("payments", "30y", "payments: '30y' is not a number"),
        ("payments", "0x10", "payments: '0x10' is not a number"),
        ("payments", "-12", "payments: Value must be greater than zero"),
        ("loan", "1e13", "loan: Values approaching national debt can't be handled!"),
        ("interval", "2 fortnights", "interval: '2 fortnights' is not a number of weeks or months"),
        ("interval", "3 weeks", "For weekly payments, valid values are 1, 2, or 4"),
        ("start", "Jan 1995", "start: Unrecognized month and year - Format is 'Mmm yy' (ex: Jan 95)"),
        ("lines", "19", "lines: Lines per page must be between 20 and 120"),
        ("name", "x" * 62, "name: Name of loan cannot be longer than 61 characters"),
        ("loan", "\x1b[2J", "loan: '\\033[2J' is not a number"),
    ]
    header = ["loan", "rate", "payments", "interval", "start", "lines", "name"]
    base = {"loan": "1000", "rate": "12", "payments": "12", "interval": "", "start": "",
            "lines": "", "name": ""}
    rows = []
    for column, value, _ in cases:
        row = dict(base)
        row[column] = value
        rows.append([row[h] for h in header])
    rows.insert(3, [base[h] for h in header])  # a good loan among the refused
    data = csv_text(header, rows).encode("utf-8")
    done = run(program, ["--loans=-", "--solve=P"], stdin_bytes=data)
    records = read_csv(done.stdout, "refusals")
    messages = [r[-1] for r in records[1:]]
    # The solve uses no start, lines or name: those cells are echoed, not checked.
    unused = ("start", "lines", "name")
    want = ["Payment Size = 88.85" if c[0] in unused else c[2] for c in cases]
    want.insert(3, "Payment Size = 88.85")
    check(messages == want, f"refusals: {messages}")
    echoed = [r[header.index(c[0])] for r, c in zip(records[1:4] + records[5:], cases)
              if c[0] in unused]
    check(echoed == [c[1] for c in cases if c[0] in unused], f"refusals: echoed {echoed}")
    check(done.returncode == 3, f"refusals: status {done.returncode}")
    # A schedule uses them: there they are refused, each loan's record with its message.
    scheduled = run(program, ["--loans=-", "--schedule"], stdin_bytes=data)
    refused = [r[-1] for r in read_csv(scheduled.stdout, "schedule refusals")[1:] if r[-1]]
    check(refused == [c[2] for c in cases], f"schedule refusals: {refused}")


def check_malformed(program, folder):
    """A malformed line is named by its line number on standard error and in a record where
    its loan's would be, and the run goes on to its end with status 3."""
    text = ('id,loan,rate,payments\n'
            'a,1000,12,12\n'
            'b,1000,12\n'                       # line 3: a field short
            '"c\nd",1000,12,12\n'               # lines 4-5: a quoted line break
            'e,10"00,12,12\n'                   # line 6
            '"f"x,1000,12,12\n'                 # line 7
            '\n'                                # line 8: blank, skipped
            'g,1000,12,12\r\n'                  # line 9
            'h,' + "9" * 5000 + ',12,12\n'     # line 10: too long
            'i,1000,12,12\n'                    # line 11
            '"j,1000,12,12\n')                  # line 12: never closed
    done = run(program, ["--loans=-", "--solve=P"], stdin_bytes=text.encode())
    records = read_csv(done.stdout, "malformed")
    check([r[0] for r in records[1:]] == ["a", "", "c\nd", "", "", "g", "", "i", ""],
          f"malformed: {records}")
    lines = [r[-1] for r in records[1:] if r[-1].startswith("line ")]
    check(lines == ["line 3: 3 fields where the header has 4",
                    "line 6: a quote in a field that does not begin with one",
                    "line 7: text after a closing quote",
                    "line 10: a line longer than 4096 bytes",
                    "line 12: a quoted field is not closed"]
          and all(not any(r[:-1]) for r in records[1:] if r[-1].startswith("line ")),
          f"malformed: records {lines}")
    err = done.stderr.decode().splitlines()
    check(err == ["tallymar: standard input:3: 3 fields where the header has 4",
                  "tallymar: standard input:6: a quote in a field that does not begin with one",
                  "tallymar: standard input:7: text after a closing quote",
                  "tallymar: standard input:10: a line longer than 4096 bytes",
                  "tallymar: standard input:12: a quoted field is not closed"],
          f"malformed: {err}")
    check(done.returncode == 3, f"malformed: status {done.returncode}")
    # In JSON Lines, and among the rows of schedules, where the loan's id would be.
    as_json = run(program, ["--loans=-", "--solve=P", "--format=json"], stdin_bytes=text.encode())
    objects = [json.loads(l) for l in as_json.stdout.decode().splitlines()]
    check([o["message"] for o in objects if o["message"].startswith("line ")] == lines
          and as_json.returncode == 3, f"malformed: JSON {objects}")
    rows = run(program, ["--loans=-", "--schedule", "--payment=100"], stdin_bytes=text.encode())
    refused = [r for r in read_csv(rows.stdout, "malformed rows")[1:] if r[-1]]
    check([r[-1] for r in refused] == lines and all(not any(r[:-1]) for r in refused)
          and rows.returncode == 3, f"malformed: rows {refused}")


def check_headers(program, folder):
    """A header that names no loans is a usage error before any output."""
    path = os.path.join(folder, "loans.csv")
    cases = [
        ("loan,rte,payments\n1,2,3\n", "tallymar: %s:1: unknown column 'rte'"),
        ("loan,rate,loan\n", "tallymar: %s:1: column 'loan' named twice"),
        ("loan,,rate\n", "tallymar: %s:1: column 2 has no name"),
        ("Loan\n", "tallymar: %s:1: unknown column 'Loan'"),
        ("", "tallymar: %s:1: no header row: the file is empty"),
        ('"loan,rate\n', "tallymar: %s:1: a quoted field is not closed"),
        ("\ufeffid,l\x01an\n", "tallymar: %s:1: unknown column 'l\\001an'"),
    ]
    for content, message in cases:
        with open(path, "w") as f:
            f.write(content)
        for args in (["--solve=P"], ["--schedule", "--format=json"]):
            done = run(program, [f"--loans={path}"] + args)
            check(done.returncode == 2 and done.stdout == b""
                  and done.stderr.decode() == message % path + "\nTry 'tallymar --help'.\n",
                  f"header {content!r}: {done.returncode} {done.stderr!r}")
    missing = run(program, [f"--loans={folder}/none.csv", "--solve=P"])
    check(missing.returncode == 1 and missing.stdout == b"" and missing.stderr.decode()
          == f"tallymar: cannot read '{folder}/none.csv': No such file or directory\n",
          f"missing file: {missing.stderr!r}")
    folder_read = run(program, [f"--loans={folder}", "--solve=P"])
    check(folder_read.returncode == 1 and b"Is a directory" in folder_read.stderr,
          f"folder as loans: {folder_read.stderr!r}")


def check_output_file(program, folder):
    path = os.path.join(folder, "out.csv")
    data = csv_text(SCHEDULE_COLUMNS, SCHEDULE_LOANS).encode("utf-8")
    done = run(program, ["--loans=-", "--schedule", f"--output={path}"], stdin_bytes=data)
    with open(path, "rb") as f:
        written = f.read()
    check(done.stdout == b"" and written == run(program, ["--loans=-", "--schedule"],
                                                stdin_bytes=data).stdout,
          "--output's file differs from standard output")


PICTURE_COLUMNS = ["id", "loan", "payment", "rate", "start", "name"]
PICTURE_LOANS = [
    ["home", "3000", "105", "10", "Dec 29", "Home"],
    ["../x", "1000", "100", "12", "", ""],           # not a file name: loan-2.svg
    ["bad", "1000", "5", "12", "", ""],              # refused: no picture
]


def check_pictures(program, folder):
    """--format=svg with --loans: each loan's picture the one its run alone writes, into
    the folder --output names, and a CSV line a loan on standard output."""
    scratch = os.path.join(folder, "pictures")
    out = os.path.join(scratch, "out")
    os.makedirs(out)
    loans = os.path.join(scratch, "loans.csv")
    with open(loans, "w", newline="") as f:
        f.write(csv_text(PICTURE_COLUMNS, PICTURE_LOANS))
    # A file left from before keeps its bytes when its loan is refused.
    stale = os.path.join(out, "bad.svg")
    with open(stale, "wb") as f:
        f.write(b"old")
    done = run(program, [f"--loans={loans}", "--schedule", "--format=svg", f"--output={out}"])
    lines = read_csv(done.stdout, "pictures")
    check(done.returncode == 3 and done.stderr == b"",
          f"pictures: status {done.returncode} {done.stderr!r}")
    check(lines[0] == ["id", "file", "message"], f"pictures: header {lines[0]}")
    names = ["home.svg", "loan-2.svg", None]
    check(len(lines) == len(PICTURE_LOANS) + 1, f"pictures: {len(lines) - 1} lines")
    for row, line, name in zip(PICTURE_LOANS, lines[1:], names):
        alone_path = os.path.join(scratch, "alone.svg")
        args = options_of(PICTURE_COLUMNS, row, "schedule")
        alone = run(program, ["--schedule", "--format=svg", f"--output={alone_path}"] + args)
        if name is None:
            message = message_alone(alone, "--schedule")
            check(alone.returncode == 1 and line == [row[0], "", message],
                  f"pictures: refused line {line}, alone {message!r}")
            continue
        path = os.path.join(out, name)
        check(line == [row[0], path, ""], f"pictures: line {line} for {path}")
        with open(path, "rb") as f:
            picture = f.read()
        with open(alone_path, "rb") as f:
            single = f.read()
        root = ET.fromstring(picture)
        check(root.tag == "{http://www.w3.org/2000/svg}svg"
              and ET.tostring(root) == ET.tostring(ET.fromstring(single)),
              f"pictures: {name} is not its loan's picture")
        check(picture == single, f"pictures: {name} differs from its loan's run alone")
    with open(stale, "rb") as f:
        check(f.read() == b"old", "pictures: a refused loan replaced the file of its name")
    check(sorted(os.listdir(out)) == ["bad.svg", "home.svg", "loan-2.svg"]
          and sorted(os.listdir(scratch)) == ["alone.svg", "loans.csv", "out"],
          f"pictures: files {os.listdir(out)} {os.listdir(scratch)}")

    # Two loans giving one name: the later one is refused, the earlier picture kept.
    twice = os.path.join(scratch, "twice.csv")
    with open(twice, "w", newline="") as f:
        f.write(csv_text(PICTURE_COLUMNS, [PICTURE_LOANS[0], ["home"] + PICTURE_LOANS[1][1:]]))
    with open(os.path.join(out, "home.svg"), "rb") as f:
        first = f.read()
    again = run(program, [f"--loans={twice}", "--schedule", "--format=svg", f"--output={out}"])
    lines = read_csv(again.stdout, "pictures twice")
    path = os.path.join(out, "home.svg")
    check(again.returncode == 3
          and lines[1:] == [["home", path, ""],
                            ["home", "", f"an earlier loan's picture is '{path}'"]],
          f"pictures twice: {again.returncode} {lines}")
    with open(path, "rb") as f:
        check(f.read() == first, "pictures twice: the later loan replaced the earlier picture")

    # --output missing or not a folder: a usage error before anything is written.
    before = sorted(os.listdir(out))
    usage = "tallymar: --format=svg with --loans needs --output=FOLDER, "
    for output, said in ((None, "a folder for one picture per loan"),
                         ("-", "a folder for one picture per loan"),
                         (loans, f"and '{loans}' is not a folder"),
                         (os.path.join(scratch, "none"),
                          f"and '{os.path.join(scratch, 'none')}' is not a folder")):
        args = [f"--loans={loans}", "--schedule", "--format=svg"]
        if output is not None:
            args.append(f"--output={output}")
        refused = run(program, args, cwd=scratch)
        check(refused.returncode == 2 and refused.stdout == b""
              and refused.stderr.decode() == usage + said + "\nTry 'tallymar --help'.\n",
              f"pictures --output={output}: {refused.returncode} {refused.stderr!r}")
    check(sorted(os.listdir(out)) == before and not os.path.exists(os.path.join(scratch, "none"))
          and sorted(os.listdir(scratch)) == ["alone.svg", "loans.csv", "out", "twice.csv"],
          f"pictures: a usage error wrote {os.listdir(scratch)}")


def check_streamed(program, folder):
    """Each loan's record is out before the next line is read from a pipe that waits."""
    child = subprocess.Popen([program, "--loans=-", "--solve=P"], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=batch_env())
    child.stdin.write(b"id,loan,rate,payments\nx,100000,9.5,360\n")
    child.stdin.flush()
    ready, _, _ = select.select([child.stdout], [], [], 10)
    got = os.read(child.stdout.fileno(), 4096) if ready else b""
    check(got == b"id,loan,rate,payments,result,full_result,iterations,message\n"
                 b"x,100000,9.5,360,840.85,840.8542071787398,,Payment Size = 840.85\n",
          f"nothing out while the input waits: {got!r}")
    child.stdin.close()
    child.wait(timeout=10)


def peak_kib(program, args, data_path):
    """The child's peak resident memory, in KiB."""
    script = ("import resource,subprocess,sys\n"
              "with open(sys.argv[1],'rb') as f:\n"
              "    subprocess.run(sys.argv[2:],stdin=f,stdout=subprocess.DEVNULL)\n"
              "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    done = subprocess.run([sys.executable, "-c", script, data_path, program] + args,
                          capture_output=True, env=batch_env(), timeout=300)
    return int(done.stdout)


def check_memory(program, folder):
    """Memory does not grow with the number of loans."""
    sizes = {}
    for count in (1000, 100000):
        path = os.path.join(folder, f"many_{count}.csv")
        with open(path, "w") as f:
            f.write("id,loan,rate,payments\n")
            for i in range(count):
                f.write(f"{i},{1000 + i},{1 + i % 20},{12 + i % 300}\n")
        for args in (["--loans=-", "--solve=P"], ["--loans=-", "--solve=P", "--format=json"]):
            sizes[(count, len(args))] = peak_kib(program, args, path)
    for (count, kind), kib in sizes.items():
        small = sizes[(1000, kind)]
        check(kib <= small * 1.1 + 256, f"peak memory {kib} KiB for {count} loans, {small} for 1000")


def main():
    for program in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as folder:
            check_solves(program, folder)
            check_schedules(program, folder)
            check_bases(program, folder)
            check_refusals(program, folder)
            check_malformed(program, folder)
            check_headers(program, folder)
            check_output_file(program, folder)
            check_pictures(program, folder)
            check_streamed(program, folder)
            check_memory(program, folder)
    return report(sys.argv[1:], "loans read back")


if __name__ == "__main__":
    sys.exit(main())
