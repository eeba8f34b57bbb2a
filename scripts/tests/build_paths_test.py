#!/usr/bin/env python3
"""cmake/VnBuildPaths.cmake on a small tree built here twice, in two folders, as two clones are."""
import json
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

TOP = """cmake_minimum_required(VERSION 3.25)
project(Fixture CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
list(APPEND CMAKE_MODULE_PATH "@REPO@/cmake")
include(VnBuildPaths)
add_compile_options(-Wall -Werror -Winvalid-pch)
add_executable(tool tool.cpp)
set_target_properties(tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
# The product keeps its literal.
add_executable(product product.cpp)
target_compile_definitions(product PRIVATE PRODUCT_DATA="${CMAKE_SOURCE_DIR}/data/product.txt")
add_subdirectory(tests)
"""

TESTS = """add_library(support STATIC support.cpp)
target_compile_definitions(support PUBLIC SUPPORT_TOOL="$<TARGET_FILE:tool>")
add_executable(probe probe.cpp)
target_link_libraries(probe PRIVATE support)
target_compile_definitions(probe PRIVATE
  TOOL_PATH="$<TARGET_FILE:tool>"
  TOOL_SIBLING="$<TARGET_FILE_DIR:tool>/sibling"
  DATA_FILE="${CMAKE_SOURCE_DIR}/data/x.txt"
  UP_AND_DOWN="${CMAKE_CURRENT_SOURCE_DIR}/../data/y.txt"
  BUILD_DIR="${CMAKE_BINARY_DIR}"
  SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  GENERATED="${CMAKE_CURRENT_BINARY_DIR}/generated.txt"
  SEARCH_PATH="${CMAKE_SOURCE_DIR}/a:${CMAKE_SOURCE_DIR}/b"
  PLAIN="plain text")
# A program with a precompiled header of its own reads the declarations from it.
add_executable(probe_pch probe.cpp)
target_link_libraries(probe_pch PRIVATE support)
target_precompile_headers(probe_pch PRIVATE <string>)
get_target_property(definitions probe COMPILE_DEFINITIONS)
target_compile_definitions(probe_pch PRIVATE ${definitions})
"""

PROBE = """#include <cstdio>
#include <string>
#include "support.h"

// Read before main, as a test's namespace-scope constant would be.
static const std::string kTool = TOOL_PATH;

int main() {
  std::printf("%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s\\n", kTool.c_str(), TOOL_SIBLING, DATA_FILE,
              UP_AND_DOWN, BUILD_DIR, SOURCE_DIR, GENERATED, SEARCH_PATH, PLAIN, SUPPORT_TOOL, supportTool());
  // The same text twice is one and the same text.
  return TOOL_PATH == std::string(kTool) && TOOL_PATH == TOOL_PATH ? 0 : 3;
}
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def make_tree(root):
    write(os.path.join(root, "CMakeLists.txt"), TOP.replace("@REPO@", REPO))
    write(os.path.join(root, "tool.cpp"), "int main() { return 0; }\n")
    write(os.path.join(root, "product.cpp"),
          '#include <cstdio>\nint main() { std::puts(PRODUCT_DATA); return 0; }\n')
    write(os.path.join(root, "tests", "CMakeLists.txt"), TESTS)
    write(os.path.join(root, "tests", "support.h"), "const char* supportTool();\n")
    write(os.path.join(root, "tests", "support.cpp"),
          '#include "support.h"\nconst char* supportTool() { return SUPPORT_TOOL; }\n')
    write(os.path.join(root, "tests", "probe.cpp"), PROBE)


def build(root):
    build_dir = os.path.join(root, "build")
    for command in (["cmake", "-S", root, "-B", build_dir, "-G", "Ninja"],
                    ["cmake", "--build", build_dir]):
        proc = subprocess.run(command, capture_output=True, text=True)
        if proc.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed:\n{proc.stdout}\n{proc.stderr}")
    return build_dir


def definitions(build_dir):
    """Each source's -D options, by the source's path inside its tree."""
    root = os.path.dirname(build_dir)
    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    result = {}
    for entry in entries:
        name = os.path.relpath(entry["file"], root)
        arguments = shlex.split(entry["command"])
        output = arguments[arguments.index("-o") + 1]
        target = output.split(".dir/")[0].rsplit("/", 1)[-1]
        result[f"{target}:{name}"] = sorted(a for a in arguments if a.startswith("-D"))
    return result


@unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja") and shutil.which("g++"),
                     "needs cmake, ninja and g++")
class BuildPathsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        # Two clones at different depths, as the developer's tree and CI's.
        cls.first = os.path.join(cls.folder.name, "one")
        cls.second = os.path.join(cls.folder.name, "two", "deeper")
        for root in (cls.first, cls.second):
            make_tree(root)
        cls.first_build = build(cls.first)
        cls.second_build = build(cls.second)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_probe(self, build_dir, program):
        proc = subprocess.run([os.path.join(build_dir, "tests", program)], capture_output=True, text=True)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        return proc.stdout.splitlines()

    def test_each_lookup_gives_the_text_the_literal_gave(self):
        for root, build_dir in ((self.first, self.first_build), (self.second, self.second_build)):
            expected = [f"{build_dir}/bin/tool", f"{build_dir}/bin/sibling", f"{root}/data/x.txt",
                        f"{root}/tests/../data/y.txt", build_dir, root, f"{build_dir}/tests/generated.txt",
                        f"{root}/a:{root}/b", "plain text", f"{build_dir}/bin/tool", f"{build_dir}/bin/tool"]
            for program in ("probe", "probe_pch"):
                with self.subTest(root=root, program=program):
                    self.assertEqual(self.run_probe(build_dir, program), expected)

    def test_only_the_generated_source_and_what_stays_literal_name_the_clone(self):
        first = definitions(self.first_build)
        second = definitions(self.second_build)
        self.assertEqual(sorted(first), sorted(second))
        differing = sorted(name for name in first if first[name] != second[name])
        # The product keeps its literal; a list of paths is no single place and stays one too.
        self.assertEqual(differing, ["probe:tests/probe.cpp",
                                     "probe_pch:build/tests/CMakeFiles/probe_pch.dir/cmake_pch.hxx.cxx",
                                     "probe_pch:tests/probe.cpp", "product:product.cpp"])
        for name in ("probe:tests/probe.cpp", "probe_pch:tests/probe.cpp"):
            left = [d for d in first[name] if not d.startswith("-DSEARCH_PATH=")]
            right = [d for d in second[name] if not d.startswith("-DSEARCH_PATH=")]
            self.assertEqual(left, right)
            self.assertIn('-DTOOL_PATH=vn_build_path("bin/tool")', left)
            self.assertIn('-DDATA_FILE=vn_source_path("data/x.txt")', left)
        self.assertEqual(first["support:tests/support.cpp"], second["support:tests/support.cpp"])
        generated = os.path.join(self.first_build, "vn_build_paths.cpp")
        with open(generated) as source:
            self.assertIn(f'"{self.first_build}"', source.read())

    def test_a_program_whose_definitions_name_no_place_of_the_tree_is_left_alone(self):
        with open(os.path.join(self.first_build, "build.ninja")) as ninja:
            text = ninja.read()
        tool_rules = [line for line in text.splitlines() if line.startswith("build bin/tool:")]
        self.assertEqual(len(tool_rules), 1)
        self.assertNotIn("vn_build_paths", tool_rules[0])
        product = definitions(self.first_build)["product:product.cpp"]
        self.assertIn(f'-DPRODUCT_DATA="{self.first}/data/product.txt"', product)


if __name__ == "__main__":
    unittest.main()
