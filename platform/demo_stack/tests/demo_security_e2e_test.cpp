// The settings window's security page on the demo stack as a user meets it, signed in.
// Sensitive processes: ticking "Set sensitive process" and adding a program through the Add link's
// file picker is what the service's file then holds; once this PC is controlled by code and that
// program (a real one, started on the stack's display) runs, the service's watch reports it, the
// main window opens the notice window and uploads the report to the back end; the notice's
// "interrupt" reaches the main window through the window hub and stops the control.
// The IP filter: ticking it, choosing the blacklist and adding an address through the input and
// Add is what the service then enforces for visitors. Texts are looked up by what they say, in
// either language.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoSecurityE2eTest : public vn::test::DemoAppTest {
 protected:
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
    DemoAppTest::TearDown();
  }

  static std::optional<ShownText> findEither(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  }
  // The shown text saying exactly either form (a rich text by what it reads), the first of them.
  static std::optional<ShownText> findExactly(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    static const QRegularExpression tag(u"<[^>]*>"_s);
    for (const ShownText& shown : texts) {
      const QString read = QString(shown.text).remove(tag).trimmed();
      if (read == zh || read == en) return shown;
    }
    return std::nullopt;
  }
  std::optional<ShownText> waitFor(const QString& zh, const QString& en, int timeoutMs = 30000) const {
    std::optional<ShownText> found;
    waitUntil(
        [&] {
          found = findEither(shownTexts(), zh, en);
          return found.has_value();
        },
        timeoutMs);
    return found;
  }
  // The rail's settings entry: of the texts saying "settings", the one furthest left.
  std::optional<ShownText> railSettings() const {
    std::optional<ShownText> best;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text != u"设置"_s && shown.text != u"Settings"_s) continue;
      if (!best || shown.area.x() < best->area.x()) best = shown;
    }
    return best;
  }
  // Settings from the rail, then the column's security entry.
  void openSecurityPage() {
    std::optional<ShownText> settings;
    ASSERT_TRUE(waitUntil([&] { return (settings = railSettings()).has_value(); }, 60000));
    click(settings->area.center());
    std::optional<ShownText> entry;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts()) {
            if ((shown.text == u"安全"_s || shown.text == u"Security"_s) && shown.area.x() < 400) entry = shown;
          }
          return entry.has_value();
        },
        30000))
        << joined(shownTexts()).toStdString();
    click(entry->area.center());
  }
  // The text scrolled into the page's view with the mouse wheel, as a user scrolls to it.
  std::optional<ShownText> scrolledTo(const QString& zh, const QString& en, int bottomMargin = 80) {
    std::optional<ShownText> shown;
    for (int turn = 0; turn < 40; ++turn) {
      shown.reset();
      waitUntil(
          [&] {
            shown = findExactly(shownTexts(), zh, en);
            return shown.has_value();
          },
          10000);
      if (!shown) return shown;
      const int height = mainWindow().second.height();
      if (shown->area.top() >= 80 && shown->area.bottom() <= height - bottomMargin) return shown;
      const QString id = QString::number(mainWindow().first);
      const int button = shown->area.top() < 80 ? 4 : 5;
      xdotool({u"mousemove"_s, u"--window"_s, id, u"800"_s, QString::number(height / 2), u"click"_s, u"--repeat"_s,
               u"2"_s, QString::number(button)});
      const int before = shown->area.top();
      waitUntil(
          [&] {
            const std::optional<ShownText> now = findExactly(shownTexts(), zh, en);
            return !now || now->area.top() != before;
          },
          3000);
    }
    return shown;
  }
  // The first run of the kit's blue on row `y` right of `fromX` (a link's): links draw their
  // titles themselves, so a user's eye finds them by their colour.
  QRect blueRunOnRow(int y, int fromX, int longestGap = 6) const {
    const QImage picture = mainWindow().second;
    if (picture.isNull() || y < 0 || y >= picture.height()) return {};
    const auto blue = [](QRgb p) {
      return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40;
    };
    int left = -1;
    int right = -1;
    for (int x = std::max(0, fromX); x < picture.width(); ++x) {
      if (!blue(picture.pixel(x, y))) {
        if (left >= 0 && x - right > longestGap) break;
        continue;
      }
      if (left < 0) left = x;
      right = x;
    }
    return left < 0 ? QRect() : QRect(left, y - 6, right - left + 1, 13);
  }
  // A link right of `fromX` on the rows around `y`.
  QRect linkNear(int y, int fromX) const {
    for (int dy = -6; dy <= 6; ++dy) {
      const QRect run = blueRunOnRow(y + dy, fromX);
      if (run.width() >= 6) return run;
    }
    return {};
  }
  // A box of the kit's check-box rows, left of its title.
  void tick(const ShownText& title) const { click(QPoint(title.area.left() - 11, title.area.center().y())); }

  QJsonObject serviceCtl(const QJsonObject& command) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    if (!serviceCtl.waitForFinished(20000) || serviceCtl.exitCode() != 0) return {};
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object();
  }
  QString serviceConfig(const QString& section, const QString& key) const {
    const QJsonObject answer = serviceCtl({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}});
    return answer.isEmpty() ? u"<no answer>"_s : answer.value(u"value"_s).toString();
  }
  static QList<QJsonObject> jsonLines(const QString& path) {
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (!object.isEmpty()) lines << object;
    }
    return lines;
  }
  QString fileText(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QProcess program;
};

