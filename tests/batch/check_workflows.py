#!/usr/bin/env python3
"""The workflows people bring to the batch runs, each against what it must
equal: a schedule from loan, rate and term against the menus' P then S (the
solve saved, then the profile's schedule); a loans file without payments
against each loan's run alone; records without their header concatenated
against the single run; the exit statuses of a loans run.
Usage: check_workflows.py PROGRAM..."""

import csv
import datetime
import io
import json
import os
import random
import resource
import re
import subprocess
import sys
import tempfile

from fractions import Fraction

from batch_checks import batch_env, check, report
from check_formats import MONTHS, payment_day

FORMATS = ["text", "csv", "json", "svg"]
TERMS = [
    ["--loan=100000", "--rate=9.5", "--payments=360"],
    ["--loan=250000", "--rate=6.25", "--payments=360"],
    ["--loan=5000", "--rate=8", "--payments=24", "--interval=2 weeks", "--extra=100", "--every=4",
     "--start=Dec 29"],
]


def run(program, args, folder, stdin=None):
    return subprocess.run([program] + args, cwd=folder, input=stdin, capture_output=True,
                          env=batch_env(), timeout=120)


def schedule_from_term(program, folder):
    for terms in TERMS:
        for fmt in FORMATS:
            direct = run(program, ["--schedule", f"--format={fmt}"] + terms, folder)
            check(direct.returncode == 0, f"{program} {terms} {fmt}: {direct.stderr!r}")
            solved = run(program, ["--solve=P", "--save=p.prf"] + terms, folder)
            check(solved.returncode == 0, f"{program} {terms}: the solve {solved.stderr!r}")
            menus = run(program, ["--schedule", f"--format={fmt}", "p.prf"], folder)
            check(direct.stdout == menus.stdout and direct.stdout,
                  f"{program} {terms} {fmt}: the schedule from the term is not the P then S")
    # The payment typed back rounded pays another payment: why the term is the way.
    rounded = run(program, ["--schedule", "--format=csv", "--loan=100000", "--rate=9.5",
                            "--payment=840.85"], folder)
    check(rounded.stdout.decode().splitlines()[-1].startswith("361,"),
          f"{program}: the rounded payment's schedule {rounded.stdout[-80:]!r}")
    both = run(program, ["--schedule", "--loan=100000", "--rate=9.5", "--payment=900",
                         "--payments=360"], folder)
    check(both.returncode == 2 and b"--payments has no effect on --schedule" in both.stderr,
          f"{program}: payment and payments both given: {both.returncode} {both.stderr!r}")
    lacking = run(program, ["--schedule", "--loan=100000", "--payments=360"], folder)
    check(lacking.returncode == 2 and lacking.stderr.startswith(b"tallymar: --schedule needs --rate"),
          f"{program}: a term without its rate: {lacking.stderr!r}")


def held_values(program, folder):
    """The solve's full result is the value held: typed back, it gives the menus' schedule;
    JSON's numbers are the shortest texts that read back, with no exponent."""
    terms = TERMS[0]
    record = run(program, ["--solve=P", "--format=csv"] + terms, folder).stdout.decode()
    fields = next(csv.DictReader(io.StringIO(record)))
    check(fields["result"] == "840.85", f"{program}: result {fields}")
    typed = run(program, ["--schedule", "--format=csv", "--loan=100000", "--rate=9.5",
                          f"--payment={fields['full_result']}"], folder)
    from_term = run(program, ["--schedule", "--format=csv"] + terms, folder)
    check(typed.stdout == from_term.stdout, f"{program}: the full result typed back")
    as_json = json.loads(run(program, ["--solve=P", "--format=json"] + terms, folder).stdout)
    check(as_json["full_result"] == float(fields["full_result"]), f"{program}: {as_json}")
    doc = run(program, ["--schedule", "--format=json", "--loan=100000", "--rate=9.5",
                        "--payment=1000", "--extra=20000", "--every=12", "--compounding=365"],
              folder).stdout.decode()
    check('"loan_size":100000,' in doc and '"extra_amount":20000,' in doc
          and "e+" not in doc and "E" not in doc.replace("Elm", ""),
          f"{program}: JSON numbers {doc[:200]}")
    loan = json.loads(doc)["loan"]
    for key, value in loan.items():
        if isinstance(value, float):
            text = re.split(r"[,}]", doc.split(f'"{key}":', 1)[1], maxsplit=1)[0]
            check(repr(value) in (text, text + ".0"), f"{program}: {key} as {text}")


