#pragma once
// The test programs of one folder can be built as one shared program (VN_TEST_BUNDLES). Each of
// them stays a program of its own name, which starts the shared one with --vn_test_unit=NAME, and
// the shared program then runs only the tests whose source files belong to NAME, as the separate
// program did. The build lists every program's files in a table that registers itself here.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vn::test {

struct TestUnitFiles {
    const char* unit;
    const char* const* files;  // paths below the source folder, or absolute; ends with nullptr
};

// Called by the generated table of a shared program, before main.
bool registerTestUnits(const TestUnitFiles* units, std::size_t count);

// Whether `path`, as a test records its file, is `listed`: equal, or ending in "/" + listed.
bool sameSourceFile(const char* path, const char* listed);

// GoogleTest's filter rule: "pos1:pos2-neg1:neg2", each a glob with * and ?, an empty positive
// part meaning every test.
bool filterMatches(const std::string& fullName, const std::string& filter);

struct UnitSelection {
    bool ok = true;
    std::string error;                   // set when !ok
    std::vector<std::string> selected;   // full names of the unit's tests that the filter keeps
};

// The tests of `unit` among the registered ones that `filter` keeps. Fails when no table is
// registered, the unit is not in it, or some test's file belongs to no unit of the table (a test
// the discovery of every unit would miss).
UnitSelection selectUnitTests(const ::testing::UnitTest& tests, const std::string& unit, const std::string& filter);

// Takes --vn_test_unit=NAME out of argv; returns NAME, or an empty string.
std::string takeUnitArgument(int& argc, char** argv);

}  // namespace vn::test