class DemoSensitiveProcessE2eTest : public DemoSecurityE2eTest {
 protected:
  // Signed in, a real program added to the list on the security page as a user adds it: the
  // master box ticked, the Add link's picker given the program's path.
  void listProgramOnThePage() {
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    // A real program under a name of this run's own, so no other program of the machine is taken
    // for it (the kernel keeps 15 characters of a name).
    name = u"xeyes-"_s + QString::number(QCoreApplication::applicationPid() % 100000);
    path = filePath(u"programs/"_s + name);
    ASSERT_TRUE(QDir().mkpath(filePath(u"programs"_s)));
    ASSERT_TRUE(QFile::copy(u"/usr/bin/xeyes"_s, path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));

    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    openApp();
    signIn(password);
    if (HasFatalFailure()) return;
    openSecurityPage();
    if (HasFatalFailure()) return;

    // The master box, then the Add link of the list it opens.
    const std::optional<ShownText> master = scrolledTo(u"设置敏感进程"_s, u"Set sensitive process"_s);
    ASSERT_TRUE(master.has_value()) << joined(shownTexts()).toStdString();
    vn::test::saveScreen(mainWindow().second, u"DemoSensitiveProcessE2eTest_page"_s);
    tick(*master);
    waitUntil([&] { return serviceConfig(u"Security"_s, u"sensitive_process"_s) == u"1"_s; }, 30000);
    waitFor(u"通过验证码接受远控时"_s, u"When accepting remote control by code"_s, 5000);
    vn::test::saveScreen(mainWindow().second, u"DemoSensitiveProcessE2eTest_ticked"_s);
    EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"sensitive_process"_s) == u"1"_s; }, 30000))
        << serviceConfig(u"Security"_s, u"sensitive_process"_s).toStdString();
    // The list's hint, and right of the list its Add link.
    scrolledTo(u"添加敏感进程"_s, u"Add Sensitive Process"_s, 200);
    std::optional<ShownText> hint;
    QRect add;
    ASSERT_TRUE(waitUntil(
        [&] {
          hint = findExactly(shownTexts(), u"添加敏感进程"_s, u"Add Sensitive Process"_s);
          if (hint) add = linkNear(hint->area.center().y(), hint->area.left() + 300);
          return hint && add.width() >= 6;
        },
        30000))
        << joined(shownTexts()).toStdString();
    // The link shows its whole title ("添加" or "Add"), not one glyph of it: the widest run of blue
    // on its rows is that of two glyphs.
    int addWidth = 0;
    for (int dy = -7; dy <= 7; ++dy) {
      addWidth = std::max(addWidth, blueRunOnRow(add.center().y() + dy, add.left() - 2, 8).width());
    }
    EXPECT_GE(addWidth, 18) << "the Add link is cut";
    click(add.center());

    // The picker: the program's path typed into its name field, as a user types it.
    quint32 picker = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
          QList<quint32> found = display.findWindows(u"Open"_s);
          found << display.findWindows(u"打开"_s);
          picker = found.value(0);
          return picker != 0;
        },
        30000))
        << "no file picker opened; " << consoleTail().toStdString();
    const QString pickerId = QString::number(picker);
    ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, pickerId}), 0);
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"20"_s, path}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
    EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"sensitive_process_list"_s).contains(name); }, 30000))
        << serviceConfig(u"Security"_s, u"sensitive_process_list"_s).toStdString() << "\n" << consoleTail().toStdString();
    EXPECT_TRUE(waitFor(name, name).has_value()) << "the list does not show the program: " << joined(shownTexts()).toStdString();
    vn::test::saveScreen(mainWindow().second, u"DemoSensitiveProcessE2eTest_listed"_s);
  }

  QString name;
  QString path;
};
using DemoAccessLimitE2eTest = DemoSecurityE2eTest;