def loans_without_payments(program, folder):
    """Rows that give payments and no payment: each loan's rows as its run alone gives them."""
    with open(os.path.join(folder, "terms.csv"), "w") as f:
        f.write("id,loan,rate,payments,payment\n")
        for i, terms in enumerate(TERMS):
            values = dict(t[2:].split("=", 1) for t in terms)
            if "interval" in values:
                continue
            f.write(f"t{i},{values['loan']},{values['rate']},{values['payments']},\n")
        # A payment given: its own schedule, the payments cell left alone.
        f.write("given,1000,12,not a count,100\n")
    for fmt in ["csv", "json"]:
        many = run(program, ["--loans=terms.csv", "--schedule", f"--format={fmt}"], folder)
        check(many.returncode == 0, f"{program} terms.csv {fmt}: {many.returncode} {many.stderr!r}")
        lines = many.stdout.decode().splitlines()
        for i, terms in enumerate(TERMS[:2]):
            alone = run(program, ["--schedule", f"--format={fmt}"] + terms, folder)
            if fmt == "csv":
                rows = [l[len(f"t{i},"):-1] for l in lines if l.startswith(f"t{i},")]
                expected = alone.stdout.decode().splitlines()[1:]
                check(rows == expected, f"{program}: loan t{i}'s rows from the loans file")
            else:
                doc = [json.loads(l) for l in lines if json.loads(l).get("id") == f"t{i}"]
                single = json.loads(alone.stdout)
                check(len(doc) == 1 and {k: v for k, v in doc[0].items() if k != "id"} == single,
                      f"{program}: loan t{i}'s document from the loans file")
        given = [l for l in lines if l.startswith("given,") or '"id":"given"' in l]
        check(len(given) == (1 if fmt == "json" else 11) and "message" not in given[-1],
              f"{program} {fmt}: the loan with its payment given: {given[:2]}")


def loans_lines(count, seed):
    """A loans file's lines, its header first; now and then a loan that is refused."""
    rng = random.Random(seed)
    lines = ["id,loan,rate,payments,payment,extra,every"]
    for i in range(count):
        extra = f"{rng.randint(1, 50) * 100},{rng.randint(1, 12)}" if i % 5 == 0 else ","
        payments = "1" if i % 41 == 0 else str(rng.randint(2, 480))
        lines.append(f"L{i},{rng.randint(1000, 900000)},{rng.randint(1, 2400) / 100},"
                     f"{payments},,{extra}")
    return lines


def shares_join(program, folder):
    """Shares of a loans file run without their headers join up to the single run's bytes."""
    lines = loans_lines(300, 7)
    with open(os.path.join(folder, "all.csv"), "w") as f:
        f.write("\n".join(lines) + "\n")
    cuts = [1, 90, 91, 250, len(lines)]
    for command in (["--solve=P"], ["--schedule"], ["--solve=N", "--payment=5000"],
                    ["--schedule", "--format=json"], ["--solve=I", "--format=json"]):
        single = run(program, ["--loans=all.csv"] + command, folder)
        joined = b""
        for n, (a, b) in enumerate(zip(cuts, cuts[1:])):
            with open(os.path.join(folder, f"share{n}.csv"), "w") as f:
                f.write("\n".join([lines[0]] + lines[a:b]) + "\n")
            header = [] if n == 0 else ["--no-header"]
            joined += run(program, [f"--loans=share{n}.csv"] + command + header, folder).stdout
        check(single.stdout and joined == single.stdout,
              f"{program} {command}: shares join to {len(joined)} bytes, the run's {len(single.stdout)}")


