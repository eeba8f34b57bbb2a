#!/usr/bin/env python3
"""scripts/build-profile against small ninja logs written here."""
import os
import subprocess
import sys
import tempfile
import unittest

from script_loader import load_script, script_path

SCRIPT = script_path("build-profile")
profile = load_script("build-profile")

# One clean build, then a second run that rebuilt one unity source. Ninja writes each output of an
# edge on its own line, some both relative and absolute.
LOG = """# ninja log v5
0\t50\t0\t/b/CMakeFiles/cmake.verify_globs\taaaa
0\t11000\t1\tCMakeFiles/vn_pch_qt.dir/cmake_pch.hxx.gch\th1
0\t300\t1\tapp/x/x_autogen/timestamp\th2
0\t300\t1\tapp/x/x_autogen/mocs_compilation.cpp\th2
0\t300\t1\t/b/app/x/x_autogen/timestamp\th2
0\t300\t1\t/b/app/x/x_autogen/mocs_compilation.cpp\th2
300\t1000\t1\tapp/x/CMakeFiles/x.dir/x_autogen/mocs_compilation.cpp.o\th3
1000\t21000\t1\tapp/x/CMakeFiles/x.dir/Unity/unity_0_cxx.cxx.o\th4
1000\t4000\t1\tapp/x/CMakeFiles/x.dir/Unity/unity_1_cxx.cxx.o\th5
1000\t2000\t1\tapp/proto/CMakeFiles/p.dir/a.pb.cc.o\th6
900\t1000\t1\tapp/proto/a.pb.cc\th7
900\t1000\t1\tapp/proto/a.pb.h\th7
21000\t21500\t1\tapp/x/libx.a\th8
21500\t23500\t1\ttests/x_tests\th9
23500\t24000\t1\tbin/plugins/libvn-rpc-client.so\th10
0\t9000\t2\tapp/x/CMakeFiles/x.dir/Unity/unity_1_cxx.cxx.o\th5
"""


class BuildProfileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write_log(self, text):
        with open(os.path.join(self.folder.name, ".ninja_log"), "w", encoding="utf-8") as log:
            log.write(text)

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, self.folder.name, *args],
                              capture_output=True, text=True)

    def test_counts_each_edge_once_at_its_latest_run(self):
        self.write_log(LOG)
        steps = profile.read_steps(os.path.join(self.folder.name, ".ninja_log"))
        outputs = sorted(output for _, output in steps)
        # The autogen edge is shown once, by its relative path; the glob check is not a step.
        autogen = {"app/x/x_autogen/timestamp", "app/x/x_autogen/mocs_compilation.cpp"}
        self.assertEqual(1, sum(1 for o in outputs if o in autogen))
        self.assertFalse(any(os.path.isabs(o) for o in outputs))
        self.assertFalse(any("verify_globs" in o for o in outputs))
        self.assertIn((9000, "app/x/CMakeFiles/x.dir/Unity/unity_1_cxx.cxx.o"), steps)
        self.assertEqual(10, len(steps))

    def test_shares_by_kind_of_step(self):
        self.write_log(LOG)
        total, per_category = profile.summarize(
            profile.read_steps(os.path.join(self.folder.name, ".ninja_log")))
        self.assertEqual(11000 + 300 + 700 + 20000 + 9000 + 1000 + 100 + 500 + 2000 + 500, total)
        expected = {
            "pch": [11000, 1],
            "moc": [1000, 2],
            "unity": [29000, 2],
            "compile": [1000, 1],
            "link": [3000, 3],
            "other": [100, 1],
        }
        self.assertEqual(expected, per_category)

    def test_prints_totals_shares_and_slowest_first(self):
        self.write_log(LOG)
        result = self.run_script("--top", "2")
        self.assertEqual(0, result.returncode, result.stderr)
        lines = result.stdout.splitlines()
        self.assertIn("10 steps, 45 task-seconds", lines[0])
        self.assertRegex(result.stdout, r"unity\s+29 s\s+64\.3 %\s+2 steps")
        slowest = lines[lines.index("slowest 2 steps:") + 1:]
        self.assertEqual(2, len(slowest))
        self.assertIn("20.0 s  app/x/CMakeFiles/x.dir/Unity/unity_0_cxx.cxx.o", slowest[0])
        self.assertIn("11.0 s  CMakeFiles/vn_pch_qt.dir/cmake_pch.hxx.gch", slowest[1])

    def test_bad_input_gets_a_clear_message(self):
        cases = [
            ("missing log", None, "no .ninja_log"),
            ("not a ninja log", "start end output\n1 2 x\n", "is not a ninja log"),
            ("no steps", "# ninja log v5\n", "holds no steps"),
            ("broken lines only", "# ninja log v5\nnot\ta\tstep\n1\t2\n", "holds no steps"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                log = os.path.join(self.folder.name, ".ninja_log")
                if os.path.exists(log):
                    os.remove(log)
                if text is not None:
                    self.write_log(text)
                result = self.run_script()
                self.assertNotEqual(0, result.returncode)
                self.assertIn(message, result.stderr)
                self.assertNotIn("Traceback", result.stderr)


if __name__ == "__main__":
    unittest.main()
