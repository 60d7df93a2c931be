#!/usr/bin/env python3
"""The Debian package built from the build folder into a scratch folder, linted,
and unpacked into a scratch root with dpkg-deb -x, where its programs and its
manual page are run; everything the install rules install is in it.
Its control fields recommend bash-completion, which loads the completion, and
its description names every output format. The programs are those the build
made (tallymar87 only with the x87 build); each has its manual page.
Usage: check_package.py BUILD_FOLDER PROGRAM..."""

import gzip
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "batch"))
from batch_checks import check, report  # noqa: E402

DONE = "package built, linted, unpacked and run"


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kw)


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main():
    build, programs = sys.argv[1], sys.argv[2:]
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        made = run(["cpack", "-G", "DEB", "-B", os.path.join(scratch, "out"),
                    "--config", os.path.join(build, "CPackConfig.cmake")])
        deb = os.path.join(scratch, "out", f"tallymar_2.4c3-1_{arch}.deb")
        if not check(made.returncode == 0 and os.path.exists(deb),
                     f"no {os.path.basename(deb)}: {made.stdout} {made.stderr}"):
            return report(programs, DONE)

        fields = run(["dpkg-deb", "-f", deb, "Recommends", "Description"])
        check(fields.returncode == 0, f"dpkg-deb -f: {fields.stderr}")
        control = dict(line.split(": ", 1) for line in fields.stdout.splitlines()
                       if not line.startswith(" ") and ": " in line)
        recommends = [r.strip() for r in control.get("Recommends", "").split(",")]
        check("bash-completion" in recommends, f"Recommends: {control.get('Recommends')!r}")
        described = set(re.findall(r"\w+", fields.stdout.split("Description: ", 1)[-1]))
        for format_name in ("CSV", "JSON", "SVG"):
            check(format_name in described, f"the description names no {format_name}")
        names = [os.path.basename(p) for p in programs]
        check(("tallymar87" in described) == ("tallymar87" in names),
              "the description's tallymar87 does not follow the build")

        lint = run(["lintian", deb])
        errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
        check(not errors and lint.returncode == 0, f"lintian: {lint.stdout}{lint.stderr}")

        root = os.path.join(scratch, "root")
        unpacked = run(["dpkg-deb", "-x", deb, root])
        check(unpacked.returncode == 0, f"dpkg-deb -x: {unpacked.stderr}")
        for program in programs:
            name = os.path.basename(program)
            packaged = os.path.join(root, "usr", "bin", name)
            got = run([packaged, "--version"])
            want = run([program, "--version"])
            check(got.returncode == 0 and got.stdout == want.stdout and got.stdout.strip(),
                  f"{packaged} --version: {got.returncode} {got.stdout!r} {got.stderr!r}")
        man1 = os.path.join(root, "usr", "share", "man", "man1")
        check(sorted(os.listdir(man1)) == sorted(name + ".1.gz" for name in names),
              f"manual pages {sorted(os.listdir(man1))} for programs {names}")
        for page in (name + ".1.gz" for name in names):
            path = os.path.join(man1, page)
            shown = run(["man", "-l", path], env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
            check(shown.returncode == 0 and "tallymar, tallymar87" in shown.stdout
                  and "--loans" in shown.stdout.replace("\u2010", "-"),
                  f"man -l {page}: {shown.returncode} {shown.stderr!r}")
        doc = os.path.join(root, "usr", "share", "doc", "tallymar")
        with open(os.path.join(doc, "copyright")) as f:
            check("License: Expat" in f.read(), "copyright names no licence")
        with open(os.path.join(doc, "README.md")) as f:
            check(f.read().startswith("# Tallymar"), "README is not the project's")
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt") as f:
            check(f.readline().startswith("tallymar (2.4c3-1) "), "changelog of another version")

        # Whatever the install rules install under /usr, the package holds, its
        # manual pages compressed.
        staged = os.path.join(scratch, "staged")
        installed = run(["cmake", "--install", build, "--prefix", "/usr"],
                        env=dict(os.environ, DESTDIR=staged))
        check(installed.returncode == 0, f"cmake --install: {installed.stderr}")
        wanted = {name + ".gz" if "/man/man" in name else name for name in files_under(staged)}
        missing = wanted - files_under(root)
        check(files_under(staged) and not missing, f"installed but not packaged: {missing}")
    return report(programs, DONE)


if __name__ == "__main__":
    sys.exit(main())
