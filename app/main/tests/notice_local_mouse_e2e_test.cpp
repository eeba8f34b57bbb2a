// A real notice engine asks its own mouse helper whether a press on its close mark came from the
// local user, as vn-mousehelper-ctl scripts it: a controller's mouse closes nothing, a failing
// helper counts as local and the notice closes, leaving the bottom-right stack.
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include "app_main_window_manager.h"
#include "await_task.h"
#include "main_engine_e2e_fixture.h"
#include "main_window_host.h"
#include "multi_window_hub.h"
#include "ub_badge_create_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString noticeFileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int runNoticeTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return -1;
  return process.exitCode();
}

}  // namespace

TEST_F(MainEngineE2eTest, TheNoticeCloseMarkActsOnlyForTheLocalMouseAndAFailingHelperCountsAsLocal) {
  const QString runtime = qEnvironmentVariable("VN_RUNTIME_DIR");
  setChildVariable(u"VN_TEST_MODULES"_s, QString::fromUtf8(VN_TEST_PARTS_PATH));
  // Opened as the main window opens it: the creator, then the framework's registry.
  const QCborMap control{{u"peername"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s}, {u"os"_s, u"Windows"_s},
                         {u"time"_s, 1772690829}};
  vn::test::awaitTask(UBBadgeCreateManager::share().createSubWindow(
      u"deviceListControl_3"_s, UBRootType::deviceListControl,
      QCborMap{{u"index"_s, 3}, {u"clientIdx"_s, 0}, {u"controlModel"_s, control}, {u"repeatWindowImpByInner"_s, false}}));
  ASSERT_TRUE(AppMainWindowManager::share().entry(u"deviceListControl_3"_s));
  const qint64 id = AppMainWindowManager::share().entry(u"deviceListControl_3"_s)->windowId.toLongLong();
  ASSERT_GT(id, 0);
  const QString calls = runtime + u"/window-calls.jsonl"_s;
  const QString from = u"\"from\":"_s + QString::number(id) + u',';
  // Placed and rounded by its own view model, after the creator's first frame: it is laid out
  // where it will stay.
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QString& line : noticeFileText(calls).split(u'\n')) {
          if (line.contains(u"\"op:setCornerRadius\""_s) && line.contains(from)) return true;
        }
        return false;
      },
      20000));
  const QCborMap frame =
      vn::test::awaitTask(mainWindowHub()->windowOperation(id, u"frame"_s, QCborMap())).toMap();
  ASSERT_EQ(frame.value(u"width"_s).toDouble(), 400);
  // The close mark: the last 40 pixels of the title bar, inside the notice's 20-pixel padding.
  const int x = int(frame.value(u"x"_s).toDouble()) + 400 - 20 - 20;
  const int y = int(frame.value(u"y"_s).toDouble()) + 24;
  const QString ctl = QString::fromUtf8(VN_MOUSEHELPER_CTL_PATH);
  auto click = [&] {
    runNoticeTool(u"xdotool"_s, {u"mousemove"_s, QString::number(x), QString::number(y), u"click"_s, u"1"_s},
        childEnvironment());
  };
  auto asked = [&] { return noticeFileText(runtime + u"/mouse-helper-calls.jsonl"_s).count(u"\"isLocalMouse\""_s); };
  // Clicks until the notice has asked its helper more than `before` times: the first click after
  // the window was mapped anew (hiding its title bar re-creates it) may come before the window
  // takes input, and then nothing is asked. A click that was taken asks once, and another click
  // would ask again, so the next one waits for as long as a loaded machine may take to ask.
  auto clickUntilAsked = [&](qsizetype before) {
    return waitUntil(
        [&] {
          if (asked() > before) return true;
          click();
          return waitUntil([&] { return asked() > before; }, 3000);
        },
        20000);
  };
  auto deleted = [&] {
    for (const QString& line : noticeFileText(calls).split(u'\n')) {
      if (line.contains(u"\"methodRightBottomDelete\""_s) && line.contains(from)) return true;
    }
    return false;
  };

  ASSERT_EQ(runNoticeTool(ctl, {u"local"_s, u"false"_s}, QProcessEnvironment::systemEnvironment()), 0);
  ASSERT_TRUE(clickUntilAsked(0))
      << "the notice did not ask its mouse helper; its engine said: "
      << noticeFileText(runtime + u"/window-"_s + QString::number(id) + u".stderr"_s).right(3000).toStdString();
  // The answer has come back by the time the window answers again: a controller's click left the
  // notice open.
  EXPECT_TRUE(vn::test::awaitTask(mainWindowHub()->windowOperation(id, u"frame"_s, QCborMap())).isMap());
  EXPECT_FALSE(deleted());

  ASSERT_EQ(runNoticeTool(ctl, {u"local"_s, u"error"_s}, QProcessEnvironment::systemEnvironment()), 0);
  const qsizetype remoteAnswers = asked();
  ASSERT_TRUE(clickUntilAsked(remoteAnswers));
  EXPECT_TRUE(waitUntil(deleted, 10000)) << noticeFileText(calls).toStdString();
  EXPECT_TRUE(waitUntil([&] { return !mainWindowHub()->openWindowIds().contains(id); }, 10000));
  EXPECT_EQ(asked(), remoteAnswers + 1);  // one failed answer, and the notice closed on it
}
