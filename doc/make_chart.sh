#!/bin/sh
# The README's picture of a loan, made by the program:
#   sh doc/make_chart.sh PROGRAM FILE          writes it to FILE
#   sh doc/make_chart.sh --check PROGRAM FILE  fails unless FILE is what PROGRAM makes now
set -e
check=false
if [ "$1" = --check ]; then
    check=true
    shift
fi
program=$1
file=$2
draw() {
    "$program" --schedule --loan=250000 --payment=1580.17 --rate=6.5 --extra=2000 --every=12 \
        --start="Jan 25" --name="House on Elm Street" --format=svg --output="$1"
}
if ! $check; then
    draw "$file"
    exit 0
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallymar-chart.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
draw "$scratch/chart.svg"
if ! cmp -s "$scratch/chart.svg" "$file"; then
    echo "$file is not the picture $program makes now: run 'make chart'" >&2
    exit 1
fi
echo "$file is the picture $program makes"