def random_loans(count, seed):
    """Loans of every kind: intervals, compounding, additional principal, starts; some refused."""
    rng = random.Random(seed)
    lines = ["id,loan,payment,rate,compounding,interval,extra,every,start"]
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    for i in range(count):
        loan = rng.randint(100, 2000000) / 1.0
        rate = rng.randint(0, 2400) / 100
        interval, per_year = rng.choice([("1 months", 12), ("0.5 months", 24), ("1 weeks", 52),
                                         ("2 weeks", 26), ("4 weeks", 13), ("0.25 months", 48)])
        # Above the interest, mostly, and now and then not: a refusal.
        per = loan * rate / 100 / per_year * rng.uniform(0.9, 4) + loan / rng.randint(30, 30000)
        extra = (f"{rng.randint(1, int(loan / 10) + 1)},{rng.choice([1, 3, 12, 0.5])}"
                 if rng.random() < 0.3 else ",")
        lines.append(f"r{i},{loan:.2f},{per:.2f},{rate},{rng.choice(['12', '365', '999.99', '1'])},"
                     f"{interval},{extra},{rng.choice(months)} {rng.choice(list(range(0, 30)) + list(range(70, 100))):02d}")
    return lines


def summaries_equal_documents(program, folder):
    """Each loan's summary record holds its JSON document's figures."""
    with open(os.path.join(folder, "random.csv"), "w") as f:
        f.write("\n".join(random_loans(1000, 28)) + "\n")
    docs = run(program, ["--loans=random.csv", "--schedule", "--format=json"], folder)
    as_json = run(program, ["--loans=random.csv", "--schedule", "--summary", "--format=json"],
                  folder)
    as_csv = run(program, ["--loans=random.csv", "--schedule", "--summary"], folder)
    check(docs.returncode == as_json.returncode == as_csv.returncode,
          f"{program}: summary statuses {docs.returncode} {as_json.returncode} {as_csv.returncode}")
    documents = [json.loads(l) for l in docs.stdout.decode().splitlines()]
    summaries = [json.loads(l) for l in as_json.stdout.decode().splitlines()]
    records = list(csv.DictReader(io.StringIO(as_csv.stdout.decode())))
    check(len(documents) == len(summaries) == len(records) == 1000,
          f"{program}: {len(documents)} documents, {len(summaries)} and {len(records)} summaries")
    refused = 0
    for doc, summary, record in zip(documents, summaries, records):
        check(summary["id"] == doc["id"] == record["id"], f"{program}: ids {summary} {doc['id']}")
        if "message" in doc:
            refused += 1
            check(summary == doc and record["message"] == doc["message"]
                  and all(v == "" for k, v in record.items() if k not in ("id", "message")),
                  f"{program}: refused {summary} {record}")
            continue
        rows = doc["rows"]
        regular = [r for r in rows if not r["additional"]]
        plain = doc["without_additional"]
        want = {"id": doc["id"], "payments": doc["summary"]["payments"],
                "regular_payment": regular[0]["payment"] if regular else None,
                "last_payment": regular[-1]["payment"] if regular else None,
                "first_payment_date": rows[0]["date"], "last_payment_date": rows[-1]["date"],
                "total_paid": doc["summary"]["total_cost"],
                "principal": doc["summary"]["principal"], "interest": doc["summary"]["interest"],
                "without_additional": plain}
        check(summary == want, f"{program}: summary {summary} for {want}")
        got = {k: (float(v) if v and k.endswith(("payment", "paid", "principal", "interest",
                                                  "payments", "saved", "additional"))
                   else v) for k, v in record.items()}
        flat = dict({k: "" if v is None else v for k, v in want.items()}, message="", payments_without_additional="",
                    interest_without_additional="", interest_saved="", payments_saved="")
        del flat["without_additional"]
        if plain and "problem" not in plain:
            flat.update(payments_without_additional=plain["payments"],
                        interest_without_additional=plain["interest"],
                        interest_saved=plain["interest_saved"],
                        payments_saved=plain["payments_saved"])
        check(got == flat, f"{program}: CSV summary {got} for {flat}")
    check(0 < refused < 500, f"{program}: {refused} of 1000 refused")
    # One loan alone gives the record of its row, without the id.
    one = run(program, ["--schedule", "--summary", "--format=json", "--loan=1000",
                        "--payment=100", "--rate=12", "--extra=50", "--every=3"], folder)
    check(json.loads(one.stdout) == {"payments": 10, "regular_payment": 100.0,
                                     "last_payment": 2.26, "first_payment_date": "1993-01-01",
                                     "last_payment_date": "1993-10-01", "total_paid": 1052.26,
                                     "principal": 1000.0, "interest": 52.26,
                                     "without_additional": {"payments": 11, "interest": 60.99,
                                                            "interest_saved": 8.73,
                                                            "payments_saved": 1}},
          f"{program}: one loan's summary {one.stdout!r}")


