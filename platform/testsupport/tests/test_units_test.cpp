/*
 * Checks the filter, path and argument rules by direct calls, then unit selection against the
 * tests registered in the running program, and last the listing, exit codes and output of probe
 * programs started as child processes. The RegisteredTable tests swap the process-wide table for
 * one built from local arrays, so each clears it afterwards. Several expectations count or name
 * the tests of this file and of the sibling program, so adding, renaming or reordering tests there
 * means changing them too.
 */
#include "test_units.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::filterMatches;
using vn::test::sameSourceFile;

TEST(TestUnits, FilterFollowsGoogleTestsRule) {
    struct Case {
        const char* name;
        const char* filter;
        bool kept;
    };
    // The less plain rows: "Suite.Cas" runs out while the name still has an 'e' and there is no
    // star to go back to, so it fails. "Suite.*-*Case" passes its positive part and is then
    // dropped by the negative one. "-" splits into two empty parts, so neither check applies and
    // the test is kept.
    const Case cases[] = {
        {"Suite.Case", "*", true},
        {"Suite.Case", "", true},
        {"Suite.Case", "Suite.Case", true},
        {"Suite.Case", "Suite.Cas", false},
        {"Suite.Case", "Suite.*", true},
        {"Suite.Case", "Other.*:Suite.*", true},
        {"Suite.Case", "Other.*", false},
        {"Suite.Case", "-Suite.Case", false},
        {"Suite.Case", "*-Other.*", true},
        {"Suite.Case", "Suite.*-*Case", false},
        {"Suite.Case", "S?ite.C*e", true},
        {"Suite.Case", "S?ite.C*x", false},
        {"Prefix/Suite.Case/3", "Prefix/*.Case/*", true},
        {"Suite.Case", "::Suite.Case:", true},
        {"Suite.Case", "-", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filterMatches(c.name, c.filter), c.kept) << c.name << " with " << c.filter;
    }
}

TEST(TestUnits, SourceFileMatchesWholePathPartsOnly) {
    EXPECT_TRUE(sameSourceFile("/work/tree/app/a/b_test.cpp", "app/a/b_test.cpp"));
    EXPECT_TRUE(sameSourceFile("../../app/a/b_test.cpp", "app/a/b_test.cpp"));
    EXPECT_TRUE(sameSourceFile("app/a/b_test.cpp", "app/a/b_test.cpp"));
    EXPECT_TRUE(sameSourceFile("/gen/x_test.cpp", "/gen/x_test.cpp"));
    // The text ends alike, but the character before the match is 'x', not '/'.
    EXPECT_FALSE(sameSourceFile("/work/tree/app/a/xb_test.cpp", "b_test.cpp"));
    EXPECT_FALSE(sameSourceFile("/work/tree/app/a/b_test.cpp", "app/a/b_test.h"));
    // The listed path is longer than the recorded one, so it cannot be its ending.
    EXPECT_FALSE(sameSourceFile("b_test.cpp", "app/a/b_test.cpp"));
    EXPECT_FALSE(sameSourceFile(nullptr, "b_test.cpp"));
    EXPECT_FALSE(sameSourceFile("b_test.cpp", ""));
}

TEST(TestUnits, UnitArgumentIsTakenOutOfTheArguments) {
    // The strings own writable characters, as argv needs char*, and must outlive the vectors that
    // point into them.
    std::string program = "prog", unit = "--vn_test_unit=sections_x_tests", filter = "--gtest_filter=A.*";
    std::vector<char*> argv = {program.data(), unit.data(), filter.data(), nullptr};
    int argc = 3;
    EXPECT_EQ(vn::test::takeUnitArgument(argc, argv.data()), "sections_x_tests");
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "--gtest_filter=A.*");
    // The shortened argv still ends with a null pointer at argv[argc], as code that walks it may
    // expect.
    EXPECT_EQ(argv[2], nullptr);

    std::vector<char*> plain = {program.data(), filter.data(), nullptr};
    argc = 2;
    EXPECT_EQ(vn::test::takeUnitArgument(argc, plain.data()), "");
    EXPECT_EQ(argc, 2);
}