TEST_F(DemoSensitiveProcessE2eTest, AProgramAddedOnTheSecurityPageThatRunsUnderControlOpensTheNoticeAndIsUploaded) {
  listProgramOnThePage();
  if (HasFatalFailure()) return;


  // This PC controlled by code (the controller's side), then the program started on the display.
  ASSERT_TRUE(serviceCtl({{u"cmd"_s, u"controlled"_s}, {u"on"_s, true}}).value(u"ok"_s).toBool());
  program.setProcessEnvironment(withDisplay);
  program.start(path, {});
  ASSERT_TRUE(program.waitForStarted(10000));

  // The notice window: the main window's registry holds it, and it names the program.
  qint64 notice = 0;
  ASSERT_TRUE(waitUntil([&] { return (notice = sessionWindow(u"sensitiveProcessAlert"_s)) > 0; }, 60000))
      << fileText(runtimeDir() + u"/service.log"_s).right(2000).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_TRUE(waitUntil([&] { return find(shownTexts(notice), name).has_value(); }, 30000))
      << joined(shownTexts(notice)).toStdString();

  // The report on the back end, as seen during control.
  QString body;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& call : jsonLines(runtimeDir() + u"/backend/calls.jsonl"_s)) {
          if (call.value(u"route"_s).toString() == u"sensitive-message"_s) body = call.value(u"rawBody"_s).toString();
        }
        return !body.isEmpty();
      },
      30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(body.contains(u"\"message_type\":\"control_sensitive\""_s)) << body.toStdString();
  EXPECT_TRUE(body.contains(name)) << body.toStdString();

  // The notice's "interrupt", through the hub to the main window, ends the control.
  const ScriptRun interrupt = ctl({u"invoke"_s, u"--from"_s, QString::number(notice), u"0"_s,
                                   u"sensitiveProcessAlertAction"_s, u"{\"action\":\"interrupt\"}"_s});
  EXPECT_EQ(interrupt.code, 0) << interrupt.err.toStdString();
  bool routed = false;
  for (const QJsonObject& line : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
    if (line.value(u"method"_s).toString() == u"sensitiveProcessAlertAction"_s &&
        line.value(u"from"_s).toVariant().toLongLong() == notice) {
      routed = true;
    }
  }
  EXPECT_TRUE(routed) << fileText(runtimeDir() + u"/window-calls.jsonl"_s).right(3000).toStdString();
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& line : jsonLines(runtimeDir() + u"/service.log"_s)) {
          if (line.contains(u"controlled"_s) && !line.value(u"controlled"_s).toBool() &&
              line.value(u"by"_s).toString() == u"send_command"_s) {
            return true;
          }
        }
        return false;
      },
      30000))
      << fileText(runtimeDir() + u"/service.log"_s).right(2000).toStdString();

  program.kill();
  program.waitForFinished(5000);
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoSensitiveProcessE2eTest, RunningDetectionTickedOnThePageUploadsAProgramThatStartsWithoutANotice) {
  listProgramOnThePage();
  if (HasFatalFailure()) return;
  // The running-detection box: signed in and bound, it switches on at once.
  const std::optional<ShownText> running =
      scrolledTo(u"客户端运行时，检测到敏感进程运行即告警"_s, u"When client is running, alert if sensitive process runs"_s);
  ASSERT_TRUE(running.has_value()) << joined(shownTexts()).toStdString();
  tick(*running);
  ASSERT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"process_run"_s) == u"1"_s; }, 30000))
      << serviceConfig(u"Security"_s, u"process_run"_s).toStdString() << "\n" << joined(shownTexts()).toStdString();
  EXPECT_TRUE(serviceConfig(u"Security"_s, u"process_run_list"_s).contains(name))
      << serviceConfig(u"Security"_s, u"process_run_list"_s).toStdString();

  // Not controlled: the program started on the display is uploaded as seen while the client runs.
  program.setProcessEnvironment(withDisplay);
  program.start(path, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString body;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& call : jsonLines(runtimeDir() + u"/backend/calls.jsonl"_s)) {
          if (call.value(u"route"_s).toString() == u"sensitive-message"_s) body = call.value(u"rawBody"_s).toString();
        }
        return !body.isEmpty();
      },
      60000))
      << fileText(runtimeDir() + u"/service.log"_s).right(2000).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_TRUE(body.contains(u"\"message_type\":\"remote_sensitive\""_s)) << body.toStdString();
  EXPECT_TRUE(body.contains(name)) << body.toStdString();
  // No notice window for running detection.
  EXPECT_EQ(sessionWindow(u"sensitiveProcessAlert"_s), 0);

  program.kill();
  program.waitForFinished(5000);
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoAccessLimitE2eTest, TheIpFilterSetOnTheSecurityPageIsWhatTheServiceEnforces) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const auto decides = [&](const QString& ip) {
    return serviceCtl({{u"cmd"_s, u"access_check"_s}, {u"ip"_s, ip}, {u"time"_s, u"12:00"_s}})
        .value(u"answer"_s)
        .toString();
  };
  EXPECT_EQ(decides(u"10.0.0.5"_s), u"allowed"_s);
  openSecurityPage();
  if (HasFatalFailure()) return;

  // The filter's box opens the type and the list.
  std::optional<ShownText> filter = scrolledTo(u"远程访问IP限制"_s, u"Remote access IP filter"_s);
  ASSERT_TRUE(filter.has_value()) << joined(shownTexts()).toStdString();
  tick(*filter);
  waitFor(u"白名单"_s, u"Whitelist"_s, 5000);
  vn::test::saveScreen(mainWindow().second, u"DemoAccessLimitE2eTest_ticked"_s);
  // Below it the two types, the blacklist first; below them the input and its Add link (the kit's
  // radios, field and link draw their texts themselves: they are found where a user sees them).
  const std::optional<ShownText> opened = scrolledTo(u"远程访问IP限制"_s, u"Remote access IP filter"_s, 260);
  ASSERT_TRUE(opened.has_value());
  filter = opened;
  const QPoint blacklist(filter->area.left() + 11, filter->area.center().y() + 31);
  const int inputRow = filter->area.center().y() + 69;
  QRect add;
  ASSERT_TRUE(waitUntil([&] { return (add = linkNear(inputRow, filter->area.left() + 370)).width() >= 6; }, 30000))
      << "no Add link right of the input";
  click(blacklist);
  click(QPoint(filter->area.left() + 100, inputRow));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"10.0.0.5"_s}), 0);
  click(add.center());
  EXPECT_TRUE(waitFor(u"10.0.0.5"_s, u"10.0.0.5"_s).has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoAccessLimitE2eTest_ipFilter"_s);

  // What the service decides now: the listed visitor refused, any other let in.
  EXPECT_TRUE(waitUntil([&] { return decides(u"10.0.0.5"_s) == u"refused"_s; }, 30000))
      << decides(u"10.0.0.5"_s).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_EQ(decides(u"10.0.0.6"_s), u"allowed"_s);

  // The box unticked: the filter no longer applies.
  const std::optional<ShownText> again = scrolledTo(u"远程访问IP限制"_s, u"Remote access IP filter"_s);
  ASSERT_TRUE(again.has_value());
  tick(*again);
  EXPECT_TRUE(waitUntil([&] { return decides(u"10.0.0.5"_s) == u"allowed"_s; }, 30000));

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
