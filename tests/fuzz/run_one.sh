#!/bin/sh
# Runs one fuzz target for a bounded time from its seed corpus:
#   run_one.sh BUILD_DIR TARGET SECONDS CORPUS_DIR
# A crash fails the run and prints the input that caused it, in hex.
build=$1
target=$2
seconds=$3
seeds=$4
work=$(mktemp -d /tmp/tallymar-fuzz-run-XXXXXX)
mkdir -p "$work/corpus" "$work/crashes"
cp "$seeds"/* "$work/corpus/" 2>/dev/null
cd "$work" || exit 1
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -seed=1234 -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" >"$work/log" 2>&1
status=$?
tail -n 12 "$work/log"
if [ $status -ne 0 ]; then
    for f in "$work"/crashes/*; do
        [ -f "$f" ] || continue
        echo "input that broke fuzz_$target ($f):"
        od -An -tx1 "$f" | head -n 40
    done
    echo "fuzz_$target failed"
    exit 1
fi
rm -rf "$work"
