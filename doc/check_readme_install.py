#!/usr/bin/env python3
"""The README's install section against what installs: the Debian packages it
names are tools/install-deps.sh's, in its order, and the package file it names
is the one packaging/CMakeLists.txt makes.
Usage: check_readme_install.py SOURCE_DIR"""

import os
import re
import sys


def read(source, *path):
    with open(os.path.join(source, *path), encoding="utf-8") as f:
        return f.read()


def install_section(readme):
    match = re.search(r"^## Installing\n(.*?)^## ", readme, re.M | re.S)
    return match.group(1) if match else ""


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = sys.argv[1]
    failures = []
    section = install_section(read(source, "README.md"))
    if not section:
        failures.append("README.md: no '## Installing' section")

    script = re.search(r'^packages="([^"]*)"', read(source, "tools", "install-deps.sh"), re.M)
    wanted = script.group(1).split() if script else []
    # The list is the first code span that names g++, wrapped over lines as Markdown allows.
    spans = [" ".join(span.split()) for span in re.findall(r"`([^`]+)`", section, re.S)]
    named = next((span.split() for span in spans if span.startswith("g++ ")), [])
    if not wanted or named != wanted:
        failures.append(f"README.md names the packages {named}, tools/install-deps.sh {wanted}")

    packaging = read(source, "packaging", "CMakeLists.txt")
    version = re.search(r"set\(CPACK_PACKAGE_VERSION (\S+)\)", packaging)
    release = re.search(r"set\(CPACK_DEBIAN_PACKAGE_RELEASE (\S+)\)", packaging)
    if not (version and release):
        failures.append("packaging/CMakeLists.txt: no package version and release")
    else:
        deb = f"build/tallymar_{version.group(1)}-{release.group(1)}_"
        files = set(re.findall(r"build/tallymar_\S+?_", section))
        if files != {deb}:
            failures.append(f"README.md names the package files {sorted(files)}, the build makes {deb}ARCH.deb")

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"README.md: {len(wanted)} Debian packages and the package file as the build has them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
