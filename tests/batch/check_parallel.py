#!/usr/bin/env python3
"""The README's GNU parallel commands, run as they stand there over a loans file
large enough for several shares: the one output is the single run's, byte for
byte, for solves, rows and summaries, in CSV and in JSON Lines; the files of
the jobs, in their order with the headers after the first left out, are too.
Usage: check_parallel.py README PROGRAM..."""

import os
import subprocess
import sys
import tempfile

from batch_checks import batch_env, check, report


def indented_commands(readme, start):
    """Each indented command of the README whose first line starts with start: its lines
    up to the first that neither ends in a backslash nor leaves a parenthesis open."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("    " + start):
            command = [line[4:]]
            while i + 1 < len(lines) and (command[-1].endswith("\\")
                                          or "\n".join(command).count("(") >
                                          "\n".join(command).count(")")):
                i += 1
                command.append(lines[i][4:])
            yield "\n".join(command)


def readme_command(readme):
    """The one-output command: '( head -n 1 loans.csv' up to its '> payments.csv'."""
    return next((c for c in indented_commands(readme, "( head -n 1 loans.csv")
                 if c.endswith("> payments.csv")), None)


def job_files_command(readme):
    """The command whose jobs each write 'rows.{#}.csv'."""
    return next((c for c in indented_commands(readme, "parallel --pipe-part -a loans.csv")
                 if "rows.{#}.csv" in c), None)


def joined_job_files(folder):
    """rows.1.csv, rows.2.csv, ... in the jobs' order, each header after the first left out."""
    joined = b""
    for k in range(1, 10000):
        path = os.path.join(folder, f"rows.{k}.csv")
        if not os.path.exists(path):
            break
        with open(path, "rb") as f:
            share = f.read()
        joined += share if k == 1 else share[share.index(b"\n") + 1:]
    return joined, k - 1


def loans_file(path, count, longest):
    with open(path, "w") as f:
        f.write("id,loan,rate,payments,extra,every\n")
        for i in range(count):
            # Every 997th loan is refused: one payment is too few.
            payments = 1 if i % 997 == 0 else 12 + i % longest
            extra = "500,6" if i % 7 == 0 else ","
            f.write(f"L{i},{1000 + i * 7 % 900000},{1 + i % 24}.{i % 100:02d},{payments},{extra}\n")


def shell(command, folder, program):
    """The command in folder, with program on PATH as tallymar and parallel's notice acknowledged."""
    tools = os.path.join(folder, "bin")
    os.makedirs(tools, exist_ok=True)
    link = os.path.join(tools, "tallymar")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(program), link)
    os.makedirs(os.path.join(folder, ".parallel"), exist_ok=True)
    open(os.path.join(folder, ".parallel", "will-cite"), "w").close()
    env = dict(batch_env(), PATH=tools + os.pathsep + os.environ["PATH"], HOME=folder)
    return subprocess.run(["bash", "-c", command], cwd=folder, env=env, capture_output=True,
                          timeout=300)


def main():
    readme, programs = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    command = readme_command(readme)
    if not check(command and "--pipe-part" in command and "--no-header" in command
                 and command.count("--solve=P") == 2,
                 f"no parallel command with --pipe-part and --no-header: {command!r}"):
        return report(programs, "parallel runs checked")
    runs = [(["--solve=P"], 200000, 469), (["--solve=P", "--format=json"], 200000, 469),
            (["--schedule"], 20000, 48), (["--schedule", "--format=json"], 5000, 48),
            (["--schedule", "--summary"], 20000, 469),
            (["--schedule", "--summary", "--format=json"], 20000, 469)]
    for program in programs:
        for args, count, longest in runs:
            with tempfile.TemporaryDirectory() as folder:
                loans_file(os.path.join(folder, "loans.csv"), count, longest)
                single = subprocess.run([program, "--loans=loans.csv"] + args, cwd=folder,
                                        capture_output=True, env=batch_env(), timeout=300)
                done = shell(command.replace("--solve=P", " ".join(args)), folder, program)
                with open(os.path.join(folder, "payments.csv"), "rb") as f:
                    joined = f.read()
                # Parallel's own status is the count of its jobs that failed: 3 from each
                # job that met a refused loan does not count as done.
                check(b"tallymar:" not in done.stderr, f"{program} {args}: {done.stderr[:300]!r}")
                check(single.returncode == 3 and len(single.stdout) > 0 and joined == single.stdout,
                      f"{program} {args}: joined {len(joined)} bytes, the single run's "
                      f"{len(single.stdout)} (status {single.returncode})")
    files_command = job_files_command(readme)
    if not check(files_command and "--pipe-part" in files_command
                 and "--schedule --format=csv" in files_command,
                 f"no parallel command whose jobs write files of their own: {files_command!r}"):
        return report(programs, "parallel runs checked")
    for program in programs:
        for args in (["--schedule", "--format=csv"], ["--schedule", "--summary", "--format=csv"]):
            with tempfile.TemporaryDirectory() as folder:
                loans_file(os.path.join(folder, "loans.csv"), 20000, 48)
                single = subprocess.run([program, "--loans=loans.csv"] + args, cwd=folder,
                                        capture_output=True, env=batch_env(), timeout=300)
                done = shell(files_command.replace("--schedule --format=csv", " ".join(args)),
                             folder, program)
                joined, jobs = joined_job_files(folder)
                check(b"tallymar:" not in done.stderr, f"{program} {args}: {done.stderr[:300]!r}")
                check(jobs > 1 and single.returncode == 3 and joined == single.stdout,
                      f"{program} {args}: {jobs} job files joined to {len(joined)} bytes, the "
                      f"single run's {len(single.stdout)} (status {single.returncode})")
    return report(programs, "parallel runs checked")


if __name__ == "__main__":
    sys.exit(main())
