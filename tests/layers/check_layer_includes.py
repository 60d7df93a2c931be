#!/usr/bin/env python3
"""Fails on any #include of a higher layer's file: check_layer_includes.py ROOT

The layers from the bottom up are the core's rooms (text, loan, files, formats,
chart), then console, toolkit, screens and app; a source may include files of its
own layer and of those below it, and nothing else of the tree. Names the line of
every include against that order.
"""
import pathlib
import posixpath
import re
import sys

CORE_ROOMS = ("core/text", "core/loan", "core/files", "core/formats", "core/chart")
LAYERS = CORE_ROOMS + ("console", "toolkit", "screens", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(parts):
    """The layer a path inside the tree names: its top folder, or the core's room."""
    if parts[0] == "core" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "/".join(parts)


def included_layer(root, source, delimiter, name):
    """The layer of the included file, or None for a system header."""
    path = pathlib.PurePosixPath(posixpath.normpath(name))
    if delimiter == '"' and (source.parent / path).exists():
        resolved = (source.parent / path).resolve()
        try:
            return layer_of(resolved.relative_to(root.resolve()).parts)
        except ValueError:
            return str(path)
    first = path.parts[0]
    if delimiter == "<" and first not in LAYERS and first != "core":
        return None
    return layer_of(path.parts)


def back_edges(root):
    """Lines that include against the layers' order, and the count of sources read."""
    problems = []
    sources = 0
    for source in sorted((root / "core").rglob("*")):
        if source.suffix in (".h", ".cpp") and layer_of(source.relative_to(root).parts) not in LAYERS:
            problems.append(f"{source.relative_to(root)}: a source outside every layer")
    for rank, layer in enumerate(LAYERS):
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            sources += 1
            text = source.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = included_layer(root, source, *match.groups())
                if target is None or target in LAYERS[: rank + 1]:
                    continue
                where = f"{source.relative_to(root)}:{number}"
                if target in LAYERS:
                    problems.append(f"{where}: {layer} includes {match.group(2)}, of the higher layer {target}")
                else:
                    problems.append(f"{where}: {layer} includes {match.group(2)}, which is in no layer")
    return problems, sources


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    problems, sources = back_edges(root)
    for problem in problems:
        print(problem)
    if sources == 0:
        print(f"no sources under {root}")
        return 1
    if problems:
        print(f"{len(problems)} include(s) against the order {' < '.join(LAYERS)}")
        return 1
    print(f"{sources} sources, every include of its own layer or one below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