def statuses(program, folder):
    """A loans run's status: 0 all done, 3 done with loans refused or lines malformed, every
    record written; 1 a read or a write failed; 2 the command line or header not understood."""
    with open(os.path.join(folder, "fine.csv"), "w") as f:
        f.write("id,loan,rate,payment\na,1000,12,100\nb,2000,9,300\n")
    with open(os.path.join(folder, "some.csv"), "w") as f:
        f.write("id,loan,rate,payment\na,1000,12,100\nb,2000,99,1\nc,1,2\nd,2000,9,300\n")
    with open(os.path.join(folder, "unknown.csv"), "w") as f:
        f.write("id,loan,rte\na,1000,12\n")
    limited = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (2000, 2000))
    for command in (["--schedule"], ["--solve=N"], ["--schedule", "--summary", "--format=json"]):
        fine = run(program, ["--loans=fine.csv"] + command, folder)
        check(fine.returncode == 0 and fine.stderr == b"", f"{program} {command}: {fine.returncode}")
        some = run(program, ["--loans=some.csv"] + command, folder)
        text = some.stdout.decode()
        check(some.returncode == 3 and "d," in text.replace('"id":"d"', "d,")
              and "line 4: 3 fields where the header has 4" in text,
              f"{program} {command}: some refused: {some.returncode} {text[-300:]!r}")
        missing = run(program, ["--loans=no-such.csv"] + command, folder)
        check(missing.returncode == 1 and b"cannot read 'no-such.csv'" in missing.stderr,
              f"{program} {command}: a read that fails: {missing.returncode} {missing.stderr!r}")
        unknown = run(program, ["--loans=unknown.csv"] + command, folder)
        check(unknown.returncode == 2, f"{program} {command}: unknown column: {unknown.returncode}")
        with open(os.path.join(folder, "many.csv"), "w") as f:
            f.write("\n".join(loans_lines(400, 3)) + "\n")
        full = subprocess.run([program, "--loans=many.csv", "--output=out.csv"] + command,
                              cwd=folder, capture_output=True, env=batch_env(), timeout=120,
                              preexec_fn=limited)
        check(full.returncode == 1 and b"cannot write 'out.csv'" in full.stderr,
              f"{program} {command}: a write that fails: {full.returncode} {full.stderr!r}")


def iso_starts(program, folder):
    """Starts given as YYYY-MM from 2030 to 2100: every row's day against Python's datetime,
    the text's pages as before ("**" past 2029), and a profile that cannot hold them refused."""
    intervals = ["1 months", "0.5 months", "0.25 months", "1 weeks", "2 weeks", "4 weeks"]
    for n, year in enumerate(list(range(2030, 2100, 7)) + [2099, 2100]):
        month = 1 + n * 5 % 12
        interval = intervals[n % len(intervals)]
        count, unit = Fraction(interval.split()[0]), interval.split()[1][0]
        args = ["--loan=20000", "--payment=700", "--rate=6", f"--start={year}-{month:02d}",
                f"--interval={interval}"] + (["--extra=300", "--every=5"] if n % 2 else [])
        rows = list(csv.reader(io.StringIO(
            run(program, ["--schedule", "--format=csv"] + args, folder).stdout.decode())))[1:]
        start = datetime.date(year, month, 1)
        paid = -1
        days = []
        for row in rows:
            paid += row[8] == "0"
            days.append(payment_day(start, count, unit, max(paid, 0)).isoformat())
        check(len(rows) > 10 and [r[1] for r in rows] == days,
              f"{program} {args}: days {[r[1] for r in rows][:3]} for {days[:3]}")
        summary = next(csv.DictReader(io.StringIO(run(
            program, ["--schedule", "--summary"] + args, folder).stdout.decode())))
        check(summary["first_payment_date"] == days[0] and summary["last_payment_date"] == days[-1],
              f"{program} {args}: summary days {summary}")
        doc = json.loads(run(program, ["--schedule", "--format=json"] + args, folder).stdout)
        check(doc["loan"]["start_date"] == f"{year}-{month:02d}"
              and [r["date"] for r in doc["rows"]] == days, f"{program} {args}: JSON days")
        text = run(program, ["--schedule"] + args, folder).stdout.decode("latin-1")
        check(f"Start Date = {MONTHS[month - 1]} **" in text, f"{program} {args}: the page's start")
        saved = run(program, ["--schedule", "--save=iso.prf"] + args, folder)
        check(saved.returncode == 1 and saved.stdout == b"" and not os.path.exists(
            os.path.join(folder, "iso.prf")) and b"cannot write profile 'iso.prf'" in saved.stderr,
              f"{program} {args}: saved {saved.returncode} {saved.stderr!r}")
    # The same day whichever way the start is given, within the profile's years.
    for old, iso in (("Jan 70", "1970-01"), ("Dec 29", "2029-12"), ("Jun 95", "1995-06")):
        a = run(program, ["--schedule", "--format=csv", f"--start={old}"] + TERMS[0], folder)
        b = run(program, ["--schedule", "--format=csv", f"--start={iso}"] + TERMS[0], folder)
        check(a.stdout == b.stdout and a.returncode == 0, f"{program}: {old} and {iso}")
    for bad in ("1969-12", "2030-13", "2030-00", "10000-01", "2030-1"):
        done = run(program, ["--schedule", f"--start={bad}"] + TERMS[0], folder)
        check(done.returncode == 1 and b"--start: " in done.stderr, f"{program}: start {bad}")
    # Past 9999 the days come in ISO 8601's expanded form.
    late = run(program, ["--schedule", "--format=csv", "--start=9999-11", "--loan=1000",
                         "--payment=100", "--rate=12"], folder).stdout.decode().splitlines()
    check([l.split(",")[1] for l in late[1:4]] == ["9999-11-01", "9999-12-01", "+10000-01-01"],
          f"{program}: past 9999 {late[1:4]}")


