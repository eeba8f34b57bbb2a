#!/usr/bin/env python3
"""cmake/vn-ccache-launch: a precompiled header's sum, which ccache hashes in place of the header's
bytes, so that two clones whose headers GCC wrote apart share the compiles made against them."""
import os
import shutil
import subprocess
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAUNCH = os.path.join(REPO, "cmake", "vn-ccache-launch")

HEADER = "#pragma once\n#include <vector>\ninline int answer() { return 42; }\n"
SOURCE = "int use() { return answer(); }\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


@unittest.skipUnless(shutil.which("ccache") and shutil.which("g++"), "needs ccache and g++")
class CcacheLaunchTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        # Only this test's own cache settings: a caller's (CCACHE_DISABLE in a run with the cache
        # off, say) would decide what it sees.
        clean = {key: value for key, value in os.environ.items() if not key.startswith("CCACHE_")}
        self.env = dict(clean, CCACHE_DIR=os.path.join(self.root, "cache"),
                        CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime",
                        CCACHE_NOHASHDIR="1", CCACHE_PCH_EXTSUM="true", CCACHE_NOINODECACHE="true")
        for clone in ("a", os.path.join("deeper", "b")):
            write(os.path.join(self.root, clone, "pch.h"), HEADER)
            write(os.path.join(self.root, clone, "use.cpp"), SOURCE)

    def tearDown(self):
        self.folder.cleanup()

    def clone(self, name):
        return os.path.join(self.root, name)

    def run_launch(self, clone, args):
        env = dict(self.env, CCACHE_BASEDIR=clone)
        return subprocess.run([LAUNCH, shutil.which("ccache"), "g++"] + args, cwd=clone, env=env,
                              capture_output=True, text=True)

    def make_header(self, clone, extra=()):
        return self.run_launch(clone, ["-std=c++20", *extra, "-x", "c++-header", f"{clone}/pch.h",
                                       "-MD", "-MT", "pch.h.gch", "-MF", "pch.h.gch.d",
                                       "-o", "pch.h.gch"])

    def compile_use(self, clone, extra=()):
        result = self.run_launch(clone, ["-std=c++20", *extra, "-Winvalid-pch", "-include",
                                         f"{clone}/pch.h", "-c", f"{clone}/use.cpp", "-o", "use.o"])
        self.assertEqual(result.returncode, 0, result.stderr)

    def hits(self):
        out = subprocess.run(["ccache", "--print-stats"], env=self.env, capture_output=True,
                             text=True, check=True).stdout
        stats = dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)
        return int(stats.get("direct_cache_hit", 0)) + int(stats.get("preprocessed_cache_hit", 0))

    def read_sum(self, clone):
        with open(os.path.join(clone, "pch.h.gch.sum"), encoding="utf-8") as f:
            return f.read()

    def test_a_clone_whose_header_was_written_apart_takes_the_compile_from_the_cache(self):
        a, b = self.clone("a"), self.clone(os.path.join("deeper", "b"))
        self.assertEqual(self.make_header(a).returncode, 0)
        self.compile_use(a)
        self.assertEqual(self.make_header(b).returncode, 0)
        # GCC writes a header differently each time it compiles one; here b's bytes differ for sure.
        with open(os.path.join(b, "pch.h.gch"), "ab") as gch:
            gch.write(b"\0written apart")
        self.assertEqual(self.read_sum(a), self.read_sum(b))
        before = self.hits()
        self.compile_use(b)
        self.assertEqual(self.hits(), before + 1)

    def test_what_the_header_was_made_from_changes_its_sum(self):
        a = self.clone("a")
        self.assertEqual(self.make_header(a).returncode, 0)
        first = self.read_sum(a)
        cases = [
            ("a flag", lambda: self.make_header(a, ["-DSOMETHING=1"])),
            ("the header's text", lambda: (write(os.path.join(a, "pch.h"), HEADER + "int more();\n"),
                                           self.make_header(a))[1]),
        ]
        seen = {first}
        for what, make in cases:
            with self.subTest(what):
                self.assertEqual(make().returncode, 0)
                self.assertNotIn(self.read_sum(a), seen)
                seen.add(self.read_sum(a))

    def test_a_header_that_fails_to_compile_leaves_no_sum(self):
        a = self.clone("a")
        self.assertEqual(self.make_header(a).returncode, 0)
        write(os.path.join(a, "pch.h"), HEADER + "this is not C++\n")
        result = self.make_header(a)
        self.assertNotEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(a, "pch.h.gch.sum")))

    def test_other_compiles_pass_through_unchanged(self):
        a = self.clone("a")
        result = self.run_launch(a, ["-std=c++20", "-c", f"{a}/use.cpp", "-o", "use.o"])
        self.assertNotEqual(result.returncode, 0)  # answer() is declared only by the header
        self.assertIn("answer", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(a, "use.o.sum")))


if __name__ == "__main__":
    unittest.main()
