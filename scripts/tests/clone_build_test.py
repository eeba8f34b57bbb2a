#!/usr/bin/env python3
"""A small Qt tree built in two clones at different depths, as a fresh CI clone follows the
developer's: cmake/VnUnity.cmake's unity sources and scripts/moc-cache."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from script_loader import script_path  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

TOP = """cmake_minimum_required(VERSION 3.25)
project(Fixture CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 2)
list(APPEND CMAKE_MODULE_PATH "@REPO@/cmake")
find_package(Qt6 REQUIRED COMPONENTS Core)
include(VnUnity)
include(VnAutomoc)
add_compile_options(-Wall -Werror)
add_executable(app main.cpp ticker.cpp ticker.h answer.cpp)
target_link_libraries(app PRIVATE Qt6::Core)
vn_moc_join(app)
# Shares a source with a neighbour that compiles it alone: keeps CMake's own unity build.
add_executable(shared_user shared_main.cpp parts.cpp)
add_executable(alone parts_main.cpp parts.cpp)
set_target_properties(alone PROPERTIES UNITY_BUILD OFF)
"""

FILES = {
    "main.cpp": '#include "ticker.h"\n#include <cstdio>\nint parts();\n'
                'int main() {\n  Ticker t;\n  int seen = 0;\n'
                '  QObject::connect(&t, &Ticker::ticked, [&seen](int n) { seen = n; });\n'
                '  Q_EMIT t.ticked(parts());\n  std::printf("%d\\n", seen);\n'
                '  return seen == 42 ? 0 : 1;\n}\n',
    "ticker.h": "#pragma once\n#include <QtCore/QObject>\nclass Ticker : public QObject {\n"
                "  Q_OBJECT\npublic:\n  Q_SIGNAL void ticked(int n);\n};\n",
    "ticker.cpp": '#include "ticker.h"\n',
    "answer.cpp": "int parts() { return 42; }\n",
    "parts.cpp": "int parts() { return 42; }\n",
    "shared_main.cpp": "int parts();\nint main() { return parts() == 42 ? 0 : 1; }\n",
    "parts_main.cpp": "int parts();\nint main() { return parts() == 42 ? 0 : 1; }\n",
}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def unity_texts(build):
    """Each unity source of the build, by its path below the build folder."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    texts = {}
    for entry in database:
        path = os.path.join(entry["directory"], entry["file"])
        if "/Unity/unity_" in path:
            with open(path, encoding="utf-8") as f:
                texts[os.path.relpath(path, build)] = f.read()
    return texts


@unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja"), "needs cmake and ninja")
class CloneBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        cls.cache = os.path.join(root, "moc-cache")
        cls.log = os.path.join(root, "moc.log")
        cls.clones = [os.path.join(root, "a"), os.path.join(root, "deeper", "clone", "b")]
        env = dict(os.environ, VN_MOC_CACHE=cls.cache, VN_MOC_CACHE_LOG=cls.log)
        cls.env = env
        cls.calls = []
        for clone in cls.clones:
            write(os.path.join(clone, "CMakeLists.txt"), TOP.replace("@REPO@", REPO))
            for name, text in FILES.items():
                write(os.path.join(clone, name), text)
            cls.calls.append(cls.build(clone))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    @classmethod
    def build(cls, clone):
        """Configures (once) and builds `clone`; returns the moc cache's lines for the build."""
        build = os.path.join(clone, "build")
        if os.path.exists(cls.log):
            os.remove(cls.log)
        if not os.path.exists(os.path.join(build, "build.ninja")):
            subprocess.run(["cmake", "-S", clone, "-B", build, "-G", "Ninja"], check=True,
                           env=cls.env, stdout=subprocess.DEVNULL)
        result = subprocess.run(["ninja", "-C", build], env=cls.env, capture_output=True,
                                text=True)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)
        if not os.path.exists(cls.log):
            return []
        with open(cls.log, encoding="utf-8") as f:
            return f.read().splitlines()

    def run_program(self, clone, name):
        return subprocess.run([os.path.join(clone, "build", name)], capture_output=True,
                              text=True, timeout=30)

    def test_unity_sources_read_the_same_in_both_clones_and_each_member_is_built_once(self):
        first, second = (unity_texts(os.path.join(c, "build")) for c in self.clones)
        relocated = {path: text for path, text in first.items() if "/app.dir/" in path}
        # Three members in batches of two, the moc code in the last.
        self.assertEqual(2, len(relocated))
        for path, text in relocated.items():
            with self.subTest(path):
                self.assertEqual(text, second[path])
                self.assertNotIn(self.folder.name, text)
        members = re.findall(r'#include "([^"]+)"', "".join(relocated[p] for p in sorted(relocated)))
        self.assertEqual(["main.cpp", "ticker.cpp", "answer.cpp", "app_moc_code.cpp"],
                         [os.path.basename(m) for m in members])
        # A member compiled as well as included would define parts() twice and fail the link.
        for clone in self.clones:
            with self.subTest(clone):
                result = self.run_program(clone, "app")
                self.assertEqual((0, "42\n"), (result.returncode, result.stdout))

    def test_a_source_a_neighbour_compiles_alone_stays_with_both_targets(self):
        build = os.path.join(self.clones[0], "build")
        shared = [text for path, text in unity_texts(build).items() if "/shared_user.dir/" in path]
        self.assertEqual(1, len(shared))
        self.assertIn(os.path.join(self.clones[0], "parts.cpp"), shared[0])
        for name in ("shared_user", "alone"):
            with self.subTest(name):
                self.assertEqual(0, self.run_program(self.clones[0], name).returncode)

    def test_the_second_clone_takes_moc_from_the_cache_until_a_header_changes(self):
        first, second = self.calls
        self.assertEqual(["miss"], sorted({line.split()[0] for line in first}))
        self.assertEqual(["hit"], sorted({line.split()[0] for line in second}))
        clone = self.clones[1]
        autogen = os.path.join(clone, "build", "app_autogen")
        outputs = [os.path.join(root, name) for root, _, names in os.walk(autogen)
                   for name in names if name.startswith("moc_ticker.cpp")]
        self.assertEqual(2, len(outputs), outputs)
        for path in outputs:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with self.subTest(path):
                self.assertNotIn("@VN_", text)
                self.assertNotIn(self.clones[0], text)
        with open(next(p for p in outputs if p.endswith(".d")), encoding="utf-8") as f:
            self.assertIn(os.path.join(clone, "ticker.h"), f.read())

        # A header that changes is run through moc again, and the new signal works.
        write(os.path.join(clone, "ticker.h"), FILES["ticker.h"].replace(
            "};", "  Q_SIGNAL void stopped();\n};"))
        write(os.path.join(clone, "main.cpp"), FILES["main.cpp"].replace(
            "  Q_EMIT t.ticked", "  QObject::connect(&t, &Ticker::stopped, [] {});\n"
                                 "  Q_EMIT t.stopped();\n  Q_EMIT t.ticked"))
        calls = self.build(clone)
        self.assertEqual(["miss"], [line.split()[0] for line in calls
                                    if line.endswith(os.sep + "moc_ticker.cpp")])
        self.assertEqual(0, self.run_program(clone, "app").returncode)


