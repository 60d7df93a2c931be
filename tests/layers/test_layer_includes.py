#!/usr/bin/env python3
"""The include check over small trees: each back edge it must refuse, and
includes it must let pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_layer_includes.py")

# Files every tree holds: a header of each layer, each including the one below.
BASE = {
    "core/text/digits.h": '#include <cmath>\n',
    "core/loan/amount.h": '#include "core/text/digits.h"\n',
    "core/chart/axis.h": '#include "core/loan/amount.h"\n',
    "console/console.h": '#include "core/loan/amount.h"\n',
    "toolkit/menu.h": '#include "console/console.h"\n#include "core/loan/amount.h"\n',
    "screens/session.h": '#include "toolkit/menu.h"\n',
    "app/startup.h": '#include "screens/session.h"\n',
}


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in {**BASE, **files}.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return result.returncode, result.stdout


class LayerIncludes(unittest.TestCase):
    def test_refused(self):
        cases = [
            ("toolkit/status_line.cpp", '#include "toolkit/menu.h"\n#include "screens/session.h"\n',
             "toolkit/status_line.cpp:2: toolkit includes screens/session.h, of the higher layer screens"),
            ("core/loan/loan.cpp", '#include <console/console.h>\n',
             "core/loan/loan.cpp:1: core/loan includes console/console.h, of the higher layer console"),
            ("core/text/number.cpp", '#include "core/loan/amount.h"\n',
             "core/text/number.cpp:1: core/text includes core/loan/amount.h, of the higher layer core/loan"),
            ("core/loan/chart_use.cpp", '#include "../chart/axis.h"\n',
             "core/loan/chart_use.cpp:1: core/loan includes ../chart/axis.h, of the higher layer core/chart"),
            ("core/loose.cpp", '#include "core/loan/amount.h"\n',
             "core/loose.cpp: a source outside every layer"),
            ("screens/prompts.cpp", '  #  include "../app/startup.h"\n',
             "screens/prompts.cpp:1: screens includes ../app/startup.h, of the higher layer app"),
            ("console/screen.cpp", '#include "core/../toolkit/menu.h"\n',
             "console/screen.cpp:1: console includes core/../toolkit/menu.h, of the higher layer toolkit"),
            ("toolkit/keys.cpp", '#include "tests/support/key_wait.h"\n',
             "toolkit/keys.cpp:1: toolkit includes tests/support/key_wait.h, which is in no layer"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                code, out = run_check({name: text})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out.splitlines())

    def test_passed(self):
        cases = [
            ("screens/menus.cpp", '#include "screens/session.h"\n#include "core/loan/amount.h"\n'),
            ("core/chart/frame.cpp", '#include "axis.h"\n#include "core/text/digits.h"\n'),
            ("app/main.cpp", '#include "app/startup.h"\n#include <cstdio>\n'),
            ("toolkit/popup.cpp", '#include "menu.h"\n'),
            ("core/text/words.cpp", '// #include "app/startup.h"\n#include <string_view>\n'),
        ]
        for name, text in cases:
            with self.subTest(name):
                code, out = run_check({name: text})
                self.assertEqual(code, 0, out)

    def test_a_tree_without_sources_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    unittest.main()
