#!/usr/bin/env python3
"""scripts/test-costs: the table made from runs' logs, and a seeded folder whose order ctest follows."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from script_loader import script_path

SCRIPT = script_path("test-costs")

CONSOLE = """Test project /b
          Start  12: Slow.One
   1/4 Test  #12: Slow.One .....................   Passed   40.50 sec
   2/4 Test   #3: Looks/Screen.Case/"dark" ........***Failed    7.25 sec
   3/4 Test   #4: Tiny.Case ....................   Passed    0.04 sec
   4/4 Test   #5: Hung.Case ....................***Timeout 120.01 sec
"""

LAST_TEST_LOG = """1/2 Test: Slow.One
Command: "/b/t"
Test time =   2.00 sec
2/2 Test: Added.Later
Test time =  12.30 sec
"""


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


class MakeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_the_first_log_gives_each_tests_time_and_later_logs_only_the_tests_it_lacks(self):
        table = os.path.join(self.folder, "table.txt")
        result = run("make", self.write("console.log", CONSOLE), self.write("LastTest.log", LAST_TEST_LOG),
                     "--out", table)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(table, encoding="utf-8") as f:
            # Longest first; failed and timed-out tests keep their time; the short one is left out.
            self.assertEqual(f.read(), "120.01 Hung.Case\n40.50 Slow.One\n12.30 Added.Later\n"
                                       '7.25 Looks/Screen.Case/"dark"\n')

    def test_a_log_without_test_times_is_an_error(self):
        result = run("make", self.write("empty.log", "nothing here\n"), "--out", os.path.join(self.folder, "t"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no test times", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "t")))


class SeedTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.cost_data = os.path.join(self.folder, "build", "Testing", "Temporary", "CTestCostData.txt")

    def table(self, text):
        path = os.path.join(self.folder, "table.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_kept_times_of_the_folder_are_left_as_they_are(self):
        os.makedirs(os.path.dirname(self.cost_data))
        with open(self.cost_data, "w", encoding="utf-8") as f:
            f.write("A 3 1.5\n---\n")
        result = run("seed", os.path.join(self.folder, "build"), "--table", self.table("9 A\n"))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.cost_data, encoding="utf-8") as f:
            self.assertEqual(f.read(), "A 3 1.5\n---\n")

    def test_a_broken_table_is_named_and_seeds_nothing(self):
        for text in ("9 A\nB\n", "nine A\n", "9 A B\n"):
            with self.subTest(text=text):
                result = run("seed", os.path.join(self.folder, "build"), "--table", self.table(text))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("table.txt:", result.stderr)
                self.assertFalse(os.path.exists(self.cost_data))

    @unittest.skipUnless(shutil.which("cmake") and shutil.which("ctest"), "needs cmake and ctest")
    def test_ctest_starts_the_seeded_longest_first_and_the_ones_that_run_alone_before_all(self):
        source = os.path.join(self.folder, "src")
        os.makedirs(source)
        # Each test notes its name as it starts; "Alone" runs alone and, as vn_test gives it, costs
        # more than any measured time. "Unlisted" is not in the table.
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("cmake_minimum_required(VERSION 3.20)\nproject(order NONE)\nenable_testing()\n"
                    "foreach(name Unlisted Short Long Middle Alone)\n"
                    "  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo_append \"${name} \")\n"
                    "endforeach()\n"
                    "set_tests_properties(Alone PROPERTIES RUN_SERIAL ON COST 100000)\n")
        build = os.path.join(self.folder, "build")
        configured = subprocess.run(["cmake", "-S", source, "-B", build], capture_output=True, text=True)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        result = run("seed", build, "--table", self.table("30 Long\n9.5 Middle\n1 Short\n"))
        self.assertEqual(result.returncode, 0, result.stderr)
        # ctest uses kept times only when it runs tests in parallel.
        tested = subprocess.run(["ctest", "-j", "2"], cwd=build, capture_output=True, text=True)
        self.assertEqual(tested.returncode, 0, tested.stdout + tested.stderr)
        started = re.findall(r"Start\s+\d+: (\w+)", tested.stdout)
        self.assertEqual(started, ["Alone", "Long", "Middle", "Short", "Unlisted"], tested.stdout)


if __name__ == "__main__":
    unittest.main()
