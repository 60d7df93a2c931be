#!/usr/bin/env python3
"""The README's GNU parallel command, run as it stands there over a loans file
large enough for several shares: its combined output is the single run's,
byte for byte, in CSV and in JSON Lines.
Usage: check_parallel.py README PROGRAM..."""

import os
import subprocess
import sys
import tempfile

from batch_checks import batch_env, check, report


def readme_command(readme):
    """The indented command that starts with 'parallel --pipe', its continued lines joined."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("    parallel --pipe"):
            command = line.strip()
            while command.endswith("|"):
                i += 1
                command += " " + lines[i].strip()
            return command
    return None


def loans_file(path, count):
    with open(path, "w") as f:
        f.write("id,loan,rate,payments\n")
        for i in range(count):
            # Every 997th loan is refused: one payment is too few.
            payments = 1 if i % 997 == 0 else 12 + i % 469
            f.write(f"L{i},{1000 + i * 7 % 900000},{1 + i % 24}.{i % 100:02d},{payments}\n")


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
    return subprocess.run(["sh", "-c", command], cwd=folder, env=env, capture_output=True,
                          timeout=300)


def main():
    readme, programs = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    command = readme_command(readme)
    if not check(command and "< loans.csv" in command and "> payments.csv" in command,
                 f"no parallel command reading loans.csv into payments.csv: {command!r}"):
        return report(programs, "parallel runs checked")
    pipe_part = command.split("|")[0]
    json_command = pipe_part.replace("--solve=P", "--solve=P --format=json") + " > payments.json"
    for program in programs:
        with tempfile.TemporaryDirectory() as folder:
            loans_file(os.path.join(folder, "loans.csv"), 200000)
            single = subprocess.run([program, "--loans=loans.csv", "--solve=P"], cwd=folder,
                                    capture_output=True, env=batch_env(), timeout=300)
            shares = shell(pipe_part + " | grep -c '^id,loan,rate,payments,result'", folder,
                           program)
            check(int(shares.stdout or 0) >= 3, f"only {shares.stdout!r} shares: {shares.stderr!r}")
            done = shell(command, folder, program)
            with open(os.path.join(folder, "payments.csv"), "rb") as f:
                combined = f.read()
            check(done.stderr == b"", f"{program}: parallel said {done.stderr[:300]!r}")
            check(len(single.stdout) > 0 and combined == single.stdout,
                  f"{program}: combined CSV of {len(combined)} bytes, single run's {len(single.stdout)}")
            single_json = subprocess.run([program, "--loans=loans.csv", "--solve=P", "--format=json"],
                                         cwd=folder, capture_output=True, env=batch_env(),
                                         timeout=300)
            shell(json_command, folder, program)
            with open(os.path.join(folder, "payments.json"), "rb") as f:
                combined_json = f.read()
            check(combined_json == single_json.stdout and combined_json.count(b"\n") == 200000,
                  f"{program}: combined JSON Lines differ from the single run's")
    return report(programs, "parallel runs checked")


if __name__ == "__main__":
    sys.exit(main())
