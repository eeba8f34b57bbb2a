#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "crash_stacks.h"
#include "secret_scan.h"
#include "test_fork_server.h"
#include "test_units.h"

namespace {

// GoogleTest skips the tests of a suite whose SetUpTestSuite failed and prints "[  SKIPPED ]" for
// each; ctest, which counts every output with that line as skipped whatever the exit code, then
// reported the failed set-up as a skipped test. Each such test fails instead, naming the set-up.
class FailedSuiteSetUpReporter : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (suite != nullptr && suite->ad_hoc_test_result().Failed()) {
      ADD_FAILURE() << "not run: the set-up of " << test.test_suite_name() << " failed";
    }
  }
};

// ctest takes a parameterised case's name from this list, with the printed parameter appended
// when it stands in for an index ("Suite.Case/0  # GetParam() = x" becomes "Suite.Case/x"), and
// with the whole comment appended when the case has a name of its own. A parameter with no
// printer prints as its raw bytes, pointers included, so such names changed from build to build
// and a rerun of the failed tests found none of them. The list here is GoogleTest's, but the
// parameter is shown only where it replaces an index and prints as text.
bool endsInIndex(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash[1] == '\0') return false;
  for (const char* c = slash + 1; *c != '\0'; ++c) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

bool printsAsText(const std::string& value) {
  return value.find("-byte object <") == std::string::npos && value.find("\\x") == std::string::npos;
}

std::string oneLine(const char* text) {
  // As GoogleTest shows a parameter in its list: one line, at most 250 characters.
  std::string line;
  for (const char* c = text; *c != '\0' && line.size() < 250; ++c) {
    if (*c == '\n') {
      line += "\\n";
    } else {
      line += *c;
    }
  }
  if (std::strlen(text) > 250) line += "...";
  return line;
}

bool listingOnly(int argc, char** argv) {
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--gtest_list_tests") list = true;
    // A filtered or file-written list stays GoogleTest's own.
    if (arg.rfind("--gtest_filter", 0) == 0 || arg.rfind("--gtest_output", 0) == 0) return false;
  }
  return list && std::getenv("GTEST_FILTER") == nullptr && std::getenv("GTEST_OUTPUT") == nullptr;
}

// `only`, when given, holds the full names of the tests to list; a suite with none of them is left out.
void listTests(const std::unordered_set<std::string>* only) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    const auto listed = [&](const ::testing::TestInfo& test) {
      return only == nullptr || only->count(std::string(suite.name()) + "." + test.name()) > 0;
    };
    bool any = false;
    for (int j = 0; j < suite.total_test_count() && !any; ++j) any = listed(*suite.GetTestInfo(j));
    if (!any) continue;
    std::printf("%s.", suite.name());
    if (suite.type_param() != nullptr) std::printf("  # TypeParam = %s", oneLine(suite.type_param()).c_str());
    std::printf("\n");
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(j);
      if (!listed(test)) continue;
      std::printf("  %s", test.name());
      if (test.value_param() != nullptr && endsInIndex(test.name())) {
        const std::string value = oneLine(test.value_param());
        if (printsAsText(value)) std::printf("  # GetParam() = %s", value.c_str());
      }
      std::printf("\n");
    }
  }
  std::fflush(stdout);
}

}  // namespace

// Every test process gets its own runtime folder, so test binaries that open sockets or lock files
// there can run in parallel without meeting each other.
int main(int argc, char** argv) {
  // A resident copy of the program returns here only in a test's own fresh process.
  vn::test::serveForksIfAsked(argc, argv);
  // Here, not in the resident copy: in each test's own process, forked or started.
  vn::test::printStacksOnCrash(argc, argv);
  // A test ends with the run that started it (ctest killed, a signal to the run), and whatever
  // demo stack it started ends with the test: the stack watches the process this names.
  if (int signal = 0; ::prctl(PR_GET_PDEATHSIG, &signal) == 0 && signal == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  }
  qputenv("VN_DEMO_STACK_OWNER", QByteArray::number(qint64(::getpid())));
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir runtimeDir(QDir::tempPath() + QStringLiteral("/vn-test-runtime-XXXXXX"));
  if (!runtimeDir.isValid()) {
    return EXIT_FAILURE;
  }
  QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
  qputenv("VN_RUNTIME_DIR", runtimeDir.path().toUtf8());
  // Tests read the app's console for its info and debug lines, which it prints only when asked.
  if (!qEnvironmentVariableIsSet("VN_VERBOSE")) qputenv("VN_VERBOSE", "1");
  // Every stand-in this process starts or loads reports a call-log line that holds a test secret
  // in clear to this file (their log folders may be gone by the end).
  const QString leaks = runtimeDir.filePath(QStringLiteral("secret-leaks.txt"));
  qputenv("VN_TEST_SECRETS_FILE", VN_TEST_SECRETS_FILE);
  qputenv("VN_TEST_SECRET_LEAKS", QFile::encodeName(leaks));
  // The stand-ins add each secret they hand out (tokens, codes, credentials) to this file; at the
  // end no file of the runtime folder, where every stand-in and the app's console write, may
  // hold one in clear.
  const QString issued = runtimeDir.filePath(QStringLiteral("issued-secrets.txt"));
  qputenv("VN_TEST_ISSUED_SECRETS", QFile::encodeName(issued));

  // Set by a test program built into its folder's shared program: run only that program's tests.
  const std::string testUnit = vn::test::takeUnitArgument(argc, argv);
  QApplication app(argc, argv);
  // Named as its own program would be: the name picks the default folders of QTemporaryDir and
  // QStandardPaths, and a socket in a folder named after a long shared program's name would pass
  // the length a socket's path may have.
  if (!testUnit.empty()) QCoreApplication::setApplicationName(QString::fromStdString(testUnit));
  const bool listing = listingOnly(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  std::unordered_set<std::string> unitTests;
  if (!testUnit.empty()) {
    const vn::test::UnitSelection selection =
        vn::test::selectUnitTests(*::testing::UnitTest::GetInstance(), testUnit, GTEST_FLAG_GET(filter));
    if (!selection.ok) {
      std::fprintf(stderr, "%s", selection.error.c_str());
      return EXIT_FAILURE;
    }
    std::string filter;
    for (const std::string& name : selection.selected) {
      unitTests.insert(name);
      filter += (filter.empty() ? "" : ":") + name;
    }
    // A filter that keeps nothing: no test has an empty name.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
  }
  if (listing) {
    listTests(testUnit.empty() ? nullptr : &unitTests);
    return EXIT_SUCCESS;
  }
  // After the default printer, which handles the failure it reports.
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailedSuiteSetUpReporter);
  const int result = RUN_ALL_TESTS();
  QFile found(leaks);
  if (found.open(QIODevice::ReadOnly) && found.size() > 0) {
    std::fprintf(stderr, "Test secrets in clear in stand-in call logs:\n%s", found.readAll().constData());
    return EXIT_FAILURE;
  }
  QFile issuedList(issued);
  if (issuedList.open(QIODevice::ReadOnly)) {
    const QList<vn::test::IssuedSecret> secrets = vn::test::parseSecretLines(issuedList.readAll());
    issuedList.close();
    issuedList.remove();
    const QStringList findings = vn::test::findSecretsInFiles({runtimeDir.path()}, secrets);
    if (!findings.isEmpty()) {
      std::fprintf(stderr, "Secrets the stand-ins handed out, in clear in what the run wrote:\n%s\n",
                   findings.join(u'\n').toUtf8().constData());
      return EXIT_FAILURE;
    }
  }
  return result;
}