def stops_at_a_failed_write(program, folder):
    """With SIGPIPE ignored, as Python leaves it, a run whose reader has gone ends at the first
    write that fails, with the system's cause and status 1, not at the end of its loans."""
    with open(os.path.join(folder, "many.csv"), "w") as f:
        f.write("id,loan,rate,payment\n" + "".join(f"L{i},100000,9.5,900\n" for i in range(300)))
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures, exist_ok=True)
    for args in (["--schedule", "--format=svg", f"--output={pictures}"], ["--schedule"],
                 ["--solve=N", "--format=json"]):
        reader, writer = os.pipe()
        os.close(reader)
        done = subprocess.run([program, "--loans=many.csv"] + args, cwd=folder, stdout=writer,
                              stderr=subprocess.PIPE, env=batch_env(), timeout=60,
                              restore_signals=False)
        os.close(writer)
        check(done.returncode == 1
              and done.stderr == b"tallymar: cannot write standard output: Broken pipe\n",
              f"{program} {args}: {done.returncode} {done.stderr!r}")
    drawn = [n for n in os.listdir(pictures) if n.endswith(".svg")]
    check(len(drawn) == 1, f"{program}: {len(drawn)} pictures drawn for a reader that had gone")
    # Loans that keep coming through a pipe: the run ends at the next loan, not at their end.
    reader, writer = os.pipe()
    os.close(reader)
    child = subprocess.Popen([program, "--loans=-", "--schedule"], stdin=subprocess.PIPE,
                             stdout=writer, stderr=subprocess.PIPE, env=batch_env(),
                             restore_signals=False)
    os.close(writer)
    sent = 0
    try:
        child.stdin.write(b"id,loan,rate,payment\n")
        while sent < 100000 and child.poll() is None:
            child.stdin.write(b"a,1000,12,100\n" * 10)
            child.stdin.flush()
            sent += 10
    except BrokenPipeError:
        pass
    finally:
        status = child.wait(timeout=20)
    check(status == 1 and sent < 100000, f"{program}: {sent} loans sent, then status {status}")


def main():
    programs = [os.path.abspath(p) for p in sys.argv[1:]]
    for program in programs:
        with tempfile.TemporaryDirectory() as folder:
            schedule_from_term(program, folder)
            loans_without_payments(program, folder)
            held_values(program, folder)
            shares_join(program, folder)
            summaries_equal_documents(program, folder)
            statuses(program, folder)
            iso_starts(program, folder)
            stops_at_a_failed_write(program, folder)
    return report(programs, "workflows checked")


if __name__ == "__main__":
    sys.exit(main())
