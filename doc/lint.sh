#!/bin/sh
# Lints a manual page with groff and mandoc; any line either prints is a failure.
page=${1:?usage: lint.sh PAGE}
for tool in groff mandoc; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "lint.sh: $tool is not installed" >&2
        exit 1
    fi
done
# mandoc's own status is non-zero for every finding, so the printed text alone decides.
output=$({ groff -man -ww -z "$page"; mandoc -Tlint "$page"; } 2>&1)
if [ -n "$output" ]; then
    printf '%s\n' "$output"
    exit 1
fi
echo "lint.sh: $page: no findings from groff -ww or mandoc -Tlint"
