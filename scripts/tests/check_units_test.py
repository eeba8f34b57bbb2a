#!/usr/bin/env python3
"""scripts/check-units against a small build folder whose compilers are stand-ins written here."""
import contextlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from script_loader import load_script

check_units = load_script("check-units")
REAL_CLANG = check_units.CLANG

# The stand-ins log each call and judge a source by the words it holds. The clang stand-in fails
# as clang-14 does on what GCC's options would wrongly hand it: an option it does not know, or a
# header -include'd beside a .gch, which it would take for a clang precompiled header.
GCC = """
import os, sys
source = sys.argv[-1]
with open(os.environ["STANDIN_LOG"], "a") as log:
    log.write("gcc " + os.path.basename(source) + "\\n")
text = open(source).read()
if "gcc-rejects" in text:
    sys.exit(source + ": error: rejected by gcc")
# "needs-dir:NAME" stands for an include found only in the tree's folder NAME.
for word in text.split():
    if word.startswith("needs-dir:") and not any(
            a.startswith("-I") and a.endswith("/" + word[len("needs-dir:"):]) for a in sys.argv):
        sys.exit(source + ": fatal error: header of " + word + " not found")
"""

CLANG = """
import os, sys
args = sys.argv[1:]
inputs = [a for a in args if a.endswith((".cpp", ".c", ".hxx"))]
with open(os.environ["STANDIN_LOG"], "a") as log:
    log.write("clang " + " ".join(os.path.basename(i) for i in inputs) + "\\n")
for i, arg in enumerate(args):
    if arg == "-fcoroutines" or arg.startswith("--param"):
        sys.exit("clang: error: unknown argument: " + arg)
    if arg == "-include" and os.path.exists(args[i + 1] + ".gch"):
        sys.exit("error: input is not a PCH file")
    if arg == "-include-pch" and not os.path.exists(args[i + 1]):
        sys.exit("fatal error: no such file: " + args[i + 1])
text = open(inputs[-1]).read()
if "-x" in args:
    if "clang-cannot-precompile" in text:
        sys.exit("error: cannot precompile")
    open(args[args.index("-o") + 1], "w").close()
elif "clang-rejects" in text:
    sys.exit(inputs[-1] + ": error: rejected by clang")
"""

GCC_ONLY_OPTIONS = ["-fcoroutines", "--param=ggc-min-expand=400", "-Wall", "-Werror",
                    "-Wno-subobject-linkage"]


class CheckUnitsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        self.build = os.path.join(self.root, "build")
        self.log = os.path.join(self.root, "calls.log")
        os.makedirs(os.path.join(self.build, "pch"))
        os.makedirs(os.path.join(self.build, "t.dir", "Unity"))
        os.makedirs(os.path.join(self.root, "bin"))
        self.gcc = self.standin("g++", GCC)
        self.cc = self.standin("gcc", GCC)
        self.clang = self.standin("clang++-14", CLANG)
        self.header = self.write("build/pch/cmake_pch.hxx", "")
        self.write("build/pch/cmake_pch.hxx.gch", "")
        self.database = [{
            "directory": self.build,
            "file": self.write("build/pch/cmake_pch.hxx.cxx", ""),
            "command": f"{self.gcc} -DQ {' '.join(GCC_ONLY_OPTIONS)} -x c++-header "
                       f"-include {self.header} -o pch/cmake_pch.hxx.gch "
                       f"-c {self.build}/pch/cmake_pch.hxx.cxx",
        }]
        self.addCleanup(setattr, check_units, "CLANG", check_units.CLANG)
        check_units.CLANG = self.clang
        os.environ["STANDIN_LOG"] = self.log
        self.addCleanup(os.environ.pop, "STANDIN_LOG")
        # Passes are remembered in a folder of the test's own, never in the user's cache.
        self.passes = os.path.join(self.root, "passes")
        os.environ["VN_CHECK_UNITS_CACHE"] = self.passes
        self.addCleanup(os.environ.pop, "VN_CHECK_UNITS_CACHE")

    def standin(self, name, body):
        path = self.write(f"bin/{name}", f"#!{sys.executable}\n{body}")
        os.chmod(path, 0o755)
        return path

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def batch(self, name, sources, driver, extension="cpp", precompiled=True, relative=False):
        """A unity batch of sources (name: text); the first is the one the build checked."""
        paths = [self.write(f"{name}_{source}.{extension}", text) for source, text in sources]
        unity_folder = os.path.join(self.build, "t.dir", "Unity")
        named = [os.path.relpath(path, unity_folder) if relative else path for path in paths]
        unity_path = self.write(f"build/t.dir/Unity/unity_{name}.{extension}",
                                "".join(f'#include "{path}"\n' for path in named))
        include = f"-include {self.header}" if precompiled else ""
        self.database.append({
            "directory": self.build,
            "file": unity_path,
            "command": f"{driver} -DQ {' '.join(GCC_ONLY_OPTIONS)} {include} -o u.o "
                       f"-c {unity_path}",
        })

    def run_check(self, *args):
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump(self.database, f)
        if os.path.exists(self.log):
            os.remove(self.log)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_units.main(["--jobs", "2", *args, self.build])
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as log:
                calls = log.read().splitlines()
        return code, out.getvalue() + err.getvalue(), calls

    def test_gcc_judges_every_unit_clang_rejects(self):
        self.batch("a", [("first", "clang-rejects gcc-rejects"), ("fine", ""),
                         ("strict", "clang-rejects"), ("broken", "clang-rejects gcc-rejects")],
                   self.gcc)
        self.batch("b", [("first", ""), ("alone", "")], self.gcc, precompiled=False)
        code, output, calls = self.run_check("--keep-going")
        self.assertEqual(1, code)
        self.assertIn("a_broken.cpp does not compile on its own", output)
        self.assertIn("rejected by gcc", output)
        self.assertNotIn("rejected by clang", output)
        self.assertNotIn("a_strict.cpp does not", output)
        self.assertIn("clang settled 1, GCC 3", output)
        # Without a precompiled header to save, a unit goes to GCC alone.
        self.assertEqual(["gcc a_broken.cpp", "gcc a_strict.cpp", "gcc b_alone.cpp"],
                         sorted(c for c in calls if c.startswith("gcc")))
        self.assertNotIn("clang b_alone.cpp", calls)
        # One clang header for the batch that has one, built once.
        self.assertEqual(1, calls.count("clang cmake_pch.hxx"))

    def test_members_named_relative_to_their_batch_are_checked(self):
        # The build names members relative to the unity source, so that its text is the same in
        # every clone; a generated member of the build folder stays unchecked either way.
        generated = self.write("build/generated_moc_code.cpp", "gcc-rejects")
        self.batch("r", [("first", ""), ("fine", ""), ("broken", "gcc-rejects")], self.gcc,
                   relative=True)
        with open(self.database[-1]["file"], "a", encoding="utf-8") as unity:
            unity.write(f'#include "{os.path.relpath(generated, os.path.dirname(unity.name))}"\n')
        code, output, calls = self.run_check("--gcc-only", "--keep-going")
        self.assertEqual(1, code)
        self.assertIn("r_broken.cpp does not compile on its own", output)
        self.assertEqual(["gcc r_broken.cpp", "gcc r_fine.cpp"],
                         sorted(c for c in calls if c.startswith("gcc")))

    def test_a_bundled_source_is_judged_with_its_own_programs_folders(self):
        # A test bundle compiles two programs' sources with both programs' folders: each source is
        # checked with its own program's, its batch's first source too, and folders of the build
        # (generated headers) and the system's stay.
        source_dir = self.root
        for name in ("one", "two"):
            os.makedirs(os.path.join(self.root, name))
        self.batch("u", [("first", "needs-dir:two"), ("mine", "needs-dir:one"),
                         ("borrows", "needs-dir:two")], self.gcc)
        entry = self.database[-1]
        entry["command"] = entry["command"].replace(
            " -o u.o", f" -I{self.root}/one -I{self.root}/two -I{self.build}/gen -isystem /usr/x -o u.o")
        os.makedirs(os.path.join(self.build, "check-units"))
        own = {"first": "two", "mine": "one", "borrows": "one"}
        self.write("build/check-units/b.members", "".join(
            f"{self.root}/u_{name}.cpp\t{self.root}/{folder};/usr/x;/usr/include\n" for name, folder in own.items()))
        self.addCleanup(setattr, check_units, "SOURCE_DIR", check_units.SOURCE_DIR)
        check_units.SOURCE_DIR = source_dir
        code, output, calls = self.run_check("--gcc-only", "--keep-going", "--no-landing")
        self.assertEqual(1, code, output)
        self.assertIn("u_borrows.cpp does not compile on its own", output)
        self.assertNotIn("u_mine.cpp does not", output)
        self.assertEqual(["gcc u_borrows.cpp", "gcc u_first.cpp", "gcc u_mine.cpp"],
                         sorted(c for c in calls if c.startswith("gcc")))
        mine = check_units.with_own_includes(
            {"directory": self.build, "file": "x", "command": entry["command"]}, [f"{self.root}/one", "/usr/x", "/usr/include"],
            source_dir)
        self.assertEqual([f"-I{self.root}/one", f"-I{self.build}/gen", "-isystem/usr/x"],
                         [a for a in mine["arguments"] if a.startswith(("-I", "-isystem"))])

    def test_units_go_to_gcc_alone(self):
        # (case, arrangement, options, the units clang checks first, the summary)
        cases = [
            ("--gcc-only", lambda: None, ["--gcc-only"], [], "clang settled 0, GCC 4"),
            ("clang missing", lambda: setattr(check_units, "CLANG", "clang++-14-not-here"), [],
             [], "clang settled 0, GCC 4"),
            ("clang cannot precompile the header",
             lambda: self.write("build/pch/cmake_pch.hxx", "clang-cannot-precompile"), [], [],
             "clang settled 0, GCC 4"),
            ("a C batch beside a C++ batch", lambda: None, [], ["cxx_x.cpp", "cxx_y.cpp"],
             "clang settled 1, GCC 3"),
        ]
        for name, arrange, args, clang_units, summary in cases:
            with self.subTest(name):
                self.database = self.database[:1]
                sources = [("first", ""), ("x", ""), ("y", "clang-rejects gcc-rejects")]
                self.batch("cxx", sources, self.gcc)
                self.batch("c", sources, self.cc, extension="c")
                self.write("build/pch/cmake_pch.hxx", "")
                check_units.CLANG = self.clang
                arrange()
                code, output, calls = self.run_check("--keep-going", *args)
                self.assertEqual(1, code)
                self.assertIn(summary, output)
                self.assertEqual(clang_units, sorted(c.split()[1] for c in calls
                                                     if c.startswith("clang ") and ".hxx" not in c))
                self.assertIn("c_y.c does not compile on its own", output)
                self.assertIn("cxx_y.cpp does not compile on its own", output)

    def test_a_passed_source_is_checked_again_only_when_an_input_of_its_batch_changes(self):
        header = self.write("shared.h", "")
        self.batch("a", [("first", ""), ("x", ""), ("y", "gcc-rejects")], self.gcc)
        deps = {"u.o": [os.path.join(self.root, "a_x.cpp"), os.path.join(self.root, "a_y.cpp"),
                        header, os.path.join(self.build, "pch", "cmake_pch.hxx.gch")]}
        self.addCleanup(setattr, check_units, "ninja_dependencies", check_units.ninja_dependencies)
        check_units.ninja_dependencies = lambda _build: deps

        def gcc_calls(*args):
            code, output, calls = self.run_check("--gcc-only", "--keep-going", *args)
            return code, output, sorted(c for c in calls if c.startswith("gcc"))

        # (what changes before the run, the units GCC then checks, how many were remembered)
        cases = [
            ("a first run", lambda: None, ["gcc a_x.cpp", "gcc a_y.cpp"], 0),
            ("nothing changed: a failure is never remembered", lambda: None, ["gcc a_y.cpp"], 1),
            ("a precompiled header rebuilt with the same headers",
             lambda: self.write("build/pch/cmake_pch.hxx.gch", "other bytes"), ["gcc a_y.cpp"], 1),
            ("a header of the batch", lambda: self.write("shared.h", "int changed;"),
             ["gcc a_x.cpp", "gcc a_y.cpp"], 0),
            ("the batch's options", lambda: self.database[-1].update(
                command=self.database[-1]["command"].replace("-DQ", "-DQ -DR")),
             ["gcc a_x.cpp", "gcc a_y.cpp"], 0),
        ]
        for name, change, checked, remembered in cases:
            with self.subTest(name):
                change()
                code, output, calls = gcc_calls()
                self.assertEqual(1, code)
                self.assertEqual(checked, calls)
                self.assertIn(f"{remembered} unchanged since they passed", output)
        code, output, calls = gcc_calls("--no-cache")
        self.assertEqual(["gcc a_x.cpp", "gcc a_y.cpp"], calls, "--no-cache checks every source")

    def test_first_failure_stops_without_keep_going(self):
        sources = [("first", "")] + [(f"s{i}", "clang-rejects gcc-rejects") for i in range(6)]
        self.batch("a", sources, self.gcc)
        code, output, _ = self.run_check("--jobs", "1")
        self.assertEqual(1, code)
        self.assertIn("1 source(s) compile only inside a unity batch", output)

    def test_bad_build_folder_gets_a_clear_message(self):
        cases = [
            ("no compile database", None, "cannot read the compile database"),
            ("not JSON", "[{", "cannot read the compile database"),
            ("no unity batches", [], "has no unity batches"),
        ]
        for name, database, message in cases:
            with self.subTest(name):
                path = os.path.join(self.build, "compile_commands.json")
                if database is None:
                    if os.path.exists(path):
                        os.remove(path)
                else:
                    with open(path, "w") as f:
                        f.write(database if isinstance(database, str) else json.dumps(database))
                err = io.StringIO()
                with contextlib.redirect_stderr(err):
                    code = check_units.main([self.build])
                self.assertEqual(2, code)
                self.assertIn(message, err.getvalue())

    def test_clang_options(self):
        header = "/b/pch/cmake_pch.hxx"
        warnings = check_units.CLANG_WARNINGS
        cases = [
            ("GCC's own options go, its warnings with them",
             ["g++", "-DA=1", "-Isrc", "-fcoroutines", "--param=ggc-min-expand=400", "--param",
              "ggc-min-heapsize=1", "-Wall", "-Werror", "-Wno-maybe-uninitialized", "-std=c++20",
              "-fsyntax-only", "a.cpp"],
             None, None,
             ["-DA=1", "-Isrc", "-std=c++20", "-fsyntax-only", "a.cpp", *warnings]),
            ("clang's header in GCC's, other forced includes stay, pass-through options stay",
             ["g++", "-include", "/b/force.h", "-include", header, "-Wp,-DB", "-Wl,-z,defs",
              "a.cpp"],
             header, "/t/0.pch",
             ["-include", "/b/force.h", "-include-pch", "/t/0.pch", "-Wp,-DB", "-Wl,-z,defs",
              "a.cpp", *warnings]),
            ("precompiling the header leaves its -include out",
             ["g++", "-x", "c++-header", "-include", header],
             header, None,
             ["-x", "c++-header", *warnings]),
        ]
        for name, gcc_options, gcc_header, clang_header, expected in cases:
            with self.subTest(name):
                self.assertEqual(expected, check_units.clang_options(gcc_options, gcc_header,
                                                                     clang_header))

    @unittest.skipUnless(shutil.which(REAL_CLANG), "clang is not installed")
    def test_clang_rejects_a_unit_that_borrows_from_a_neighbour(self):
        cases = [
            ("an undeclared name", "int f() { return g(); }", False),
            ("a static function defined elsewhere", "static int g(); int f() { return g(); }",
             False),
            ("an inline function defined elsewhere", "inline int g(); int f() { return g(); }",
             False),
            ("a mere warning", "static int g() { int unused; return 0; }", True),
        ]
        for name, text, accepted in cases:
            with self.subTest(name):
                source = self.write("unit.cpp", text + "\n")
                options = check_units.clang_options(["g++", "-std=c++20", "-fsyntax-only", source],
                                                    None, None)
                proc = subprocess.run([REAL_CLANG] + options, capture_output=True)
                self.assertEqual(accepted, proc.returncode == 0, proc.stderr)


