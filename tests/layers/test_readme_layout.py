#!/usr/bin/env python3
"""The README layout check over small trees: each fault it must refuse, and the
sections it must let pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_readme_layout.py")

FOLDERS = ["app", "core/text", "core/loan", "tests/data"]
LINES = [
    "- `app/` — the program's start",
    "- `core/` — what computes, in rooms:",
    "- `core/loan/` — the loan's arithmetic",
    "- `core/text/` — text and numbers",
    "- `tests/` — the tests; `tests/data/` the saved files",
]


def readme(lines):
    return "# A tree\n\nIntro.\n\n## Layout\n\n" + "\n".join(lines) + "\n\n## License\n\n- `gone/` — after the section\n"


def run_check(lines, folders=FOLDERS, extra=()):
    with tempfile.TemporaryDirectory() as root:
        for folder in [*folders, *extra]:
            pathlib.Path(root, folder).mkdir(parents=True)
        pathlib.Path(root, "README.md").write_text(readme(lines))
        result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return result.returncode, result.stdout.splitlines()


class ReadmeLayout(unittest.TestCase):
    def test_refused(self):
        cases = [
            ("a folder without its line", LINES, ["bench"],
             "bench/: no line of its own in the layout section"),
            ("a room without its line", [l for l in LINES if "core/loan/" not in l], [],
             "core/loan/: no line of its own in the layout section"),
            ("a room named only in another's line",
             [l for l in LINES if "core/text/" not in l] + ["- `doc/` — the manual, not `core/text/`"],
             ["doc"], "core/text/: no line of its own in the layout section"),
            ("a line without its text", [l if "app/" not in l else "- `app/` — " for l in LINES], [],
             "app/: no line of its own in the layout section"),
            ("a folder that does not exist", LINES + ["- `toolbox/` — gone since"], [],
             "toolbox/: named in the layout section, but no such folder"),
            ("a subfolder that does not exist", LINES[:-1] + ["- `tests/` — the tests; `tests/e2e/`"], [],
             "tests/e2e/: named in the layout section, but no such folder"),
            ("the layers out of order", [LINES[2], LINES[3], LINES[0], LINES[1], LINES[4]], [],
             "the layers stand as core/loan/ core/text/ app/; from the highest: app/ core/loan/ core/text/"),
            ("rooms out of order", [LINES[0], LINES[1], LINES[3], LINES[2], LINES[4]], [],
             "the layers stand as app/ core/text/ core/loan/; from the highest: app/ core/loan/ core/text/"),
        ]
        for name, lines, extra, expected in cases:
            with self.subTest(name):
                code, out = run_check(lines, extra=extra)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_readme_without_the_section_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            pathlib.Path(root, "README.md").write_text("# A tree\n\n## Usage\n")
            result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (1, "no '## Layout' section\n"))

    def test_passed(self):
        # Hidden folders, build trees and ignored folders need no line.
        with tempfile.TemporaryDirectory() as root:
            for folder in [*FOLDERS, ".ci", "out", "b2/CMakeFiles"]:
                pathlib.Path(root, folder).mkdir(parents=True)
            pathlib.Path(root, "b2", "CMakeCache.txt").write_text("")
            pathlib.Path(root, ".gitignore").write_text("/out/\n*.o\n")
            pathlib.Path(root, "README.md").write_text(readme(LINES))
            result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "5 folders, each with its line in README.md\n")


if __name__ == "__main__":
    unittest.main()
