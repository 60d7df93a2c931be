#!/usr/bin/env python3
"""The README's layout section against the folders: check_readme_layout.py ROOT [README]

The section (from "## Layout" to the next "## " heading) gives each folder of the
tree and each room of the core a line of its own, "- `name/` — what it holds";
the layers among them stand in their order, the highest first. Fails on a folder
without its line, on a folder named in the section that does not exist, and on
layers out of order.
"""
import fnmatch
import pathlib
import re
import sys

from check_layer_includes import LAYERS

HEADING = "## Layout"
ITEM = re.compile(r"^- `([^`]+/)` — (.*\S)")
FOLDER_NAME = re.compile(r"`([A-Za-z0-9_.][A-Za-z0-9_./-]*/)`")


def layout_section(readme_text):
    """The lines of the layout section, or None when the README has none."""
    lines = readme_text.splitlines()
    if HEADING not in lines:
        return None
    start = lines.index(HEADING) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    return lines[start:end]


def ignored_patterns(root):
    """The top-level folder patterns of .gitignore ("/build*/"), as fnmatch patterns."""
    path = root / ".gitignore"
    if not path.exists():
        return []
    return [line.strip()[1:-1] for line in path.read_text().splitlines()
            if line.strip().startswith("/") and line.strip().endswith("/")]


def required_folders(root):
    """Every folder at the top of the tree and every room of the core, as "name/"."""
    ignored = ignored_patterns(root)

    def kept(folder):
        return not (folder.name.startswith((".", "__"))
                    or (folder / "CMakeCache.txt").exists()
                    or any(fnmatch.fnmatch(folder.name, pattern) for pattern in ignored))

    folders = [f"{f.name}/" for f in sorted(root.iterdir()) if f.is_dir() and kept(f)]
    core = root / "core"
    if core.is_dir():
        folders += [f"core/{f.name}/" for f in sorted(core.iterdir()) if f.is_dir() and kept(f)]
    return folders


def problems_of(root, readme_text):
    section = layout_section(readme_text)
    if section is None:
        return [f"no '{HEADING}' section"]
    problems = []
    items = {}
    for line in section:
        match = ITEM.match(line)
        if match:
            items.setdefault(match.group(1), match.group(2))
    for folder in required_folders(root):
        if folder not in items:
            problems.append(f"{folder}: no line of its own in the layout section")
    named = sorted({name for line in section for name in FOLDER_NAME.findall(line)})
    for name in named:
        if not (root / name).is_dir():
            problems.append(f"{name}: named in the layout section, but no such folder")
    order = [name for name in items if name.rstrip("/") in LAYERS]
    expected = [f"{layer}/" for layer in reversed(LAYERS) if f"{layer}/" in items]
    if order != expected:
        problems.append(f"the layers stand as {' '.join(order)}; from the highest: {' '.join(expected)}")
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    readme = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else root / "README.md"
    problems = problems_of(root, readme.read_text(encoding="utf-8"))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(required_folders(root))} folders, each with its line in {readme.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
