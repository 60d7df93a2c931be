#!/usr/bin/env python3
"""The schedule's SVG picture read with a real XML parser and held against the
CSV and JSON exports of the same loan: the balance at every kept point, the
line through all rows, the principal and interest under each bar, the payoff
days and the totals. The days of the rows are worked out here from the loan's
terms, independently of the program."""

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
import xml.etree.ElementTree as ET
from bisect import bisect_left, bisect_right
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_formats as formats  # noqa: E402
from batch_checks import check, report  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
DATA = "{urn:x-tallymar:schedule}"
# How far the drawn balance line may stray from a row, and what its two-decimal coordinates add.
TOLERANCE = 0.25 + 0.01
MAX_BYTES = 200_000


def long_loan():
    """The loan of 32,767 monthly payments the benchmarks time."""
    i = 0.1 / 100 / 12
    payment = 1000000 * i / (1 - (1 + i) ** -32767)
    return ["--loan=1000000", f"--payment={payment:.17g}", "--rate=0.1"]


def without_extra(args):
    return [a for a in args if not a.startswith(("--extra=", "--every="))]


# Each loan as options, and what to expect of its picture beyond the rows.
LOANS = [(label, args) for label, args, _ in formats.LOANS] + [
    ("32,767 payments", long_loan()),
    ("32,767 payments with additional principal",
     long_loan() + ["--extra=20000", "--every=1200", "--start=Mar 29"]),
    ("30 years from 2025", ["--loan=250000", "--payment=1580.17", "--rate=6.5",
                            "--extra=2000", "--every=12", "--start=Jan 25"]),
]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def options(args):
    return dict(a[2:].split("=", 1) for a in args)


def payment_days(records, args):
    """Each record's day: from the 1st of the start month, by months and their
    fractions (a payment falls on the day that fraction of its month reaches)
    or by whole weeks; an additional principal row on the day of the payment before it."""
    given = options(args)
    count, unit = given.get("interval", "1 months").split()
    count = float(count)
    month_text, yy = given.get("start", "Jan 93").split()
    month = MONTHS.index(month_text) + 1
    year = (1900 if int(yy) >= 70 else 2000) + int(yy)
    first = datetime.date(year, month, 1)
    paid = first
    fraction = 0.0
    weeks_paid = 0
    days = []
    for record in records:
        if record["additional"] == "1":
            days.append(paid)
            continue
        if unit[0] == "m":
            paid = datetime.date(year, month, 1 + int(fraction * calendar.monthrange(year, month)[1]))
            fraction += count
            if fraction >= 1:
                fraction = 0.0
                month, year = (1, year + 1) if month == 12 else (month + 1, year)
        else:
            paid = first + datetime.timedelta(days=int(7 * count * weeks_paid))
            weeks_paid += 1
        days.append(paid)
    return days


def loan_start(first, args):
    """The day the loan starts: where a payment would have fallen one step of
    the calendar before the first, so the balance line falls from it to row 1."""
    count, unit = options(args).get("interval", "1 months").split()
    count = float(count)
    if unit[0] != "m":
        return first - datetime.timedelta(days=math.ceil(7 * count))
    back = min(int(count), 12) if count >= 1 else 1
    month, year = first.month - back, first.year
    if month < 1:
        month, year = month + 12, year - 1
    if count >= 1:
        return datetime.date(year, month, 1)
    fraction = 0.0
    while fraction + count < 1:
        fraction += count
    return datetime.date(year, month, 1 + int(fraction * calendar.monthrange(year, month)[1]))


def check_days_against_csv(label, records, days, args):
    """The days worked out here are the CSV's own, every row's."""
    for i, (record, day) in enumerate(zip(records, days)):
        if not check(record["date"] == day.isoformat(),
                     f"{label}: row {i + 1} is dated {record['date']}, worked out {day}"):
            break


def read_csv(data):
    return list(csv.DictReader(io.StringIO(data.decode("ascii"), newline=""), strict=True))


