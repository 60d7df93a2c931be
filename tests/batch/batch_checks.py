"""What the batch checks share: failures gathered rather than raised, so
that one run reports every difference, and the programs' environment."""

import os

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def batch_env():
    """The environment a script gives a batch run: no terminal type."""
    return {k: v for k, v in os.environ.items() if k != "TERM"}


def report(programs, what):
    """Prints the failures; the exit status of the check."""
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print(f"{what} for {len(programs)} program(s)")
    return 1 if failures or not programs else 0
