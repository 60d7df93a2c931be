#!/usr/bin/env python3
"""The SVG picture of the 32,767-row loan against the CSV of the same rows, each a
whole process from its spawn to its end, in interleaved rounds (each side in turn
first); the median ratio svg/csv with its IQR and p10-p90 spread, for each program,
and each further program's SVG against the first's (the same bytes, in the same rounds).
Usage: chart_figure.py PROGRAM...; TALLYMAR_BENCH_PAIRS_N sets the rounds (40).
The files are written under TMPDIR (/tmp)."""

import os
import statistics
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

TARGET = 1.5
BETWEEN_TARGET = 1.15
ROWS = 32767


def loan_options():
    """The benchmarks' long loan: 1,000,000 at 0.1 % with the level payment of 32,767 months."""
    i = 0.1 / 100 / 12
    payment = 1000000 * i / (1 - (1 + i) ** -ROWS)
    return ["--schedule", "--loan=1000000", f"--payment={payment:.17g}", "--rate=0.1"]


def run(program, args):
    """Microseconds from the spawn of program to its end, which must be a success."""
    null = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(program, [program] + args, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1),
                                           (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, _ = os.wait4(pid, 0)
        took = (time.perf_counter_ns() - start) / 1000
    finally:
        os.close(null)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} {' '.join(args)}: status {status}")
    return took


def percentile(values, p):
    values = sorted(values)
    at = p * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def print_ratio(name, program_us, floor_us, floor_label, target, after=""):
    """One line: both sides' medians and the median ratio of their rounds, with its spread."""
    ratios = [p / f for p, f in zip(program_us, floor_us)]
    median = statistics.median(ratios)
    print(f"{name:48} {statistics.median(program_us):9.1f} us  {floor_label} "
          f"{statistics.median(floor_us):9.1f} us ratio {median:6.3f}"
          f"  IQR {percentile(ratios, 0.25):.3f}-{percentile(ratios, 0.75):.3f}"
          f"  p10-p90 {percentile(ratios, 0.1):.3f}-{percentile(ratios, 0.9):.3f}"
          f"  ({len(ratios)} pairs)  target <= {target:.2f} {'met' if median <= target else 'missed'}{after}")


def check_outputs(program, svg, csv_file):
    """The picture is whole and small, the CSV has every row: the runs timed do the work asked."""
    size = os.path.getsize(svg)
    root = ET.parse(svg).getroot()
    with open(csv_file, "rb") as f:
        records = f.read().count(b"\n") - 1
    if root.tag != "{http://www.w3.org/2000/svg}svg" or size >= 200_000 or records != ROWS:
        sys.exit(f"{program}: picture {root.tag} of {size} bytes, CSV of {records} rows")
    return size


def main():
    programs = [os.path.realpath(p) for p in sys.argv[1:]]
    if not programs:
        sys.exit(__doc__)
    rounds = max(3, int(os.environ.get("TALLYMAR_BENCH_PAIRS_N") or 40))
    with tempfile.TemporaryDirectory(prefix="tallymar-chart.") as folder:
        # For each program its CSV, then its picture.
        sides, paths = [], []
        for program in programs:
            for form in ("csv", "svg"):
                path = os.path.join(folder, f"{os.path.basename(program)}.{form}")
                sides.append((program, loan_options() + [f"--format={form}", f"--output={path}"]))
                paths.append(path)
        for side in sides:
            run(*side)
        sizes = [check_outputs(p, paths[2 * k + 1], paths[2 * k]) for k, p in enumerate(programs)]
        times = [[] for _ in sides]
        for r in range(rounds):
            order = list(range(len(sides)))
            order = order[r % len(order):] + order[:r % len(order)]
            for side in order:
                times[side].append(run(*sides[side]))
        pictures = [read_bytes(paths[2 * k + 1]) for k in range(len(programs))]
    print("== --format=svg of 32,767 rows against --format=csv of the same rows, whole process")
    for k, program in enumerate(programs):
        print_ratio(f"svg of 32,767 rows against its csv: {os.path.basename(program)}",
                    times[2 * k + 1], times[2 * k], "csv", TARGET, f"  ({sizes[k]} bytes)")
    for k, program in enumerate(programs[1:], start=1):
        name = f"svg of 32,767 rows: {os.path.basename(program)} vs {os.path.basename(programs[0])}"
        if pictures[k] != pictures[0]:
            sys.exit(f"{name}: the pictures differ")
        print_ratio(name, times[2 * k + 1], times[1], os.path.basename(programs[0]), BETWEEN_TARGET)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
