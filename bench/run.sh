#!/bin/sh
# Prints the benchmark figures as ratios against their floors.
# Usage: sh bench/run.sh [build folder]; TALLYMAR_BENCH_RUNS sets the start-ups timed (200).
set -e
build=${1:-build}
runs=${TALLYMAR_BENCH_RUNS:-200}
terminal=$build/bench/terminal
status=0

# The programs on an 80x25 pseudo-terminal, against a bare curses program drawing the same frame.
if [ -x "$terminal/pty_frames" ]; then
    for program in tallymar tallymar87; do
        [ -x "$build/$program" ] || continue
        echo "== $program"
        "$terminal/pty_frames" "$build/$program" "$terminal/bare_frame" "$runs" || status=1
        echo
    done
else
    echo "no terminal measurements: $terminal/pty_frames is not built" >&2
fi

# The program's own code on the in-memory console (Google Benchmark). A benchmark
# states its floor with a counter whose name holds "ratio"; those are summed up at the end.
if [ -x "$build/bench/tallymar_bench" ]; then
    echo "== tallymar_bench"
    out=$("$build/bench/tallymar_bench" --benchmark_color=false 2>&1) || status=1
    printf '%s\n\n' "$out"
    echo "Ratios against floors:"
    printf '%s\n' "$out" | awk '
        /^bm_/ {
            found = 0
            for (i = 2; i <= NF; ++i)
                if ($i ~ /ratio[^=]*=/) { printf "  %-52s %s\n", $1, $i; found = 1 }
            if (!found) printf "  %-52s %s %s (%s)\n", $1, $2, $3, ($1 ~ /floor/ ? "a floor" : "no floor")
        }'
else
    echo "no tallymar_bench: no bench/bench_*.cpp, or not built" >&2
fi
exit $status