// The table of the program that runs this test, put back when the test ends.
class RegisteredTable : public ::testing::Test {
protected:
    // The registry still points at the arrays of the test body, which are gone by now. Clearing it
    // here, which also happens after a failed ASSERT, keeps a later selection from reading them.
    void TearDown() override { vn::test::registerTestUnits(nullptr, 0); }
};

TEST_F(RegisteredTable, SelectsTheTestsOfTheUnitsFilesThroughTheFilter) {
    const char* const mine[] = {"platform/testsupport/tests/test_units_test.cpp", nullptr};
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    // The other programs' files are here too when the build joins this folder's programs into one:
    // they go to "other", whichever they are.
    std::vector<std::string> otherFiles = {"platform/testsupport/tests/elsewhere_test.cpp"};
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = tests.GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const std::string file = suite->GetTestInfo(j)->file();
            // The comparison is by exact text, while selection matches path endings. If the
            // compiler recorded an absolute path for this file, it differs from mine[0] and is
            // added to the other files as well.
            if (file != mine[0] && std::find(otherFiles.begin(), otherFiles.end(), file) == otherFiles.end()) {
                otherFiles.push_back(file);
            }
        }
    }
    std::vector<const char*> other;
    // These pointers stay valid only while otherFiles is left unchanged, so it is filled
    // completely first.
    for (const std::string& file : otherFiles) other.push_back(file.c_str());
    other.push_back(nullptr);
    // "mine" must come first: unitOf returns the first unit that lists a file, so this file's
    // tests go to index 0 even if its path also stands under "other".
    const vn::test::TestUnitFiles table[] = {{"mine", mine}, {"other", other.data()}};
    vn::test::registerTestUnits(table, 2);

    const vn::test::UnitSelection all = vn::test::selectUnitTests(tests, "mine", "*");
    ASSERT_TRUE(all.ok) << all.error;
    // Four TestUnits tests, two of RegisteredTable and one of TestMain; a test added to this file
    // changes the number.
    EXPECT_EQ(all.selected.size(), 7u);

    const vn::test::UnitSelection some = vn::test::selectUnitTests(tests, "mine", "TestUnits.*-*Filter*");
    ASSERT_TRUE(some.ok);
    // "TestUnits.*" keeps four tests and "*Filter*" takes FilterFollowsGoogleTestsRule away again.
    // The comparison minds the order, which is that of the walk over suites and their tests.
    EXPECT_EQ(some.selected, (std::vector<std::string>{"TestUnits.SourceFileMatchesWholePathPartsOnly",
                                                       "TestUnits.UnitArgumentIsTakenOutOfTheArguments",
                                                       "TestUnits.SiblingProgramListsOnlyItsOwnTests"}));

    // None of this file's tests: only the other programs', where they are built into one.
    const vn::test::UnitSelection others = vn::test::selectUnitTests(tests, "other", "*");
    ASSERT_TRUE(others.ok);
    for (const std::string& name : others.selected) {
        // rfind with position 0 gives 0 only when the name begins with the prefix. Without other
        // programs' tests the loop has nothing to check.
        EXPECT_NE(name.rfind("TestUnits.", 0), 0u) << name;
        EXPECT_NE(name.rfind("RegisteredTable.", 0), 0u) << name;
    }
}

TEST_F(RegisteredTable, FailsOnAnUnknownUnitATestOfNoUnitAndNoTable) {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    vn::test::registerTestUnits(nullptr, 0);
    EXPECT_FALSE(vn::test::selectUnitTests(tests, "mine", "*").ok);

    const char* const other[] = {"platform/testsupport/tests/elsewhere_test.cpp", nullptr};
    const vn::test::TestUnitFiles table[] = {{"other", other}};
    vn::test::registerTestUnits(table, 1);
    // The lookup of the unit fails before any test is examined, so the error is about the name
    // "mine" and not about files.
    const vn::test::UnitSelection unknown = vn::test::selectUnitTests(tests, "mine", "*");
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.error.find("mine"), std::string::npos);

    // Every test here is in a file no unit lists: each is named, so none goes missing unseen.
    const vn::test::UnitSelection orphans = vn::test::selectUnitTests(tests, "other", "*");
    // The unit itself is found this time; the failure comes from the walk, where each test's owner
    // equals the table's count.
    EXPECT_FALSE(orphans.ok);
    EXPECT_NE(orphans.error.find("TestUnits.FilterFollowsGoogleTestsRule"), std::string::npos);
    EXPECT_NE(orphans.error.find("test_units_test.cpp"), std::string::npos);
}

