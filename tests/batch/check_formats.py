#!/usr/bin/env python3
"""The schedule's CSV and JSON read back with Python's own parsers and held,
row by row, against the text schedule of the same loan, read independently;
each row's date against the calendar of Python's datetime."""

import calendar
import csv
import datetime
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction

from batch_checks import batch_env, check, report

CSV_HEADER = ["number", "date", "payment", "principal", "interest", "principal_to_date",
              "interest_to_date", "balance", "additional"]
AMOUNTS = CSV_HEADER[2:8]

WORKED = ["--loan=1000", "--payment=100", "--rate=12"]
EXTRA = ["--extra=50", "--every=3"]

# Each loan as options; `plain` is the same loan without its additional principal.
LOANS = [
    ("worked monthly", WORKED, None),
    ("worked additional", WORKED + ["--start=Nov 93"] + EXTRA, WORKED + ["--start=Nov 93"]),
    ("additional row fills the page", WORKED + ["--extra=500", "--every=8", "--lines=20"],
     WORKED + ["--lines=20"]),
    ("two weekly", ["--loan=3000", "--payment=105", "--rate=10", "--interval=2 weeks"], None),
    ("half monthly", ["--loan=1000", "--payment=50", "--rate=12", "--interval=0.5 months"], None),
    ("weekly with additional",
     ["--loan=50000", "--payment=150", "--rate=7.25", "--compounding=999.99",
      "--interval=1 weeks", "--extra=1000", "--every=26", "--start=Jul 98"],
     ["--loan=50000", "--payment=150", "--rate=7.25", "--compounding=999.99",
      "--interval=1 weeks", "--start=Jul 98"]),
    # Without its additional principal this loan would need more than 32767 payments.
    ("plain run refused",
     ["--loan=1000000", "--payment=100", "--rate=0.5", "--interval=1 weeks",
      "--extra=100000", "--every=10"],
     ["--loan=1000000", "--payment=100", "--rate=0.5", "--interval=1 weeks"]),
    # The dates across the leap day of 2028 and past 2029, where the printed years end.
    ("quarter months across 2028 into 2030",
     ["--loan=20000", "--payment=200", "--rate=6", "--interval=0.25 months", "--start=Jan 28"],
     None),
    ("weekly from February 2028",
     ["--loan=10000", "--payment=100", "--rate=5", "--interval=1 weeks", "--start=Feb 28"], None),
    ("four weeks with additional into 2030",
     ["--loan=20000", "--payment=1000", "--rate=7", "--interval=4 weeks", "--start=Dec 29",
      "--extra=500", "--every=5"],
     ["--loan=20000", "--payment=1000", "--rate=7", "--interval=4 weeks", "--start=Dec 29"]),
    ("half months with additional from December 2029",
     ["--loan=5000", "--payment=150", "--rate=8", "--interval=0.5 months", "--start=Dec 29",
      "--extra=100", "--every=4"],
     ["--loan=5000", "--payment=150", "--rate=8", "--interval=0.5 months", "--start=Dec 29"]),
    # Additional principal after every half payment: its rows come before any payment.
    ("additional before any payment", WORKED + ["--extra=400", "--every=0.5"], WORKED),
]

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# Loan names as bytes, and the text a JSON reader must get back.
NAMES = [
    (b'He said "no" \\ then\ttabbed', 'He said "no" \\ then\ttabbed'),
    (b"ctrl \x01\x1f\x7f end", "ctrl \x01\x1f\x7f end"),
    ("Prêt à 5 € 𝄞".encode("utf-8"), "Prêt à 5 € 𝄞"),
    # Bytes that are no UTF-8 (Latin-1, a lone continuation, an overlong form, a surrogate).
    (b"Caf\xe9 \x80 \xc0\xaf \xed\xa0\x80", "Caf\xe9 \x80 \xc0\xaf \xed\xa0\x80"),
]

def run(program, args, expect_status=0):
    done = subprocess.run([program] + args, stdin=subprocess.DEVNULL, capture_output=True,
                          env=batch_env(), timeout=60)
    if expect_status is not None:
        check(done.returncode == expect_status,
              f"{args}: status {done.returncode}, stderr {done.stderr!r}")
    return done


ROW = re.compile(r"^ *(\d+)  (\S{3} \S{2}) " + r" *(-?\d+\.\d\d) " * 6 + r"$")
ADDITIONAL = re.compile(r"^\*      (\S{3} \S{2})  *(-?\d+\.\d\d)  *(-?\d+\.\d\d)"
                        r"   --------   --------   --------  *(-?\d+\.\d\d) $")
SUMMARY = {
    "# Payments:": re.compile(r"^# Payments: *(\d+\.\d\d)   Total Principal: *(\d+\.\d\d)$"),
    "Total Cost:": re.compile(r"^Total Cost: *(\d+\.\d\d)   Total Interest:  *(\d+\.\d\d)$"),
}


