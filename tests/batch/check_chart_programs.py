#!/usr/bin/env python3
"""The schedule's picture from both floating-point builds, byte for byte, for a
table of loans of every interval, with and without additional principal, up to
32,767 payments: the x87 build keeps the chart's positions in registers and
must draw the very picture the other draws. Each picture is read with a real
XML parser as well."""

import os
import random
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_checks import batch_env, check, report  # noqa: E402

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
# Each interval with its payments a year.
INTERVALS = [("1 month", 12), ("0.5 months", 24), ("0.25 m", 48), ("1 week", 52),
             ("2 weeks", 26), ("4 w", 13)]


def loans(count, seed):
    """Loans whose level payment, raised by up to a third, pays them off in 2 to 32,767 payments."""
    pick = random.Random(seed)
    rows = ["id,loan,payment,rate,compounding,interval,extra,every,start"]
    for k in range(count):
        loan = round(10 ** pick.uniform(2, 11.9), 2)
        rate = round(pick.choice([pick.uniform(0.01, 30), pick.uniform(0.001, 2)]), 3)
        interval, per_year = pick.choice(INTERVALS)
        i = rate / 100 / per_year
        payments = pick.choice([pick.randint(2, 400), pick.randint(2, 3000), pick.randint(2, 32000)])
        payment = loan * i / (1 - (1 + i) ** -payments) * pick.uniform(1.0, 1.3)
        payment = round(max(min(payment, loan * 0.99), loan * i * 1.01 + 0.01), 2)
        extra, every = "", ""
        if pick.random() < 0.5:
            extra = round(loan * pick.choice([pick.uniform(1e-4, 0.05), pick.uniform(0.05, 0.5)]), 2)
            every = pick.choice([1, 2, 12, 60, 1200])
        compounding = pick.choice(["", "12", "365", "999.99", "1"])
        year = pick.choice(list(range(70, 100)) + list(range(0, 30)))
        rows.append(f"L{k},{loan},{payment},{rate},{compounding},{interval},{extra},{every},"
                    f"{pick.choice(MONTHS)} {year:02d}")
    return "\n".join(rows) + "\n"


def pictures(program, loans_file, folder):
    """Each loan's picture by program, by name, and the records it printed."""
    os.mkdir(folder)
    run = subprocess.run([program, f"--loans={loans_file}", "--schedule", "--format=svg",
                          f"--output={folder}"], capture_output=True, env=batch_env())
    check(run.returncode in (0, 3), f"{program}: status {run.returncode}: {run.stderr[-300:]}")
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found, run.stdout.replace(folder.encode(), b"FOLDER")


def main():
    programs = sys.argv[1:]
    if len(programs) < 2:
        print("check_chart_programs.py: both programs are needed", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="tallymar-pictures.") as scratch:
        loans_file = os.path.join(scratch, "loans.csv")
        count = 400
        with open(loans_file, "w") as f:
            f.write(loans(count, 87))
        first, first_records = pictures(programs[0], loans_file, os.path.join(scratch, "0"))
        check(len(first) > count * 0.9, f"{programs[0]}: {len(first)} pictures of {count} loans")
        for name, picture in first.items():
            root = ET.fromstring(picture)
            check(root.tag == "{http://www.w3.org/2000/svg}svg", f"{name}: root {root.tag}")
        for k, program in enumerate(programs[1:], start=1):
            other, records = pictures(program, loans_file, os.path.join(scratch, str(k)))
            check(records == first_records, f"{program}: its records differ from {programs[0]}'s")
            check(sorted(other) == sorted(first), f"{program}: other pictures than {programs[0]}'s")
            for name, picture in first.items():
                check(other.get(name) == picture, f"{program}: {name} differs from {programs[0]}'s")
    return report(programs, f"the same {len(first)} pictures")


if __name__ == "__main__":
    sys.exit(main())
