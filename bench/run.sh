#!/bin/sh
# Prints the benchmark figures, each end to end against its floor, as the median ratio
# program/floor of interleaved rounds (the floor and every program once a round, each in turn
# first) with its IQR and p10-p90 spread, and tallymar87 against tallymar on every figure.
# Usage: sh bench/run.sh [build folder]
#   TALLYMAR_BENCH_RUNS   start-ups timed (200); the menu change takes half as many rounds
#   TALLYMAR_BENCH_PAIRS_N  rounds of the schedule, format and solve figures (80)
#   TALLYMAR_BENCH_PAIRS=1  prints every pair's times
#   TALLYMAR_BENCH_MENU=1   prints only the menu change's figures (times and instructions)
# The schedules are written under TMPDIR (/tmp), the portfolio figures about 2.7 GB at a time.
# Instruction counts need valgrind; the GNU parallel figures /usr/bin/parallel.
set -e
build=${1:-build}
runs=${TALLYMAR_BENCH_RUNS:-200}
TALLYMAR_BENCH_PAIRS_N=${TALLYMAR_BENCH_PAIRS_N:-80}
export TALLYMAR_BENCH_PAIRS_N
terminal=$build/bench/terminal
floor=$build/bench/floor
status=0

programs=$build/tallymar
[ -x "$build/tallymar87" ] && programs="$programs $build/tallymar87"

if [ ! -x "$terminal/pty_frames" ] || [ ! -x "$terminal/schedule_keys" ]; then
    echo "no terminal measurements: $terminal/pty_frames or schedule_keys is not built" >&2
    exit 1
fi

if [ -n "$TALLYMAR_BENCH_MENU" ]; then
    # shellcheck disable=SC2086
    exec "$terminal/pty_frames" "$terminal/bare_frame" "$terminal/bare_pictures" "$floor/replay_bytes" \
        "$runs" menu $programs
fi

echo "== the floors write the programs' bytes"
"$terminal/schedule_keys" --check "$floor/schedule_floor" "$floor/solve_floor" $programs | tail -n 4 || status=1
"$floor/schedule_floor" --check-powers-random 1000 22 || status=1
echo

# Start-up, system calls, a menu change and the bytes of small changes on an 80x25 pty.
echo "== terminal"
# shellcheck disable=SC2086
"$terminal/pty_frames" "$terminal/bare_frame" "$terminal/bare_pictures" "$floor/replay_bytes" \
    "$runs" $programs || status=1
echo

echo "== --schedule, whole process, against the optimised floor replacing the file as the program does (bench/floor/schedule_floor.c)"
# shellcheck disable=SC2086
"$terminal/schedule_keys" --batch "$floor/schedule_floor" $programs || status=1
echo

echo "== CSV and JSON of 32,767 rows, whole process, against the floor writing the same bytes"
# shellcheck disable=SC2086
"$terminal/schedule_keys" --formats "$floor/schedule_floor" $programs || status=1
echo

# shellcheck disable=SC2086
python3 "$(dirname "$0")/chart_figure.py" $programs || status=1

echo "== one --solve, whole process, against a trivial static C program (bench/floor/solve_floor.c)"
# shellcheck disable=SC2086
"$terminal/schedule_keys" --solve "$floor/solve_floor" $programs || status=1
echo

echo "== many loans in one run (--loans), whole process, against a plain C floor (bench/loans/loans_floor.c); the summary and GNU parallel"
# shellcheck disable=SC2086
"$build/bench/loans/loans_figures" "$build/bench/loans/loans_floor" $programs || status=1
echo

echo "== the S key of the schedule menu, from the key to the message (over an existing file: S to the question, y to the message), against the floor"
# shellcheck disable=SC2086
"$terminal/schedule_keys" --keys "$floor/schedule_floor" $programs || status=1
echo

echo "== instructions (valgrind callgrind)"
# shellcheck disable=SC2086
"$terminal/schedule_keys" --instructions "$floor/schedule_floor" "$floor/solve_floor" $programs || status=1
echo

# In-process figures (Google Benchmark). A benchmark states its ratio with a counter
# "ratio" and its spread with "ratio_p10" and "ratio_p90"; those are summed up at the end.
if [ -x "$build/bench/tallymar_bench" ]; then
    echo "== tallymar_bench"
    out=$("$build/bench/tallymar_bench" --benchmark_color=false 2>&1) || status=1
    printf '%s\n\n' "$out"
    echo "Ratios:"
    printf '%s\n' "$out" | awk '
        /^bm_/ {
            ratio = ""; low = ""; high = ""
            for (i = 2; i <= NF; ++i) {
                split($i, kv, "=")
                if (kv[1] == "ratio") ratio = kv[2]
                if (kv[1] == "ratio_p10") low = kv[2]
                if (kv[1] == "ratio_p90") high = kv[2]
            }
            if (ratio != "") printf "  %-40s ratio %s  p10-p90 %s-%s\n", $1, ratio, low, high
        }'
else
    echo "no tallymar_bench: no bench/bench_*.cpp, or not built" >&2
fi
exit $status
