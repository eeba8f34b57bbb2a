// The browser sign-in's way back, as the desktop takes it: the browser hands the link
// "x-vn-tarvel-auth://oauth?..." to xdg-open, which finds the app through its desktop entry's
// scheme handler and starts it with the link; that second start hands the link to the app that
// runs and ends. The running app checks the link's sign-in state before it uses the code.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

constexpr auto kDesktopId = u"com.pexa.Vornic";

class DemoBrowserSignInReturnE2eTest : public vn::test::DemoAppTest {
 protected:
  // The installed desktop entry, made from the same template with the program in place of the
  // installed launcher, in the test's own data folder; the desktop's database made over it.
  void installDesktopEntry() {
    QFile in(QString::fromUtf8(VN_SOURCE_DIR) + u"/app/desktop/"_s + QString::fromUtf16(kDesktopId) +
             u".desktop.in"_s);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << in.fileName().toStdString();
    const QString program = QString::fromUtf8(VN_APP_PATH);
    QString entry = QString::fromUtf8(in.readAll());
    entry.replace(u"@VN_DESKTOP_EXEC@"_s, program.contains(u' ') ? u'"' + program + u'"' : program);
    entry.replace(u"@VN_DESKTOP_TRYEXEC@"_s, program);
    ASSERT_TRUE(QDir().mkpath(applications()));
    QFile out(applications() + u'/' + QString::fromUtf16(kDesktopId) + u".desktop"_s);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(entry.toUtf8());
    out.close();

    const ScriptRun made = run(u"update-desktop-database"_s, {applications()});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    QFile cache(applications() + u"/mimeinfo.cache"_s);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cache.readAll().contains("x-scheme-handler/x-vn-tarvel-auth=com.pexa.Vornic.desktop"));
  }
  QString shellHelperCalls() const {
    QFile calls(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    return calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll().right(3000)) : u"(none)"_s;
  }
  QTemporaryDir shortState{QDir::tempPath() + u"/vn-XXXXXX"_s};

  QString applications() const { return environment.value(u"XDG_DATA_HOME"_s) + u"/applications"_s; }

  // Run with the app's display and folders, as the user's browser runs it, but with no desktop
  // session named (xdg-open's own lookup, not a desktop's), none of this machine's installed
  // entries, and no browser to fall back on.
  ScriptRun run(const QString& program, const QStringList& arguments) const {
    QProcessEnvironment env = withDisplay;
    for (const QString& name : {u"XDG_CURRENT_DESKTOP"_s, u"XDG_SESSION_DESKTOP"_s, u"DESKTOP_SESSION"_s,
                                u"KDE_FULL_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s}) {
      env.remove(name);
    }
    env.insert(u"XDG_DATA_DIRS"_s, filePath(u"no-system-data"_s));
    env.insert(u"BROWSER"_s, u"false"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(90000)) {
      process.kill();
      process.waitForFinished(5000);
      return {-1, QString::fromUtf8(process.readAllStandardOutput()), u"timed out"_s};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
};

TEST_F(DemoBrowserSignInReturnE2eTest, XdgOpenHandsTheLinkToTheRunningApp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The running app takes hand-overs on a socket in its runtime folder, and a socket's path is
  // short: the stack's folders go in a short folder of their own, as a user's runtime folder is.
  ASSERT_TRUE(shortState.isValid());
  environment.insert(u"VN_DEMO_STACK_DIR"_s, shortState.path());
  ASSERT_FALSE(startStack().isEmpty());
  ASSERT_TRUE(QDir().mkpath(filePath(u"no-system-data"_s)));
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_TRUE(waitUntil([&] { return mainWindow().first != 0; }, 90000)) << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(installDesktopEntry());

  const ScriptRun handler = run(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"x-scheme-handler/x-vn-tarvel-auth"_s});
  EXPECT_EQ(handler.out.trimmed(), QString::fromUtf16(kDesktopId) + u".desktop"_s) << handler.err.toStdString();

  // A code of a sign-in this app never started: it reaches the running app, which refuses it.
  const char* refused =
      "[api_manager] [handleWebLoginCallback] refused a sign-in code: its state matches no sign-in started here";
  ASSERT_FALSE(consoleHas(refused));
  const ScriptRun opened =
      run(u"xdg-open"_s, {u"x-vn-tarvel-auth://oauth?code=planted-code&auth_server=demo&state=planted-state"_s});
  // xdg-open waits for the second start, which ends once it has handed the link over.
  EXPECT_EQ(opened.code, 0) << opened.out.toStdString() << opened.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return consoleHas(refused); }, 30000))
      << "the link did not reach the running app; its console:\n"
      << consoleTail().toStdString() << "\nthe shell helper's calls:\n" << shellHelperCalls().toStdString()
      << "\nthe second start's console:\n" << opened.out.toStdString() << opened.err.toStdString();
  // The running app comes to the front for the sign-in.
  EXPECT_TRUE(shellHelperCalls().contains(u"\"method\":\"showAlreadyWindows\""_s)) << shellHelperCalls().toStdString();
  EXPECT_EQ(app.state(), QProcess::Running) << "the running app ended";
  EXPECT_FALSE(consoleHas("planted-code")) << "the sign-in code was logged";
}

}  // namespace
