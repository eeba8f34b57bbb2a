/*
 * Finds which test program owns each GoogleTest test by its source file, and picks the tests one
 * named program would run. The table passed to registerTestUnits sits in one process-wide slot, so
 * it must be registered before selectUnitTests reads it. Selection looks up the unit, gives every
 * test an owner by path, then applies the filter to the owned ones. takeUnitArgument needs no
 * table.
 */
#include "test_units.h"

#include <cstring>

namespace vn::test {
namespace {

struct Registry {
    // Borrowed, not copied: the arrays must outlive every selection made from them.
    const TestUnitFiles* units = nullptr;
    std::size_t count = 0;
};

// A local static is ready at its first use, so registering before main does not depend on the
// order in which files are initialised.
Registry& registry() {
    static Registry instance;
    return instance;
}

bool globMatches(const char* pattern, const char* patternEnd, const char* text) {
    // Iterative glob with backtracking to the last star, as GoogleTest matches its filters.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text != '\0') {
        if (pattern != patternEnd && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (pattern != patternEnd && *pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (starPattern != nullptr) {
            // On a mismatch the last star takes one more character and the rest is tried again.
            // For "C*e" against "Case", 'e' fails on 'a' and on 's', then matches the last letter.
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (pattern != patternEnd && *pattern == '*') ++pattern;
    return pattern == patternEnd;
}

bool anyPatternMatches(const std::string& patterns, const std::string& name) {
    std::size_t start = 0;
    // With `<=` the last piece ends at size() and the next start, size() + 1, ends the loop. Empty
    // pieces are skipped, so "::A" tries only "A".
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(':', start);
        if (end == std::string::npos) end = patterns.size();
        if (end > start && globMatches(patterns.data() + start, patterns.data() + end, name.c_str())) return true;
        start = end + 1;
    }
    return false;
}

// The index of the first unit listing `file`, or count when none does.
std::size_t unitOf(const char* file) {
    const Registry& table = registry();
    for (std::size_t i = 0; i < table.count; ++i) {
        for (const char* const* listed = table.units[i].files; *listed != nullptr; ++listed) {
            if (sameSourceFile(file, *listed)) return i;
        }
    }
    return table.count;
}

}  // namespace

bool registerTestUnits(const TestUnitFiles* units, std::size_t count) {
    registry().units = units;
    registry().count = count;
    return true;
}

bool sameSourceFile(const char* path, const char* listed) {
    if (path == nullptr || listed == nullptr) return false;
    const std::size_t pathLength = std::strlen(path);
    const std::size_t listedLength = std::strlen(listed);
    if (listedLength == 0 || listedLength > pathLength) return false;
    // The length check above keeps this subtraction from wrapping.
    const char* tail = path + (pathLength - listedLength);
    if (std::strcmp(tail, listed) != 0) return false;
    // The equality test comes first, so tail[-1] is read only when a character precedes the tail.
    return tail == path || tail[-1] == '/';
}

bool filterMatches(const std::string& fullName, const std::string& filter) {
    // Only the first dash splits; later ones belong to the negative part.
    const std::size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (!positive.empty() && !anyPatternMatches(positive, fullName)) return false;
    return negative.empty() || !anyPatternMatches(negative, fullName);
}

UnitSelection selectUnitTests(const ::testing::UnitTest& tests, const std::string& unit, const std::string& filter) {
    UnitSelection result;
    const Registry& table = registry();
    std::size_t wanted = table.count;
    for (std::size_t i = 0; i < table.count; ++i) {
        if (unit == table.units[i].unit) wanted = i;
    }
    // The count stands for "not found", which also covers an empty table, where both are 0.
    if (wanted == table.count) {
        result.ok = false;
        result.error = table.count == 0 ? "this program holds no table of test programs, so it cannot run " + unit
                                        : "no test program " + unit + " is built into this program";
        return result;
    }
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string fullName = std::string(suite.name()) + "." + test.name();
            const std::size_t owner = unitOf(test.file());
            if (owner == table.count) {
                // Tested before unit and filter, so an unowned test fails any selection; the walk
                // goes on to name them all.
                result.ok = false;
                result.error += fullName + " (" + test.file() + ") is in no test program's source list\n";
                continue;
            }
            if (owner == wanted && filterMatches(fullName, filter)) result.selected.push_back(fullName);
        }
    }
    return result;
}

std::string takeUnitArgument(int& argc, char** argv) {
    static const char kPrefix[] = "--vn_test_unit=";
    std::string unit;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kPrefix, sizeof kPrefix - 1) == 0) {
            unit = argv[i] + sizeof kPrefix - 1;
        } else {
            argv[kept++] = argv[i];
        }
    }
    // Nothing was removed when kept equals argc, and the old terminator still stands.
    if (kept < argc) argv[kept] = nullptr;
    argc = kept;
    return unit;
}

}  // namespace vn::test
