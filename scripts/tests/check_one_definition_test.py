#!/usr/bin/env python3
"""scripts/check-one-definition against small source trees and static libraries made here."""
import os
import shutil
import subprocess
import tempfile
import unittest

from script_loader import load_script

check = load_script("check-one-definition")


class TypeDefinitionsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def faults(self, known=frozenset()):
        faults, _waiting = check.check_types(self.root, known)
        return faults

    def test_one_enum_in_two_headers_is_a_fault_naming_both_places(self):
        self.write("app/a/state.h", "#pragma once\n\nenum class State { on, off };\n")
        self.write("app/b/other_state.h", "// enum class State { stale };\nenum class State { on, off };\n")
        faults = self.faults()
        self.assertEqual(len(faults), 1)
        self.assertIn("type State is defined in 2 files", faults[0])
        self.assertIn("app/a/state.h:3", faults[0])
        self.assertIn("app/b/other_state.h:2", faults[0])

    def test_namespaces_unnamed_namespaces_and_declarations_keep_names_apart(self):
        self.write("app/a/one.h", """
namespace vn::a { struct Item { int x; }; }
class Forward;
class Holder final : public Base { struct Item { int y; }; void f() { struct Local {}; } };
template <class T> struct Box<T*> { };
struct Item* makeItem();
const char* text = "struct Quoted { };";
""")
        self.write("app/b/two.cpp", """
namespace vn { namespace b { struct Item { int x; }; } }
namespace { struct Local {}; class Forward {}; }
extern "C" { struct CRecord { int v; }; }
struct Box { };
""")
        self.assertEqual(self.faults(), [])
        self.write("app/c/three.h", "extern \"C\" {\nstruct CRecord { int w; };\n}\nnamespace vn::b {\nstruct Item {};\n}\n")
        faults = self.faults()
        self.assertEqual([f.split(" is ")[0] for f in faults], ["type CRecord", "type vn::b::Item"])

    def test_tests_folders_meet_the_product_and_themselves_but_not_each_other(self):
        self.write("app/x/tests/fixture.h", "class FakeAccount {};\n")
        self.write("app/y/tests/fixture.h", "class FakeAccount {};\n")
        self.assertEqual(self.faults(), [])
        self.write("app/y/tests/other_test.cpp", "class FakeAccount {};\n")
        self.assertEqual(len(self.faults()), 1)
        shutil.rmtree(os.path.join(self.root, "app/y"))
        self.write("app/y/account.h", "class FakeAccount {};\n")
        self.assertEqual(len(self.faults()), 1)

    def test_a_known_name_is_reported_but_fails_nothing(self):
        self.write("app/a/a.h", "struct Old {};\n")
        self.write("app/b/b.h", "struct Old {};\n")
        faults, waiting = check.check_types(self.root, frozenset({"Old"}))
        self.assertEqual((faults, waiting), ([], ["Old"]))


@unittest.skipUnless(shutil.which("g++") and shutil.which("ar") and shutil.which("nm"), "needs g++, ar and nm")
class SymbolDefinitionsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.build = folder.name

    def library(self, name, source):
        folder = os.path.join(self.build, name)
        os.makedirs(folder)
        cpp = os.path.join(folder, name + ".cpp")
        with open(cpp, "w") as out:
            out.write(source)
        obj = cpp[:-4] + ".o"
        subprocess.run(["g++", "-c", "-O0", "-o", obj, cpp], check=True)
        subprocess.run(["ar", "rcs", os.path.join(folder, "lib" + name + ".a"), obj], check=True)

    def test_a_function_two_libraries_define_is_a_fault_and_inline_code_is_not(self):
        self.library("one", "namespace vn { int shared(int v) { return v; } }\ninline int merged() { return 1; }\n"
                            "int useOne() { return merged(); }\n")
        self.library("two", "namespace vn { int other(int v) { return v; } }\ninline int merged() { return 1; }\n"
                            "int useTwo() { return merged(); }\n")
        faults, count = check.check_symbols(self.build)
        self.assertEqual((faults, count), ([], 2))
        self.library("three", "namespace vn { int shared(int v) { return v + 1; } }\n")
        faults, _ = check.check_symbols(self.build)
        self.assertEqual(len(faults), 1)
        self.assertIn("symbol vn::shared(int) is defined in 2 libraries", faults[0])
        self.assertIn("one/libone.a", faults[0])
        self.assertIn("three/libthree.a", faults[0])


if __name__ == "__main__":
    unittest.main()
