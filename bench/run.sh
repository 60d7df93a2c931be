#!/bin/sh
# Prints the benchmark figures, each end to end against its floor, as the median
# ratio program/floor of interleaved pairs with its p10-p90 spread.
# Usage: sh bench/run.sh [build folder]; TALLYMAR_BENCH_RUNS sets the start-ups timed (200);
# the timed keys and schedules take half as many pairs (at least 5). The schedules are written
# under TMPDIR (/tmp); TALLYMAR_BENCH_PAIRS=1 prints every pair's times.
set -e
build=${1:-build}
runs=${TALLYMAR_BENCH_RUNS:-200}
pairs=$((runs / 2))
[ "$pairs" -ge 5 ] || pairs=5
terminal=$build/bench/terminal
floor=$build/bench/floor
status=0

# Start-up, system calls, a menu change and the bytes of small changes on an 80x25
# pseudo-terminal; then the S key of the schedule menu against the plain C floor.
if [ -x "$terminal/pty_frames" ] && [ -x "$terminal/schedule_keys" ]; then
    for program in tallymar tallymar87; do
        [ -x "$build/$program" ] || continue
        plain=$floor/plain_schedule
        [ "$program" = tallymar87 ] && plain=$floor/plain_schedule87
        echo "== $program"
        "$terminal/pty_frames" "$build/$program" "$terminal/bare_frame" "$terminal/bare_pictures" \
            "$floor/replay_bytes" "$runs" || status=1
        "$terminal/schedule_keys" "$build/$program" "$plain" "$pairs" || status=1
        echo
    done
    # The batch run as a whole process, while tallymar has it.
    echo "== tallymar batch"
    "$terminal/schedule_keys" --batch "$build/tallymar" "$floor/plain_schedule" "$pairs" || status=1
    echo
else
    echo "no terminal measurements: $terminal/pty_frames or schedule_keys is not built" >&2
    status=1
fi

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
