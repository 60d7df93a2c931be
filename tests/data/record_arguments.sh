#!/bin/sh
# Stands in for the user's editor, pager or shell: notes its arguments, one per bracketed line, and exits as asked.
{
    printf '%s\n' "$#"
    for argument in "$@"; do
        printf '[%s]\n' "$argument"
    done
} > "$TALLYMAR_ARGUMENTS_FILE"
if [ -n "$TALLYMAR_INTERRUPT_PID" ]; then
    kill -INT "$TALLYMAR_INTERRUPT_PID"
fi
exit "${TALLYMAR_EXIT_STATUS:-0}"