def text_schedule(data):
    """The rows and the summary of a schedule file, as the CSV fields' texts."""
    rows = []
    summary = {}
    for line in data.decode("latin-1").split("\r\n"):
        line = line.lstrip("\x0c")
        m = ROW.match(line)
        if m:
            rows.append([m.group(1), m.group(2)] + list(m.group(3, 4, 5, 6, 7, 8)) + ["0"])
            continue
        m = ADDITIONAL.match(line)
        if m:
            rows.append(["", m.group(1), m.group(2), m.group(3), "", "", "", m.group(4), "1"])
            continue
        if line.startswith("# Payments:"):
            m = SUMMARY["# Payments:"].match(line)
            summary["payments"], summary["principal"] = m.groups()
        elif line.startswith("Total Cost:"):
            m = SUMMARY["Total Cost:"].match(line)
            summary["total_cost"], summary["interest"] = m.groups()
    return rows, summary


def start_of(args):
    """The first payment's day: the 1st of the start month, 'Mmm yy' read as the menus read it."""
    given = dict(a[2:].split("=", 1) for a in args)
    month, year = given.get("start", "Jan 93").split()
    year = int(year)
    return datetime.date(year + (1900 if year >= 70 else 2000), MONTHS.index(month) + 1, 1)


def interval_of(args):
    given = dict(a[2:].split("=", 1) for a in args)
    count, unit = given.get("interval", "1 months").split()
    return Fraction(count), unit[0].lower()


def payment_day(start, count, unit, k):
    """The day of regular payment k (from 0): whole weeks apart, or months and
    their fractions, a fraction f of a month falling on day 1 + floor(f * its days)."""
    if unit == "w":
        return start + datetime.timedelta(days=int(7 * count * k))
    months = count * k
    whole = int(months)
    year, month = divmod(start.month - 1 + whole, 12)
    year += start.year
    days = calendar.monthrange(year, month + 1)[1]
    return datetime.date(year, month + 1, 1 + int((months - whole) * days))


def with_dates(rows, args):
    """The text rows with each date as its day, YYYY-MM-DD; an additional row
    takes the day of the payment before it, the first payment's day before any."""
    start = start_of(args)
    count, unit = interval_of(args)
    dated = []
    paid = -1
    for row in rows:
        if row[8] == "0":
            paid += 1
        day = payment_day(start, count, unit, max(paid, 0))
        if row[8] == "0" and unit == "m":
            # The page shows the same month, or "**" for the years after its table.
            shown = f"{MONTHS[day.month - 1]} {day.year % 100:02d}" if day.year < 2030 \
                else f"{MONTHS[day.month - 1]} **"
            check(row[1] == shown, f"{args}: page date {row[1]} for {day}")
        dated.append(row[:1] + [day.isoformat()] + row[2:])
    return dated


def check_csv(label, data, rows):
    text = data.decode("ascii")
    check(text.endswith("\n") and "\r" not in text, f"{label}: CSV lines do not all end in LF")
    records = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    check(records[0] == CSV_HEADER, f"{label}: CSV header {records[0]}")
    check(len(records) - 1 == len(rows),
          f"{label}: {len(records) - 1} CSV records for {len(rows)} rows")
    for i, (record, row) in enumerate(zip(records[1:], rows)):
        check(record == row, f"{label}: CSV record {i + 1} {record} for row {row}")


def two_decimals(value):
    return isinstance(value, Decimal) and value.as_tuple().exponent == -2