// Run by path, as ctest and the screen tests run a program, a program lists its own tests and no
// other program's, whether it is built on its own or into its folder's shared program.
TEST(TestUnits, SiblingProgramListsOnlyItsOwnTests) {
    QProcess program;
    program.start(QString::fromUtf8(VN_UNITS_SIBLING_PROGRAM), {QStringLiteral("--gtest_list_tests")});
    // waitForFinished gives false on a time-out and also when the program could not be started, so
    // a wrong path stops the test here.
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString listing = QString::fromUtf8(program.readAllStandardOutput());
    // The whole output must be equal, so a foreign test or any extra line on standard output fails
    // it.
    EXPECT_EQ(listing, QStringLiteral("TestUnitsSibling.\n  RunsInItsOwnProgram\n  IsListedWithItsSuite\n"));

    QProcess filtered;
    // "*Suite" fits only IsListedWithItsSuite. "TestUnits.*" needs a dot right after TestUnits, so
    // it fits nothing in the sibling, but would fit this file's tests if a shared program let them
    // through. Hence exactly one test runs.
    filtered.start(QString::fromUtf8(VN_UNITS_SIBLING_PROGRAM),
                   {QStringLiteral("--gtest_filter=*Suite:TestUnits.*"), QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(filtered.waitForFinished(30000));
    EXPECT_EQ(filtered.exitCode(), 0);
    const QString run = QString::fromUtf8(filtered.readAllStandardOutput());
    EXPECT_TRUE(run.contains(QStringLiteral("1 test from 1 test suite ran"))) << run.toStdString();
}

struct SkipProbeCase {
    const char* filter;
    int exitCode;
    bool skippedLine;  // "[  SKIPPED ]", which ctest takes for a skipped test whatever the exit code
    bool failedLine;
};

// A test that skips itself is skipped; the tests of a suite whose set-up failed fail, and print no
// line that ctest would count as a skip.
TEST(TestMain, ATestOfAFailedSuiteSetUpFailsAndOnlyASkippedTestIsSkipped) {
    // The last row adds a passing test to the failed suite: the pass must not hide the failure, so
    // the exit code stays 1.
    const SkipProbeCase cases[] = {
        {"SkipProbe.SkipsItself", 0, true, false},
        {"SkipProbe.Passes", 0, false, false},
        {"SkipProbeFailedSetUp.NeverRuns", 1, false, true},
        {"SkipProbeFailedSetUp.*:SkipProbe.Passes", 1, false, true},
    };
    // The exit code belongs to a whole run, so each filter gets a process of its own.
    for (const SkipProbeCase& probe : cases) {
        QProcess program;
        program.start(QString::fromUtf8(VN_SKIP_PROBE_PROGRAM),
                      {QStringLiteral("--gtest_filter=") + QString::fromLatin1(probe.filter)});
        ASSERT_TRUE(program.waitForFinished(30000)) << probe.filter;
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_EQ(program.exitCode(), probe.exitCode) << probe.filter << "\n" << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("[  SKIPPED ]")), probe.skippedLine)
            << probe.filter << "\n" << output.toStdString();
        // The line must name the test itself; a failure reported for the suite alone would not
        // satisfy it.
        EXPECT_EQ(output.contains(QStringLiteral("[  FAILED  ] SkipProbeFailedSetUp.NeverRuns")), probe.failedLine)
            << probe.filter << "\n" << output.toStdString();
    }
    // One more run checks that the output also gives the reason the test did not run.
    QProcess failed;
    failed.start(QString::fromUtf8(VN_SKIP_PROBE_PROGRAM), {QStringLiteral("--gtest_filter=SkipProbeFailedSetUp.*")});
    ASSERT_TRUE(failed.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(failed.readAllStandardOutput())
                    .contains(QStringLiteral("not run: the set-up of SkipProbeFailedSetUp failed")));
}

}  // namespace