STANDIN_MOC = """#!{python}
import os, sys
args = sys.argv[1:]
with open(os.environ["STANDIN_LOG"], "a") as log:
    log.write("moc\\n")
source = args[-1]
output = args[args.index("-o") + 1]
text = open(source).read()
if "broken" in text:
    sys.stderr.write(source + ":1:1: error: Parse error\\n")
    sys.exit(1)
with open(output, "w") as out:
    out.write("// from " + source + "\\n" + text)
with open(output + ".d", "w") as out:
    out.write(output + ": " + source + " \\\\\\n  " + os.path.join(os.path.dirname(source), "dep.h") + "\\n")
"""


class MocCacheTest(unittest.TestCase):
    """scripts/moc-cache around a stand-in moc, for what a real build does not show."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        self.moc = os.path.join(self.root, "moc")
        write(self.moc, STANDIN_MOC.format(python=sys.executable))
        os.chmod(self.moc, 0o755)
        self.standin_log = os.path.join(self.root, "standin.log")
        for variable, value in (("VN_MOC_CACHE", os.path.join(self.root, "cache")),
                                ("STANDIN_LOG", self.standin_log)):
            os.environ[variable] = value
            self.addCleanup(os.environ.pop, variable)

    def moc_runs(self):
        if not os.path.exists(self.standin_log):
            return 0
        with open(self.standin_log) as f:
            return len(f.read().splitlines())

    def call(self, clone, header="a.h"):
        source = os.path.join(clone, "src")
        build = os.path.join(clone, "build")
        output = os.path.join(build, "moc_a.cpp")
        args = ["--source", clone, "--build", build, "--moc", self.moc, "--",
                "-I" + source, "--output-dep-file", "-o", output, os.path.join(source, header)]
        result = subprocess.run([sys.executable, script_path("moc-cache"), *args],
                                capture_output=True, text=True)
        return result, output

    def clone(self, name, header="class A;\n", dep="int d;\n"):
        clone = os.path.join(self.root, name)
        write(os.path.join(clone, "src", "a.h"), header)
        write(os.path.join(clone, "src", "dep.h"), dep)
        os.makedirs(os.path.join(clone, "build"), exist_ok=True)
        return clone

    def test_hits_rewrite_the_folders_and_any_changed_input_runs_moc(self):
        first = self.clone("one")
        result, _ = self.call(first)
        self.assertEqual(0, result.returncode, result.stderr)
        second = self.clone("two")
        result, output = self.call(second)
        self.assertEqual((0, 1), (result.returncode, self.moc_runs()))
        with open(output) as f:
            self.assertEqual(f"// from {second}/src/a.h\nclass A;\n", f.read())
        with open(output + ".d") as f:
            self.assertEqual(f"{output}: {second}/src/a.h \\\n  {second}/src/dep.h\n", f.read())
        # (what differs in a third clone, whether moc runs again)
        cases = [("the header", {"header": "class B;\n"}, True),
                 ("a file the header includes", {"dep": "int e;\n"}, True),
                 ("nothing", {}, False)]
        for index, (name, change, runs) in enumerate(cases):
            with self.subTest(name):
                before = self.moc_runs()
                result, _ = self.call(self.clone(f"three{index}", **change))
                self.assertEqual(0, result.returncode)
                self.assertEqual(runs, self.moc_runs() == before + 1)

    def test_a_failing_moc_keeps_its_error_and_is_not_remembered(self):
        clone = self.clone("one", header="broken\n")
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                result, output = self.call(clone)
                self.assertEqual(1, result.returncode)
                self.assertIn("a.h:1:1: error: Parse error", result.stderr)
                self.assertEqual(attempt + 1, self.moc_runs())
                self.assertFalse(os.path.exists(output))

    def test_calls_it_cannot_key_go_to_moc_unchanged(self):
        clone = self.clone("one")
        for args in (["--help"], ["@" + os.path.join(clone, "args.txt")]):
            with self.subTest(args=args):
                before = self.moc_runs()
                subprocess.run([sys.executable, script_path("moc-cache"), "--source", clone,
                                "--build", clone, "--moc", self.moc, "--", *args],
                               capture_output=True)
                self.assertEqual(before + 1, self.moc_runs())


if __name__ == "__main__":
    unittest.main()