class LandingTest(unittest.TestCase):
    """A machine with no passes of its own starts from what the last landing's CI proved."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = os.path.join(folder.name, "clone")
        self.build = os.path.join(self.root, "build", "ci")
        os.makedirs(os.path.join(self.root, "src"))
        os.makedirs(os.path.join(folder.name, "bin"))
        self.gcc = os.path.join(folder.name, "bin", "g++")
        with open(self.gcc, "w") as f:
            f.write(f"#!{sys.executable}\n{GCC}")
        os.chmod(self.gcc, 0o755)
        self.log = os.path.join(folder.name, "calls.log")
        self.passes = os.path.join(folder.name, "passes")
        for name, value in (("STANDIN_LOG", self.log), ("VN_CHECK_UNITS_CACHE", self.passes)):
            os.environ[name] = value
            self.addCleanup(os.environ.pop, name)
        self.options = "-DQ"
        self.configured_text = "#define OLD 1\n"
        self.shared_text = '#include "config.h"\nint shared;\n'
        # a_x reaches shared.h and through it config.h, a_y inner.h through outer.h, a_z includes
        # through a macro; only the first member, which the build compiles as it stands, includes
        # neighbour.h.
        for name, text in (("first", '#include "neighbour.h"\n'), ("x", '#include "shared.h"\n'),
                           ("y", '#include "outer.h"\n'), ("z", '#include "macro.h"\n')):
            self.write(f"src/a_{name}.cpp", text)
        self.write("src/shared.h", self.shared_text)
        self.write("src/outer.h", '#include "inner.h"\n')
        self.write("src/inner.h", "int inner;\n")
        self.write("src/neighbour.h", "int neighbour;\n")
        self.write("src/macro.h", "#define NAME <cstdio>\n#include NAME\n")
        self.write(".gitignore", "build/\n")
        self.git("init", "-q")
        self.git("add", ".")
        self.git("commit", "-q", "-m", "landed")
        self.landing = self.git("rev-parse", "HEAD").strip()
        self.write(".ci/last-landing", self.landing + "\n")
        self.git("add", ".")
        self.git("commit", "-q", "-m", "after the landing")
        self.configure(self.root)
        self.write("build/ci/gen/config.h", self.configured_text)
        sources = [os.path.join(self.root, "src", f"a_{n}.cpp") for n in ("first", "x", "y", "z")]
        headers = [os.path.join(self.root, "src", f"{n}.h")
                   for n in ("shared", "outer", "inner", "neighbour", "macro")]
        self.recorded_deps = sources + headers + [os.path.join(self.build, "gen", "config.h"),
                                                  os.path.join(self.build, "pch", "cmake_pch.hxx.gch")]
        self.deps = {"u.o": self.recorded_deps}
        for name, value in (("ninja_dependencies", lambda _build: dict(self.deps)),
                            ("configure_tree", self.configure_landing),
                            ("SOURCE_DIR", self.root)):
            self.addCleanup(setattr, check_units, name, getattr(check_units, name))
            setattr(check_units, name, value)

    def git(self, *args):
        return subprocess.run(["git", "-C", self.root, "-c", "user.name=t", "-c", "user.email=t@t",
                               *args], check=True, capture_output=True, text=True).stdout

    def write(self, relative, text, root=None):
        path = os.path.join(root or self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def configure(self, tree, options=None):
        """What the configure writes: the compile database and the unity batch, in tree's paths."""
        build = os.path.join(tree, "build", "ci")
        unity = self.write("build/ci/t.dir/Unity/unity_a.cpp", "".join(
            f'#include "{tree}/src/a_{n}.cpp"\n' for n in ("first", "x", "y", "z")), tree)
        database = [{"directory": build, "file": unity,
                     "command": f"{self.gcc} {options or self.options} -I{tree}/src -I{build}/gen "
                                f"-o u.o -c {unity}"}]
        self.write("build/ci/compile_commands.json", json.dumps(database), tree)

    def configure_landing(self, tree, preset):
        self.assertEqual("ci", preset)
        self.configure(tree, "-DQ")
        self.write("build/ci/gen/config.h", "#define OLD 1\n", tree)
        return True

    def run_check(self, *extra):
        shutil.rmtree(self.passes, ignore_errors=True)
        if os.path.exists(self.log):
            os.remove(self.log)
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            code = check_units.main(["--jobs", "2", "--gcc-only", "--keep-going", *extra,
                                     self.build])
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as log:
                calls = sorted(log.read().splitlines())
        return code, out.getvalue(), calls

    def test_only_what_changed_since_the_landing_is_checked(self):
        every = ["gcc a_x.cpp", "gcc a_y.cpp", "gcc a_z.cpp"]
        # (case, change before the run, the units GCC then checks, a text of the summary)
        cases = [
            ("nothing changed", lambda: None, [], f"3 as the landing {self.landing[:10]} proved"),
            ("a header one source includes", lambda: self.write("src/shared.h", "int changed;\n"),
             ["gcc a_x.cpp", "gcc a_z.cpp"], "1 as the landing"),
            ("a header reached through another",
             lambda: self.write("src/inner.h", "int changed;\n"), ["gcc a_y.cpp", "gcc a_z.cpp"],
             "1 as the landing"),
            ("a header only the batch's first source reaches",
             lambda: self.write("src/neighbour.h", "int changed;\n"), ["gcc a_z.cpp"],
             "2 as the landing"),
            ("the source itself", lambda: self.write("src/a_x.cpp", "int x;\n"),
             ["gcc a_x.cpp", "gcc a_z.cpp"], "1 as the landing"),
            ("a file the configure writes, reached through a header",
             lambda: self.write("build/ci/gen/config.h", "#define NEW 1\n"),
             ["gcc a_x.cpp", "gcc a_z.cpp"], "1 as the landing"),
            ("the batch's options", lambda: self.configure(self.root, "-DQ -DR"), every,
             "0 as the landing"),
            ("no landing named", lambda: os.remove(os.path.join(self.root, ".ci/last-landing")),
             every, "no landing to start from: no .ci/last-landing"),
            ("a landing this clone does not have",
             lambda: self.write(".ci/last-landing", "0" * 40), every,
             "is not in this clone's history"),
            ("a batch the build recorded nothing of (its compile failed)",
             lambda: self.deps.pop("u.o"), every, "0 as the landing"),
        ]
        for name, change, checked, summary in cases:
            with self.subTest(name):
                for header, text in (("shared", self.shared_text), ("inner", "int inner;\n"),
                                     ("neighbour", "int neighbour;\n")):
                    self.write(f"src/{header}.h", text)
                self.write("src/a_x.cpp", '#include "shared.h"\n')
                self.write("build/ci/gen/config.h", self.configured_text)
                self.write(".ci/last-landing", self.landing + "\n")
                self.configure(self.root)
                self.deps["u.o"] = self.recorded_deps
                change()
                code, output, calls = self.run_check()
                self.assertEqual(0, code, output)
                self.assertEqual(checked, calls)
                self.assertIn(summary, output)

    def test_a_tree_prepared_beforehand_serves_its_own_landing_only(self):
        configured = []

        def counting_configure(tree, preset):
            configured.append(tree)
            return self.configure_landing(tree, preset)

        check_units.configure_tree = counting_configure  # setUp puts the real one back
        prepared = os.path.join(os.path.dirname(self.root), "prepared")
        with contextlib.redirect_stdout(io.StringIO()) as out:
            self.assertEqual(0, check_units.main(["--prepare-landing", prepared, self.build]))
        self.assertIn("the landing's tree is ready", out.getvalue())
        self.assertEqual(1, len(configured))

        self.write("src/shared.h", "int changed;\n")
        code, output, calls = self.run_check("--landing-tree", prepared)
        self.assertEqual(0, code, output)
        self.assertEqual(["gcc a_x.cpp", "gcc a_z.cpp"], calls)
        self.assertIn(f"1 as the landing {self.landing[:10]} proved", output)
        self.assertEqual(1, len(configured), "the prepared tree was configured again")

        # A later landing, which has the changed header: the tree prepared for the one before it
        # would call its sources unproved.
        self.git("commit", "-q", "-am", "landed again")
        landing = self.git("rev-parse", "HEAD").strip()
        self.write(".ci/last-landing", landing + "\n")
        code, output, calls = self.run_check("--landing-tree", prepared)
        self.assertEqual(0, code, output)
        self.assertEqual([], calls)
        self.assertIn(f"3 as the landing {landing[:10]} proved", output)
        self.assertEqual(2, len(configured))


