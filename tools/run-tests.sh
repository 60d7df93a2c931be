#!/usr/bin/env bash
# make test: every test through ctest, one short line a test (the whole log in
# BUILD/Testing/make-test.log), failures' output folded to 100 columns.
# Usage: run-tests.sh BUILD JOBS [CTEST_ARGUMENT...]
set -uo pipefail
build=$1; jobs=$2; shift 2
log=$build/Testing/make-test.log
mkdir -p "$build/Testing"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" | awk '
    /^ +Start +[0-9]+: / { next }
    # "  5/878 Test  #12: name ......   Passed    0.05 sec" -> "  5/878 Passed   0.05 s  name"
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
        head = substr($0, 1, RLENGTH); rest = substr($0, RLENGTH + 1)
        split(head, h, " ")
        name = rest; sub(/ \.+ .*$/, "", name); sub(/ +\*\*\*.*$/, "", name)
        status = rest; sub(/^.* \.+ +/, "", status); gsub(/ +/, " ", status)
        line = sprintf("%8s %-18s %s", h[1], status, name)
        if (length(line) > 100) line = substr(line, 1, 97) "..."
        print line; next
    }
    { while (length($0) > 100) { print substr($0, 1, 100); $0 = substr($0, 101) } print }
' 
exit "${PIPESTATUS[0]}"
