// The program's command line as a user meets it in a terminal: the usage and the version answer
// at once without a display, a mistyped option is refused, and a start without any display says
// why; none of them starts a window, a store, a service link or a log.

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Outcome {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QString out;
  QString err;
};

struct Case {
  const char* name;
  QStringList arguments;
  // The toolkit's platform for the start, "" for none set.
  QString platform;
  int exitCode;
  QStringList inOut;
  QStringList inErr;
};

}  // namespace

class CommandLineE2eTest : public vn::test::TempDirTest {
 protected:
  Outcome run(const QStringList& arguments, const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VN_VERBOSE"_s}) {
      environment.remove(name);
    }
    if (!platform.isEmpty()) environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    // Every place the program could make a file of its own lies in the test's folder.
    for (const auto& [name, folder] : {std::pair{u"HOME"_s, u"home"_s}, {u"XDG_DATA_HOME"_s, u"data"_s},
                                       {u"XDG_CONFIG_HOME"_s, u"config"_s}, {u"XDG_CACHE_HOME"_s, u"cache"_s},
                                       {u"XDG_STATE_HOME"_s, u"state"_s}, {u"XDG_RUNTIME_DIR"_s, u"xdg-run"_s},
                                       {u"VN_RUNTIME_DIR"_s, u"run"_s}, {u"VN_PROGRAMDATA_DIR"_s, u"programdata"_s},
                                       {u"TMPDIR"_s, u"tmp"_s}}) {
      environment.insert(name, filePath(folder));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_APP_PATH), arguments);
    Outcome result;
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  QStringList madeFiles() const {
    QStringList made;
    QDirIterator it(dirPath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) made << it.next().mid(dirPath().size());
    return made;
  }
};

TEST_F(CommandLineE2eTest, AnswersBeforeAnythingStartsAndWithoutADisplay) {
  const QStringList usage{u"multi_window"_s, u"--mod=remote_plugin"_s, u"--pending"_s, u"--version"_s,
                          u"--verbose"_s, u"x-vn-tarvel-auth://oauth"_s};
  const Case cases[] = {
      {"help", {u"--help"_s}, {}, 0, usage, {}},
      {"short help", {u"-h"_s}, {}, 0, usage, {}},
      {"help among the toolkit's own options", {u"-style"_s, u"fusion"_s, u"--help"_s}, {}, 0, usage, {}},
      {"version", {u"--version"_s}, {}, 0, {u"Vornic "_s}, {}},
      {"placeholders", {u"--pending"_s}, {}, 0, {}, {}},
      {"unknown option", {u"--bogus"_s}, {}, 2, {}, {u"Unknown option 'bogus'."_s, u"--help"_s}},
      {"unknown option beside a known one", {u"--cmd=autorun"_s, u"-x"_s}, {}, 2, {}, {u"Unknown option 'x'."_s}},
      {"option without its value", {u"--mod"_s}, {}, 2, {}, {u"Missing value after '--mod'."_s}},
      {"no display", {}, {}, 1, {}, {u"cannot open a window: no display"_s}},
      {"no display for a sign-in link", {u"x-vn-tarvel-auth://oauth?code=1"_s}, {}, 1, {}, {u"no display"_s}},
      // The helper takes any "--key=value" of its start as login data, so none is refused.
      {"no display for the helper", {u"--mod=remote_plugin"_s, u"--fastcode=1"_s, u"--newkey=2"_s}, {}, 1, {},
       {u"no display"_s}},
      {"the X platform without a display", {}, u"xcb"_s, 1, {}, {u"DISPLAY is not set"_s}},
      {"a list of platforms none of which can start", {}, u"wayland;xcb"_s, 1, {},
       {u"WAYLAND_DISPLAY is not set, DISPLAY is not set"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome result = run(c.arguments, c.platform);
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    for (const QString& text : c.inOut) EXPECT_TRUE(result.out.contains(text)) << result.out.toStdString();
    for (const QString& text : c.inErr) EXPECT_TRUE(result.err.contains(text)) << result.err.toStdString();
    if (c.exitCode == 0) {
      EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    } else {
      EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
  }
  // Nothing started: not a folder, store, log or socket anywhere the program keeps files.
  EXPECT_EQ(madeFiles(), QStringList()) << madeFiles().join(u' ').toStdString();
}

TEST_F(CommandLineE2eTest, TheVersionIsTheProductsNameAndVersionAlone) {
  const Outcome result = run({u"--version"_s}, {});
  ASSERT_EQ(result.exitCode, 0);
  static const QRegularExpression line(u"^Vornic \\d+\\.\\d+\\.\\d+\\n$"_s);
  EXPECT_TRUE(line.match(result.out).hasMatch()) << result.out.toStdString();
}