def check_json(label, data, rows, summary, args):
    text = data.decode("utf-8")
    check(text.endswith("\n") and text.count("\n") == 1, f"{label}: JSON not one line")
    doc = json.loads(text, parse_float=Decimal)
    check(list(doc) == ["loan", "rows", "summary", "without_additional"],
          f"{label}: JSON keys {list(doc)}")
    check(len(doc["rows"]) == len(rows), f"{label}: {len(doc['rows'])} JSON rows for {len(rows)}")
    for i, (got, row) in enumerate(zip(doc["rows"], rows)):
        check(list(got) == CSV_HEADER, f"{label}: JSON row keys {list(got)}")
        want_number = int(row[0]) if row[0] else None
        check(got["number"] == want_number, f"{label}: row {i + 1} number {got['number']}")
        check(got["date"] == row[1], f"{label}: row {i + 1} date {got['date']}")
        for key, text in zip(AMOUNTS, row[2:8]):
            if text == "":
                check(got[key] is None, f"{label}: row {i + 1} {key} {got[key]} for dashes")
            else:
                check(two_decimals(got[key]) and got[key] == Decimal(text),
                      f"{label}: row {i + 1} {key} {got[key]} for {text}")
        check(got["additional"] is (row[8] == "1"), f"{label}: row {i + 1} additional")
    s = doc["summary"]
    check(s["payments"] == int(Decimal(summary["payments"])), f"{label}: payments {s}")
    for key in ("total_cost", "principal", "interest"):
        check(two_decimals(s[key]) and s[key] == Decimal(summary[key]),
              f"{label}: summary {key} {s[key]} for {summary[key]}")
    loan = doc["loan"]
    given = dict(a[2:].split("=", 1) for a in args)
    for option, key in (("loan", "loan_size"), ("payment", "payment_size"),
                        ("rate", "interest_rate"), ("compounding", "compounding"),
                        ("extra", "extra_amount"), ("every", "extra_frequency")):
        if option in given:
            check(loan[key] == Decimal(given[option]), f"{label}: loan {key} {loan[key]}")
    check("rate_per_payment" not in loan, f"{label}: the old rate key is still there")
    rate = float(given.get("rate", 0))
    compounding = float(given.get("compounding", 12))
    per_year = float(loan["payments_per_year"])
    growth = (math.exp(rate / 100) if compounding == 999.99
              else (1 + rate / (100 * compounding)) ** compounding)
    expected = (growth ** (1 / per_year) - 1) * per_year * 100
    got = loan["annual_rate_compounded_per_payment"]
    check(isinstance(got, Decimal) and abs(float(got) - expected) <= 1e-9 * expected,
          f"{label}: annual rate compounded per payment {got} for {expected}")
    check(loan["num_payments"] == s["payments"] and isinstance(loan["num_payments"], int),
          f"{label}: loan's num_payments {loan['num_payments']} for {s['payments']}")
    if "interval" in given:
        count, unit = given["interval"].split()
        check(loan["interval"]["count"] == Decimal(count)
              and loan["interval"]["unit"] == unit[0].upper()
              and loan["interval"]["text"] == f"{Decimal(count):.2f} {unit.capitalize()}"
              and loan["payments_per_year"] * Decimal(count)
              == (12 if unit[0] == "m" else 52),
              f"{label}: interval {loan['interval']} {loan['payments_per_year']}")
    check(loan["start_date"] == start_of(args).isoformat()[:7], f"{label}: start {loan}")
    check(loan["lines_per_page"] == int(given.get("lines", 55)), f"{label}: lines {loan}")
    check(loan["name"] == "No Name Assigned", f"{label}: name {loan['name']}")
    return doc


def check_without_additional(program, label, doc, plain_args):
    without = doc["without_additional"]
    if plain_args is None:
        check(without is None, f"{label}: without_additional {without} for a loan without extra")
        return
    plain = run(program, ["--schedule"] + plain_args, expect_status=None)
    if plain.returncode != 0:
        # The figures are missing, and the reason is the message the plain run gives.
        check(without == {"payments": None, "interest": None, "interest_saved": None,
                          "payments_saved": None,
                          "problem": plain.stderr.decode().strip().removeprefix("tallymar: ")},
              f"{label}: without_additional {without} for {plain.stderr!r}")
        return
    _, plain_summary = text_schedule(plain.stdout)
    s = doc["summary"]
    payments = int(Decimal(plain_summary["payments"]))
    interest = Decimal(plain_summary["interest"])
    check(without["payments"] == payments and two_decimals(without["interest"])
          and without["interest"] == interest
          and without["interest_saved"] == interest - s["interest"]
          and two_decimals(without["interest_saved"])
          and without["payments_saved"] == payments - s["payments"]
          and without["payments_saved"] > 0 and without["interest_saved"] > 0,
          f"{label}: without_additional {without} for {plain_summary}")


def check_loans(program):
    for label, args, plain_args in LOANS:
        text = run(program, ["--schedule"] + args).stdout
        rows, summary = text_schedule(text)
        check(len(rows) > 2 and len(summary) == 4, f"{label}: text schedule not read")
        rows = with_dates(rows, args)
        check_csv(label, run(program, ["--schedule", "--format=csv"] + args).stdout, rows)
        doc = check_json(label, run(program, ["--schedule", "--format=json"] + args).stdout,
                         rows, summary, args)
        check_without_additional(program, label, doc, plain_args)


def check_names(program):
    for raw, expected in NAMES:
        args = [b"--schedule", b"--format=json", b"--name=" + raw] + [a.encode() for a in WORKED]
        done = run(program, args)
        doc = json.loads(done.stdout.decode("utf-8"))
        check(doc["loan"]["name"] == expected, f"name {raw!r}: {doc['loan']['name']!r}")
        # The text schedule shows the very bytes in its title.
        text = run(program, args[:1] + args[2:]).stdout
        check(b" " + raw + b"\r\n" in text, f"name {raw!r} not in the text title")


def check_output_file(program):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out.json")
        with open(path, "w") as f:
            f.write("earlier")
        done = run(program, ["--schedule", "--format=json", f"--output={path}"] + WORKED)
        check(done.stdout == b"", "JSON to a file also went to standard output")
        with open(path, "rb") as f:
            check(f.read() == run(program, ["--schedule", "--format=json"] + WORKED).stdout,
                  "JSON file differs from standard output")


def main():
    for program in sys.argv[1:]:
        check_loans(program)
        check_names(program)
        check_output_file(program)
    return report(sys.argv[1:], "formats read back")


if __name__ == "__main__":
    sys.exit(main())
