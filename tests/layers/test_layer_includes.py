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
    "core/amount.h": '#include <cmath>\n',
    "console/console.h": '#include "core/amount.h"\n',
    "toolkit/menu.h": '#include "console/console.h"\n#include "core/amount.h"\n',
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
            ("core/loan.cpp", '#include <console/console.h>\n',
             "core/loan.cpp:1: core includes console/console.h, of the higher layer console"),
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
            ("screens/menus.cpp", '#include "screens/session.h"\n#include "core/amount.h"\n'),
            ("app/main.cpp", '#include "app/startup.h"\n#include <cstdio>\n'),
            ("toolkit/popup.cpp", '#include "menu.h"\n'),
            ("core/text.cpp", '// #include "app/startup.h"\n#include <string_view>\n'),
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