def numbers(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", text)]


def linear_fit(pairs, label, what):
    """The line through (value, coordinate) pairs, checked to hold for all of them."""
    check(len(pairs) >= 2, f"{label}: {what} has {len(pairs)} ticks")
    (v0, c0), (v1, c1) = min(pairs), max(pairs)
    slope = (c1 - c0) / (v1 - v0)
    for v, c in pairs:
        check(abs(c0 + (v - v0) * slope - c) < 0.02, f"{label}: {what} tick {v} at {c} is off the line")
    return lambda v: c0 + (v - v0) * slope, slope


def time_axis(root, label):
    pairs = []
    for path in root.iter(SVG + "path"):
        year = path.get(DATA + "year")
        if year is not None:
            x = numbers(path.get("d"))[0]
            pairs.append((datetime.date(int(year), 1, 1).toordinal(), x))
    x_of, _ = linear_fit(pairs, label, "time axis")
    return lambda day: x_of(day.toordinal())


def amount_axis(root, label, name):
    group = next(g for g in root.iter(SVG + "g") if g.get("class") == name)
    pairs = []
    for line in group.iter(SVG + "line"):
        pairs.append((float(line.get(DATA + "amount")), float(line.get("y1"))))
    for text, line in zip(group.iter(SVG + "text"), group.iter(SVG + "line")):
        amount = Decimal(line.get(DATA + "amount"))
        check(text.text == f"{amount:,}", f"{label}: {name} label {text.text!r} for {amount}")
    y_of, slope = linear_fit(pairs, label, name)
    return y_of, slope


def balance_line(root, series, label):
    """The kept points of a series in order: (x, y, row, balance text); pieces join end to end."""
    points = []
    for piece in root.iter(SVG + "polyline"):
        if piece.get("class") != series:
            continue
        coords = numbers(piece.get("points"))
        rows = piece.get(DATA + "rows").split()
        balances = piece.get(DATA + "balances").split()
        here = [(coords[2 * i], coords[2 * i + 1], int(rows[i]), balances[i])
                for i in range(len(rows))]
        check(len(coords) == 2 * len(rows) == 2 * len(balances),
              f"{label}: {series} piece has {len(coords)} coordinates for {len(rows)} rows")
        if points:
            check(here[0] == points[-1], f"{label}: {series} piece does not start where the last ended")
            here = here[1:]
        points.extend(here)
    return points


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_line(label, root, series, records, days, args, loan, x_of, y_of):
    points = balance_line(root, series, label)
    if not check(len(points) >= 2, f"{label}: {series} line has {len(points)} points"):
        return
    rows = [p[2] for p in points]
    check(rows == sorted(set(rows)) and rows[0] == 0 and rows[-1] == len(records),
          f"{label}: {series} rows {rows[:3]}..{rows[-3:]} for {len(records)} records")
    # Row 0 is the loan before its first payment, on the day it starts.
    start = loan_start(days[0], args)
    everything = [(start, loan)] + [(d, r["balance"]) for d, r in zip(days, records)]
    check(x_of(start) < x_of(days[0]) and points[0][0] < points[1][0],
          f"{label}: {series} line starts at {points[0][0]} on {start}, upright over the "
          f"first payment at {x_of(days[0]):.3f}")
    for x, y, row, balance in points:
        day, want = everything[row]
        check(balance == want, f"{label}: {series} row {row} balance {balance}, CSV {want}")
        # Ticks and points alike are rounded to two decimals.
        check(abs(x - x_of(day)) < 0.011 and abs(y - y_of(float(want))) < 0.011,
              f"{label}: {series} row {row} at {x},{y}, its day and balance put it at "
              f"{x_of(day):.3f},{y_of(float(want)):.3f}")
    # Every row, kept or not, lies on the drawn line within the tolerance.
    xs = [p[0] for p in points]
    worst = 0.0
    for day, balance in everything:
        px, py = x_of(day), y_of(float(balance))
        lo = max(bisect_left(xs, px - 1) - 1, 0)
        hi = min(bisect_right(xs, px + 1), len(points) - 1)
        near = min(segment_distance(px, py, *points[j][:2], *points[j + 1][:2])
                   for j in range(lo, max(hi, lo + 1)))
        worst = max(worst, near)
    check(worst <= TOLERANCE, f"{label}: {series} line strays {worst:.3f} from a row")
    # A falling line keeps at most two points for each tolerance's fall of its height.
    height = y_of(0) - y_of(float(loan))
    check(len(points) <= 2 * height / 0.25 + 2,
          f"{label}: {series} keeps {len(points)} points for {len(records)} rows")
    return points


def check_bars(label, root, records, days, paid_y, paid_slope, x_of):
    bars = [g for g in root.iter(SVG + "g") if g.get("class") == "bar"]
    sums = {}
    for record, day in zip(records, days):
        principal, interest = sums.get(day.year, (Decimal(0), Decimal(0)))
        sums[day.year] = (principal + Decimal(record["principal"]),
                          interest + Decimal(record["interest"] or "0"))
    spans = {int(b.get(DATA + "to")) - int(b.get(DATA + "from")) + 1 for b in bars}
    check(len(spans) == 1, f"{label}: bars cover {spans} years")
    span = spans.pop() if spans else 1
    covered = set()
    previous_to = None
    for bar in bars:
        start, end = int(bar.get(DATA + "from")), int(bar.get(DATA + "to"))
        check(start % span == 0 and (previous_to is None or start > previous_to),
              f"{label}: bar {start}-{end} after {previous_to}")
        previous_to = end
        years = [y for y in sums if start <= y <= end]
        covered.update(years)
        principal = sum((sums[y][0] for y in years), Decimal(0))
        interest = sum((sums[y][1] for y in years), Decimal(0))
        check(Decimal(bar.get(DATA + "principal")) == principal
              and Decimal(bar.get(DATA + "interest")) == interest,
              f"{label}: bar {start}-{end} principal {bar.get(DATA + 'principal')} interest "
              f"{bar.get(DATA + 'interest')}, CSV {principal} {interest}")
        rects = {r.get("class"): r for r in bar.iter(SVG + "rect")}
        p, i = rects["principal"], rects["interest"]
        p_top, p_height = float(p.get("y")), float(p.get("height"))
        i_top, i_height = float(i.get("y")), float(i.get("height"))
        check(abs(p_top + p_height - paid_y(0)) < 0.02
              and abs(p_height + paid_slope * float(principal)) < 0.02
              and abs(i_top + i_height - p_top) < 0.02
              and abs(i_height + paid_slope * float(interest)) < 0.02,
              f"{label}: bar {start}-{end} drawn {p_top},{p_height} {i_top},{i_height}")
        left, width = float(p.get("x")), float(p.get("width"))
        check(x_of(datetime.date(start, 1, 1)) <= left and width > 0
              and left + width <= x_of(datetime.date(end + 1, 1, 1)),
              f"{label}: bar {start}-{end} from {left} wide {width}, out of its years")
    check(covered == set(sums), f"{label}: years without a bar {sorted(set(sums) - covered)[:5]}")
    # Each year label stands under the middle of the bar its year begins, not on a year line.
    axis = next(g for g in root.iter(SVG + "g") if g.get("class") == "year-axis")
    labels = [(int(t.text), float(t.get("x"))) for t in axis.iter(SVG + "text")]
    check(labels != [], f"{label}: no year labels")
    ticks = next(p for p in axis.iter(SVG + "path") if p.get("class") == "axis")
    axis_end = max(numbers(ticks.get("d"))[0::3])
    for year, x in labels:
        bar_end = x_of(datetime.date(year + span, 1, 1))
        middle = (x_of(datetime.date(year, 1, 1)) + bar_end) / 2
        check(year % span == 0 and bar_end < axis_end + 0.02 and abs(x - middle) < 0.02,
              f"{label}: year label {year} at {x}, its bar's middle at {middle:.3f}")
    captions = [t.text for t in root.iter(SVG + "text") if t.get("class") == "caption"]
    said = "each year" if span == 1 else f"per {span} years"
    check(captions == ["Balance", "Principal and interest paid " + said],
          f"{label}: captions {captions} for bars of {span} years")


def payoff(root, series):
    return next((g for g in root.iter(SVG + "g")
                 if g.get("class") == "payoff" and g.get(DATA + "series") == series), None)


def check_payoff(label, root, series, day, x_of):
    mark = payoff(root, series)
    if not check(mark is not None, f"{label}: no {series} payoff mark"):
        return
    check(mark.get(DATA + "date") == day.isoformat(),
          f"{label}: {series} paid off {mark.get(DATA + 'date')}, the rows say {day}")
    words = "".join(mark.find(SVG + "text").itertext())
    check(words.endswith(day.isoformat()), f"{label}: {series} payoff reads {words!r}")
    line = mark.find(SVG + "line")
    check(abs(float(line.get("x1")) - x_of(day)) < 0.011, f"{label}: {series} mark off its day")


def totals(root):
    return [t for t in root.iter(SVG + "text") if t.get("class") == "totals"]


def check_totals(label, root, doc):
    lines = totals(root)
    s = doc["summary"]
    first = lines[0]
    check(int(first.get(DATA + "payments")) == s["payments"]
          and Decimal(first.get(DATA + "total-cost")) == s["total_cost"]
          and Decimal(first.get(DATA + "principal")) == s["principal"]
          and Decimal(first.get(DATA + "interest")) == s["interest"],
          f"{label}: totals {first.attrib} for {s}")
    check(f"{s['total_cost']:,}" in first.text and f"{s['interest']:,}" in first.text,
          f"{label}: totals read {first.text!r}")
    without = doc["without_additional"]
    if without is None:
        check(len(lines) == 1, f"{label}: {len(lines)} lines of totals without additional principal")
        return
    if "problem" in without:
        check(lines[1].get(DATA + "problem") == without["problem"]
              and lines[1].text.endswith(without["problem"]),
              f"{label}: plain run refused, the picture says {lines[1].text!r}")
        return
    saved = lines[2]
    check(int(lines[1].get(DATA + "payments")) == without["payments"]
          and Decimal(lines[1].get(DATA + "interest")) == without["interest"]
          and Decimal(saved.get(DATA + "interest-saved")) == without["interest_saved"]
          and int(saved.get(DATA + "payments-saved")) == without["payments_saved"],
          f"{label}: plain totals {lines[1].attrib} {saved.attrib} for {without}")
    check(f"{without['interest_saved']:,}" in saved.text, f"{label}: savings read {saved.text!r}")


def check_self_contained(label, root, data):
    check(root.tag == SVG + "svg" and root.get("version") == "1.1"
          and root.get("viewBox") == "0 0 800 500"
          and root.get("width") == "800" and root.get("height") == "500",
          f"{label}: root {root.tag} {root.attrib}")
    tags = {e.tag for e in root.iter()}
    check(not tags & {SVG + t for t in ("script", "image", "foreignObject", "use", "a")},
          f"{label}: elements that reach outside: {tags}")
    style = "".join(root.find(SVG + "style").itertext())
    check(not re.search(r"url\(|@import|@font-face", style), f"{label}: style reaches outside")
    check(b"http://" not in data.replace(b'xmlns="http://www.w3.org/2000/svg"', b""),
          f"{label}: a reference outside the picture")


def check_loan(program, label, args):
    svg = formats.run(program, ["--schedule", "--format=svg"] + args).stdout
    root = ET.fromstring(svg)
    records = read_csv(formats.run(program, ["--schedule", "--format=csv"] + args).stdout)
    doc = json.loads(formats.run(program, ["--schedule", "--format=json"] + args).stdout,
                     parse_float=Decimal)
    days = payment_days(records, args)
    check_days_against_csv(label, records, days, args)
    check_self_contained(label, root, svg)
    x_of = time_axis(root, label)
    balance_y, _ = amount_axis(root, label, "balance-axis")
    paid_y, paid_slope = amount_axis(root, label, "paid-axis")
    loan = f"{Decimal(options(args)['loan']):.2f}"
    check_line(label, root, "with", records, days, args, loan, x_of, balance_y)
    check_payoff(label, root, "with", days[-1], x_of)
    check_bars(label, root, records, days, paid_y, paid_slope, x_of)
    check_totals(label, root, doc)
    without = doc["without_additional"]
    plain_drawn = without is not None and "problem" not in without
    check((balance_line(root, "plain", label) != []) == plain_drawn
          and (payoff(root, "plain") is not None) == plain_drawn,
          f"{label}: a plain line where none belongs, or none where one does")
    if plain_drawn:
        plain_args = without_extra(args)
        plain = read_csv(formats.run(program, ["--schedule", "--format=csv"] + plain_args).stdout)
        plain_days = payment_days(plain, plain_args)
        check_line(label + " (plain)", root, "plain", plain, plain_days, plain_args, loan, x_of,
                   balance_y)
        check_payoff(label, root, "plain", plain_days[-1], x_of)
    legend = {t.text for t in root.iter(SVG + "text")}
    check({"Principal", "Interest"} <= legend
          and ("Balance without additional principal" in legend) == plain_drawn,
          f"{label}: legend {legend}")
    check(len(svg) < MAX_BYTES, f"{label}: {len(svg)} bytes")
    return len(records), len(svg)


def check_names(program):
    for raw, expected in formats.NAMES:
        args = [b"--schedule", b"--format=svg", b"--name=" + raw] + [a.encode() for a in formats.WORKED]
        root = ET.fromstring(formats.run(program, args).stdout)
        # XML holds no control character but tab, LF and CR.
        shown = "".join(c if c >= " " or c in "\t\n\r" else "\ufffd" for c in expected)
        title = next(t for t in root.iter(SVG + "text") if t.get("class") == "title")
        check(title.text == shown and root.find(SVG + "title").text.startswith(shown),
              f"name {raw!r}: title {title.text!r}")


def peak_kilobytes(program, args):
    """The most memory a run held, from the kernel's account of the process."""
    child = subprocess.Popen([program] + args, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    check(status == 0, f"{args}: status {status}")
    return usage.ru_maxrss


def check_streamed(program):
    """Written to a file, the long loan's picture takes no more memory than a short one's."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "loan.svg")
        short = peak_kilobytes(program, ["--schedule", "--format=svg", f"--output={path}"]
                               + formats.WORKED)
        with open(path, "rb") as f:
            written = f.read()
        for output in ([], ["--output=-"]):
            check(written == formats.run(program, ["--schedule", "--format=svg"] + output
                                         + formats.WORKED).stdout,
                  f"the picture in a file differs from standard output's {output}")
        long = peak_kilobytes(program, ["--schedule", "--format=svg", f"--output={path}"]
                              + long_loan())
        check(long - short < 512, f"memory {short} KiB for 11 rows, {long} KiB for 32,767")
        # A refused loan leaves the file as it was.
        done = formats.run(program, ["--schedule", "--format=svg", f"--output={path}",
                                     "--loan=1000", "--payment=5", "--rate=12"], expect_status=1)
        with open(path, "rb") as f:
            check(f.read(4) == b"<?xm" and done.stdout == b"", "a refused loan touched the picture")


def main():
    for program in sys.argv[1:]:
        for label, args in LOANS:
            rows, size = check_loan(program, label, args)
            print(f"{os.path.basename(program)}, {label}: {rows} rows, {size} bytes")
        check_names(program)
        check_streamed(program)
    return report(sys.argv[1:], "pictures checked")


if __name__ == "__main__":
    sys.exit(main())
