#!/bin/bash
# Sources the bash completion script and calls its function as bash calls it,
# for words split with '=' as a word break and without; its options are the
# ones the program's --help names.
# Usage: check_completion.sh COMPLETION_SCRIPT PROGRAM
set -u
script=$1
program=$2
# shellcheck source=/dev/null
source "$script" || exit 1
failures=0

# The sorted replies for a command line whose last word is being completed.
replies()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tallymar
    if ((${#COMPREPLY[@]})); then
        printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
    fi
}

expect()
{
    local want=$1
    shift
    local got
    got=$(replies "$@")
    if [[ $got != "$want" ]]; then
        echo "FAILED: completing '$*' gave '$got', not '$want'"
        failures=$((failures + 1))
    fi
}

for name in tallymar tallymar87; do
    complete -p "$name" | grep -q -- '-F _tallymar' || {
        echo "FAILED: no completion for $name"
        failures=$((failures + 1))
    }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch loan.prf loan.sch other.csv -- --odd.prf
mkdir folder

expect '--schedule' tallymar --sch
expect '--save= --schedule --solve= --start= --summary' tallymar --s
expect '--payment= --payments=' tallymar --pay
expect '-h' tallymar -h
# '=' as a word break, as bash has it by default.
expect 'I L N P' tallymar --solve =
expect 'P' tallymar --solve = P
expect 'csv json svg text' tallymar --schedule --format =
expect 'json' tallymar --format = j
expect 'loan.prf' tallymar --save = loan.p
expect '- --odd.prf folder loan.prf loan.sch other.csv' tallymar --output =
# '=' as part of the word.
expect '--solve=I --solve=L --solve=N --solve=P' tallymar --solve=
expect '--format=csv' tallymar --format=c
expect '--output=loan.prf --output=loan.sch' tallymar --output=loan.
# The value as the next word.
expect 'I L N P' tallymar --solve ''
expect 'other.csv' tallymar --schedule --output o
expect '- --odd.prf folder loan.prf loan.sch other.csv' tallymar --loans =
expect '--loans=other.csv' tallymar --loans=o
# Numbers, dates and names have nothing to offer.
expect '' tallymar --loan =
expect '' tallymar --start ''
# Profiles, and after '--' names like options.
expect 'loan.prf loan.sch' tallymar --schedule loan.
expect '--odd.prf' tallymar --schedule -- --o

# Every option the help names, and no other.
from_help=$("$program" --help | grep -o -- '--[a-z][a-z]*\(-[a-z][a-z]*\)*' | LC_ALL=C sort -u | paste -sd ' ')
from_script=$(replies tallymar -- | tr ' ' '\n' | sed 's/=$//' | grep -- '^--' | LC_ALL=C sort -u | paste -sd ' ')
if [[ $from_help != "$from_script" ]]; then
    echo "FAILED: the help names '$from_help', the completion offers '$from_script'"
    failures=$((failures + 1))
fi

# Every format and solve the help names.
formats=$("$program" --help | grep -o -- '--format=[a-z|]*' | cut -d= -f2 | tr '|' '\n' | grep -v '^$' | LC_ALL=C sort -u | paste -sd ' ')
expect "$formats" tallymar --format =
solves=$("$program" --help | grep -o -- '--solve=[A-Z|]*' | head -1 | cut -d= -f2 | tr '|' '\n' | LC_ALL=C sort | paste -sd ' ')
expect "$solves" tallymar --solve =

if ((failures)); then
    exit 1
fi
echo "completion: every case completed as expected"