@unittest.skipUnless(shutil.which("ninja"), "needs ninja")
class NinjaQueriesTest(unittest.TestCase):
    """Many generated files asked of ninja at once give what each asked alone gives."""

    MANIFEST = """rule gen
  command = gen $in -o $out {flag}
build tables.h tables_en.h tables_zh.h: gen tables.txt
build one.h: gen same.txt
build two.h: gen same.txt
build three.h: gen three.txt {extra}
build all: phony one.h two.h
"""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.here = os.path.join(folder.name, "here")
        self.there = os.path.join(folder.name, "there")
        for tree, flag, extra in ((self.here, "-x", "\nbuild new.h: gen new.txt"),
                                  (self.there, "-y", "")):
            os.makedirs(tree)
            with open(os.path.join(tree, "build.ninja"), "w") as f:
                f.write(self.MANIFEST.format(flag=flag, extra=extra))

    def alone(self, tree, target):
        rule, inputs = check_units.query_inputs(
            check_units.ninja_tool(tree, "query", target) or "")
        return rule, inputs, check_units.ninja_tool(tree, "commands", "-s", target) if rule else None

    def test_answers_asked_together_are_each_ones_own(self):
        targets = ["all", "new.h", "one.h", "tables.h", "tables_en.h", "tables_zh.h", "three.h",
                   "two.h"]
        for tree in (self.here, self.there):
            with self.subTest(tree=os.path.basename(tree)):
                answers = check_units.ninja_queries(tree, targets)
                commands = check_units.edge_commands(tree, list(answers), answers)
                known = [t for t in targets if self.alone(tree, t)[0]]
                self.assertEqual(known, sorted(answers), "a target the tree has is missing")
                for target in known:
                    self.assertEqual(self.alone(tree, target),
                                     (*answers[target], commands[target]), target)
        # one.h and two.h are two edges with one answer: asked together they print two lines, and
        # neither takes the other's command.
        self.assertNotIn("new.h", check_units.ninja_queries(self.there, targets))


if __name__ == "__main__":
    unittest.main()
