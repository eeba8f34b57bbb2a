// The settings window's security page on the demo stack as a user meets it, signed in.
// Sensitive processes: ticking "Set sensitive process" and adding a program through the Add link's
// file picker is what the service's file then holds; once this PC is controlled by code and that
// program (a real one, started on the stack's display) runs, the service's watch reports it, the
// main window opens the notice window and uploads the report to the back end; the notice's
// "interrupt" reaches the main window through the window hub and stops the control.
// The IP filter: ticking it, choosing the blacklist and adding an address through the input and
// Add is what the service then enforces for visitors. The do-not-disturb periods: a range picked
// in the time picker's pop-up (its columns turned with the wheel, a number tapped in each, then
// Confirm) and added is what the service then enforces by the time of day. Domain access: ticking
// it opens the web console's page in the app's dialog, what the user saves there is stored and
// shown, and unticking clears it and deletes the share address on the back end. Texts are looked
// up by what they say, in either language.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <QtTest/QTest>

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
  // The text scrolled into the page's view with the mouse wheel, as a user scrolls to it. A page
  // scrolled to its end leaves the text where it is, and the user stops there as well: without
  // that stop a text in the page's last rows cost every remaining turn its whole wait.
  std::optional<ShownText> scrolledTo(const QString& zh, const QString& en, int bottomMargin = 80) {
    std::optional<ShownText> shown;
    int stillTurns = 0;
    for (int turn = 0; turn < 40 && stillTurns < 2; ++turn) {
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
      const bool moved = waitUntil(
          [&] {
            const std::optional<ShownText> now = findExactly(shownTexts(), zh, en);
            return !now || now->area.top() != before;
          },
          3000);
      stillTurns = moved ? 0 : stillTurns + 1;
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
    // The picker in the app's look and language: dark and titled in Chinese beside the dark
    // Chinese window (not Qt's light English dialog). Photographed once it has drawn its list.
    {
      QImage shown;
      waitUntil(
          [&] {
            shown = display.grabWindow(picker);
            return !shown.isNull() && vn::test::countPixels(shown, [](QRgb p) { return p != qRgb(0, 0, 0); }) > 1000;
          },
          10000);
      QThread::msleep(500);
      shown = display.grabWindow(picker);
      vn::test::saveScreen(shown, u"DemoSensitiveProcessE2eTest_picker"_s);
      const QImage window = mainWindow().second;
      ASSERT_FALSE(shown.isNull());
      const bool darkWindow = QColor(vn::test::dominantColor(window)).lightness() < 128;
      EXPECT_EQ(QColor(vn::test::dominantColor(shown)).lightness() < 128, darkWindow)
          << "the picker's look differs from the window's";
      const bool chineseWindow = hint->text.contains(u"添加敏感进程"_s);
      EXPECT_EQ(display.findWindows(u"打开"_s).contains(picker), chineseWindow) << "the picker's title is not in the app's language";
    }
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

class DemoNoDisturbE2eTest : public DemoSecurityE2eTest {
 protected:
  // The time picker's open pop-up as the window shows it: its two bar buttons and its two columns
  // of two-digit rows (hours left of minutes).
  struct Popup {
    ShownText now;
    ShownText confirm;
    QList<ShownText> hours;
    QList<ShownText> minutes;
    // The band of the columns in sight: the box's columns fill it above its 40-px bar.
    int top = 0;
    int bottom = 0;
  };
  std::optional<Popup> popup() const {
    const QList<ShownText> texts = shownTexts();
    const std::optional<ShownText> now = findExactly(texts, u"此刻"_s, u"Now"_s);
    if (!now) return std::nullopt;
    std::optional<ShownText> confirm;
    for (const ShownText& shown : texts) {
      const bool title = shown.text == u"确认"_s || shown.text == u"Confirm"_s;
      if (title && qAbs(shown.area.center().y() - now->area.center().y()) <= 4 && shown.area.left() > now->area.right()) {
        confirm = shown;
      }
    }
    if (!confirm) return std::nullopt;
    static const QRegularExpression twoDigits(u"^\\d\\d$"_s);
    QMap<int, QList<ShownText>> columns;
    for (const ShownText& shown : texts) {
      if (!twoDigits.match(shown.text).hasMatch()) continue;
      if (shown.area.left() < now->area.left() - 64 || shown.area.right() > confirm->area.right() + 64) continue;
      columns[shown.area.left()] << shown;
    }
    Popup found{*now, *confirm, {}, {}, 0, 0};
    for (const QList<ShownText>& column : std::as_const(columns)) {
      if (column.size() == 24) found.hours = column;
      if (column.size() == 60) found.minutes = column;
    }
    if (found.hours.isEmpty() || found.minutes.isEmpty()) return std::nullopt;
    found.bottom = now->area.center().y() - 20;
    found.top = found.bottom - 222;
    return found;
  }
  static std::optional<ShownText> row(const QList<ShownText>& column, int number) {
    const QString text = QString::number(number).rightJustified(2, u'0');
    for (const ShownText& shown : column) {
      if (shown.text == text) return shown;
    }
    return std::nullopt;
  }
  // The number tapped in a column of the open pop-up, the column first turned with the mouse wheel
  // until the number's row is in sight, as a user turns it.
  void tapInColumn(bool hours, int number) {
    const QString id = QString::number(mainWindow().first);
    for (int turn = 0; turn < 40; ++turn) {
      const std::optional<Popup> open = popup();
      ASSERT_TRUE(open.has_value()) << "the pop-up went: " << joined(shownTexts()).toStdString();
      const std::optional<ShownText> shown = row(hours ? open->hours : open->minutes, number);
      ASSERT_TRUE(shown.has_value());
      if (shown->area.top() >= open->top && shown->area.bottom() <= open->bottom) {
        click(shown->area.center());
        return;
      }
      const int button = shown->area.top() < open->top ? 4 : 5;
      xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(shown->area.center().x()),
               QString::number((open->top + open->bottom) / 2), u"click"_s, QString::number(button)});
      const int before = shown->area.top();
      waitUntil(
          [&] {
            const std::optional<Popup> now = popup();
            const std::optional<ShownText> moved = now ? row(hours ? now->hours : now->minutes, number) : std::nullopt;
            return !moved || moved->area.top() != before;
          },
          3000);
    }
    FAIL() << "the row " << number << " never came into sight";
  }
  // The half of the picker saying `zh`/`en`, tapped; then hour and minute tapped in its pop-up and
  // confirmed. Done once the pop-up has gone.
  void pick(const ShownText& half, int hour, int minute, const QString& name) {
    click(half.area.center());
    std::optional<Popup> open;
    ASSERT_TRUE(waitUntil([&] { return (open = popup()).has_value(); }, 15000))
        << "no time pop-up: " << joined(shownTexts()).toStdString();
    vn::test::saveScreen(mainWindow().second, u"DemoNoDisturbE2eTest_"_s + name);
    tapInColumn(true, hour);
    if (HasFatalFailure()) return;
    tapInColumn(false, minute);
    if (HasFatalFailure()) return;
    open = popup();
    ASSERT_TRUE(open.has_value());
    click(open->confirm.area.center());
    ASSERT_TRUE(waitUntil([&] { return !popup().has_value(); }, 15000)) << "the pop-up stays after Confirm";
  }
};

class DemoDomainAccessE2eTest : public DemoSecurityE2eTest {
 protected:
  // The domain page's reports and the back end's other calls, each as its log entry.
  QList<QJsonObject> backendEntries() const {
    QList<QJsonObject> entries;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/backend/calls.jsonl"_s)) {
      entries << (call.contains(u"route"_s) ? call : call.value(u"entry"_s).toObject());
    }
    return entries;
  }
  // The page's `index`th report of having loaded (0: the first).
  std::optional<QJsonObject> pageLoaded(int index) const {
    int seen = 0;
    for (const QJsonObject& entry : backendEntries()) {
      if (entry.value(u"route"_s).toString() == u"domain_page"_s && entry.value(u"report"_s).toString() == u"loaded"_s &&
          seen++ == index) {
        return entry;
      }
    }
    return std::nullopt;
  }
  // The dialog's title, 20 in from the left of its 522-wide card centred in the window (the
  // section's heading says the same at the page's left); none while no dialog shows.
  std::optional<ShownText> dialogTitle() const {
    const int middle = mainWindow().second.width() / 2;
    for (const ShownText& shown : shownTexts()) {
      const bool says = shown.text == u"域名访问"_s || shown.text == u"Domain Access"_s;
      if (says && qAbs(shown.area.left() - 20 + 261 - middle) < 40) return shown;
    }
    return std::nullopt;
  }
  // The dialog's page, once its form is drawn (the page has checked the token then): the dialog's
  // title.
  std::optional<ShownText> pageShown(const QString& name) {
    std::optional<ShownText> title;
    if (!waitUntil([&] { return (title = dialogTitle()).has_value(); }, 30000)) {
      ADD_FAILURE() << "no dialog: " << joined(shownTexts()).toStdString();
      return std::nullopt;
    }
    // The form shows once the page has checked the token: its Save button's blue is drawn then.
    const QRect card(title->area.left() - 20, title->area.bottom() + 12, 522, 430);
    QImage page;
    const bool drawn = waitUntil(
        [&] {
          page = mainWindow().second;
          return vn::test::countPixels(
                     page,
                     [](QRgb p) {
                       return qAbs(qRed(p) - 0x37) < 20 && qAbs(qGreen(p) - 0x73) < 20 && qAbs(qBlue(p) - 0xF5) < 20;
                     },
                     card) > 600;
        },
        30000);
    if (!drawn) {
      ADD_FAILURE() << "the page's form is not drawn";
      return std::nullopt;
    }
    vn::test::saveScreen(page, u"DemoDomainAccessE2eTest_"_s + name);
    return title;
  }
  // The open dialog's page filled in and saved as a user does: a click on the page's heading, the
  // fields (isopen, isbuy, domain) in their order, then the Save button after them.
  void saveOnThePage(const QStringList& values, const QString& name) {
    const std::optional<ShownText> title = pageShown(name);
    ASSERT_TRUE(title.has_value());
    click(QPoint(title->area.left() + 240, title->area.bottom() + 40));
    for (const QString& value : values) {
      ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
      ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, value}), 0);
    }
    ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
    // The dialog closes with the page's answer.
    EXPECT_TRUE(waitUntil([&] { return !dialogTitle().has_value(); }, 30000))
        << "the dialog stays open; " << consoleTail().toStdString();
  }
  QString callsText() const { return fileText(runtimeDir() + u"/backend/calls.jsonl"_s); }
  // The section's box, by its title ("Disabled" or "Enabled") below the section's heading.
  std::optional<ShownText> domainBox(bool on) {
    const std::optional<ShownText> heading = scrolledTo(u"域名访问"_s, u"Domain Access"_s, 200);
    if (!heading) return std::nullopt;
    const QString zh = on ? u"已开启"_s : u"未开启"_s;
    const QString en = on ? u"Enabled"_s : u"Disabled"_s;
    // The box's title and its description share one rich text.
    static const QRegularExpression tag(u"<[^>]*>"_s);
    std::optional<ShownText> box;
    waitUntil(
        [&] {
          box.reset();
          for (const ShownText& shown : shownTexts()) {
            const QString read = QString(shown.text).remove(tag).trimmed();
            if ((read.startsWith(zh) || read.startsWith(en)) && shown.area.top() > heading->area.top() &&
                shown.area.top() < heading->area.top() + 80) {
              box = shown;
            }
          }
          return box.has_value();
        },
        15000);
    return box;
  }
};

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
  // A visitor's request from the listed address is refused by the service and never offered.
  const QJsonObject listed = serviceCtl({{u"cmd"_s, u"visitor-request"_s}, {u"peer"_s, u"Ann"_s}, {u"ip"_s, u"10.0.0.5"_s}});
  EXPECT_EQ(listed.value(u"refused"_s).toString(), u"ip_filter"_s) << QJsonDocument(listed).toJson().toStdString();
  EXPECT_EQ(listed.value(u"delivered"_s).toInt(-1), 0);
  QTest::qWait(2000);
  EXPECT_EQ(sessionWindow(u"badgeWillConnect_"_s + QString::number(listed.value(u"index"_s).toInt())), 0);

  // The box unticked: the filter no longer applies.
  const std::optional<ShownText> again = scrolledTo(u"远程访问IP限制"_s, u"Remote access IP filter"_s);
  ASSERT_TRUE(again.has_value());
  tick(*again);
  EXPECT_TRUE(waitUntil([&] { return decides(u"10.0.0.5"_s) == u"allowed"_s; }, 30000));

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}


// Remote assistance switched off and two-factor verification switched on, on the security page: the
// service decides on a visitor's request before the local user is asked. With assistance off it is
// refused; with two-factor on it is refused without this device's code and with a wrong one, and
// only with the code is it offered with its request window.
TEST_F(DemoAccessLimitE2eTest, AssistanceOffAndTwoFactorOnRefuseAVisitorsRequestBeforeItIsOffered) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const auto reloads = [&](int kind) {
    int count = 0;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      if (call.value(u"fn"_s).toString() == u"update_config"_s && call.value(u"args"_s).toArray().at(0).toInt() == kind) ++count;
    }
    return count;
  };
  const auto request = [&](const QJsonObject& extra) {
    QJsonObject command{{u"cmd"_s, u"visitor-request"_s}, {u"peer"_s, u"Ann"_s}, {u"ip"_s, u"10.0.0.9"_s}};
    for (auto it = extra.begin(); it != extra.end(); ++it) command.insert(it.key(), it.value());
    return serviceCtl(command);
  };
  const auto notOffered = [&](const QJsonObject& answer) {
    QTest::qWait(1500);
    return answer.value(u"delivered"_s).toInt(-1) == 0 &&
           sessionWindow(u"badgeWillConnect_"_s + QString::number(answer.value(u"index"_s).toInt())) == 0;
  };
  openSecurityPage();
  if (HasFatalFailure()) return;

  // Assistance off: the box unticked, stored and applied by the service.
  std::optional<ShownText> assistance = scrolledTo(u"允许远程协助本机"_s, u"Allow remote assistance for this device"_s);
  ASSERT_TRUE(assistance.has_value()) << joined(shownTexts()).toStdString();
  int before = reloads(4);
  tick(*assistance);
  ASSERT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"HarassOption"_s) == u"0"_s && reloads(4) > before; }, 30000))
      << serviceConfig(u"Security"_s, u"HarassOption"_s).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoAccessLimitE2eTest_assistanceOff"_s);
  const QJsonObject refused = request({});
  EXPECT_EQ(refused.value(u"refused"_s).toString(), u"assistance_off"_s) << QJsonDocument(refused).toJson().toStdString();
  EXPECT_TRUE(notOffered(refused));

  // Assistance on again, then two-factor verification on.
  assistance = scrolledTo(u"允许远程协助本机"_s, u"Allow remote assistance for this device"_s);
  ASSERT_TRUE(assistance.has_value());
  before = reloads(4);
  tick(*assistance);
  ASSERT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"HarassOption"_s) == u"1"_s && reloads(4) > before; }, 30000));
  const std::optional<ShownText> twoFactor =
      scrolledTo(u"双重验证：强制控制端输入验证码并得到本机同意（防远协请求骚扰）"_s,
                 u"Two-factor: Force code input and local approval(Prevent request harassment)"_s);
  ASSERT_TRUE(twoFactor.has_value()) << joined(shownTexts()).toStdString();
  before = reloads(9);
  tick(*twoFactor);
  ASSERT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"code_access_request"_s) == u"1"_s && reloads(9) > before; }, 30000))
      << serviceConfig(u"Security"_s, u"code_access_request"_s).toStdString();
  ASSERT_FALSE(serviceCtl({{u"cmd"_s, u"set"_s}, {u"identify_code"_s, u"ab12cd"_s}}).isEmpty());
  const QJsonObject noCode = request({});
  EXPECT_EQ(noCode.value(u"refused"_s).toString(), u"code_required"_s) << QJsonDocument(noCode).toJson().toStdString();
  EXPECT_TRUE(notOffered(noCode));
  const QJsonObject wrong = request({{u"code"_s, u"zz99zz"_s}});
  EXPECT_EQ(wrong.value(u"refused"_s).toString(), u"code_wrong"_s);
  EXPECT_TRUE(notOffered(wrong));
  // With the code the local user is asked, as the setting says.
  const QJsonObject offered = request({{u"code"_s, u"ab12cd"_s}});
  EXPECT_FALSE(offered.contains(u"refused"_s)) << QJsonDocument(offered).toJson().toStdString();
  EXPECT_GE(offered.value(u"delivered"_s).toInt(), 1);
  EXPECT_TRUE(waitUntil(
      [&] { return sessionWindow(u"badgeWillConnect_"_s + QString::number(offered.value(u"index"_s).toInt())) != 0; }, 30000))
      << consoleTail().toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoNoDisturbE2eTest, APeriodPickedAndAddedOnTheSecurityPageIsWhatTheServiceEnforces) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const auto decides = [&](const QString& time) {
    return serviceCtl({{u"cmd"_s, u"access_check"_s}, {u"ip"_s, u"10.0.0.7"_s}, {u"time"_s, time}})
        .value(u"answer"_s)
        .toString();
  };
  EXPECT_EQ(decides(u"09:00"_s), u"allowed"_s);
  openSecurityPage();
  if (HasFatalFailure()) return;

  // The block's box opens the picker, its two halves saying what they are for.
  const std::optional<ShownText> block = scrolledTo(u"免打扰时段"_s, u"Do not disturb period"_s);
  ASSERT_TRUE(block.has_value()) << joined(shownTexts()).toStdString();
  tick(*block);
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"EnableLimitLoginAccess"_s) == u"1"_s; }, 30000))
      << serviceConfig(u"Security"_s, u"EnableLimitLoginAccess"_s).toStdString();
  // Room below the picker for its list and the pop-up.
  ASSERT_TRUE(scrolledTo(u"免打扰时段"_s, u"Do not disturb period"_s, 320).has_value());
  const auto half = [&](const QString& zh, const QString& en) {
    std::optional<ShownText> found;
    waitUntil(
        [&] {
          const std::optional<ShownText> title = findExactly(shownTexts(), u"免打扰时段"_s, u"Do not disturb period"_s);
          found.reset();
          for (const ShownText& shown : shownTexts()) {
            if ((shown.text == zh || shown.text == en) && title && shown.area.top() > title->area.top() &&
                (!found || shown.area.top() < found->area.top())) {
              found = shown;
            }
          }
          return found.has_value();
        },
        15000);
    return found;
  };
  const std::optional<ShownText> start = half(u"开始时间"_s, u"Start time"_s);
  ASSERT_TRUE(start.has_value()) << joined(shownTexts()).toStdString();
  const std::optional<ShownText> end = half(u"结束时间"_s, u"End time"_s);
  ASSERT_TRUE(end.has_value()) << joined(shownTexts()).toStdString();
  EXPECT_GT(end->area.left(), start->area.right());

  pick(*start, 8, 30, u"startPopup"_s);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(half(u"08:30"_s, u"08:30"_s).has_value()) << joined(shownTexts()).toStdString();
  pick(*end, 12, 0, u"endPopup"_s);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(half(u"12:00"_s, u"12:00"_s).has_value()) << joined(shownTexts()).toStdString();

  // Right of the picker (362 wide, its start half 12 in) its Add link.
  const int pickerRight = start->area.left() - 12 + 362;
  QRect add;
  ASSERT_TRUE(waitUntil([&] { return (add = linkNear(start->area.center().y(), pickerRight + 2)).width() >= 6; }, 15000))
      << "no Add link right of the picker";
  click(add.center());
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Security"_s, u"limitloginaccesstime"_s) == u"08:30:00-12:00:00"_s; },
                        30000))
      << serviceConfig(u"Security"_s, u"limitloginaccesstime"_s).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_TRUE(waitFor(u"08:30:00-12:00:00"_s, u"08:30:00-12:00:00"_s).has_value())
      << "the list does not show the period: " << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNoDisturbE2eTest_added"_s);

  // What the service decides now: a visitor in the period refused, at its end and after let in.
  EXPECT_TRUE(waitUntil([&] { return decides(u"09:00"_s) == u"refused"_s; }, 30000))
      << decides(u"09:00"_s).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_EQ(decides(u"08:30"_s), u"refused"_s);
  EXPECT_EQ(decides(u"12:00"_s), u"allowed"_s);
  EXPECT_EQ(decides(u"07:59"_s), u"allowed"_s);

  // The box unticked: the periods no longer apply, and they stay stored.
  const std::optional<ShownText> again = scrolledTo(u"免打扰时段"_s, u"Do not disturb period"_s);
  ASSERT_TRUE(again.has_value());
  tick(*again);
  EXPECT_TRUE(waitUntil([&] { return decides(u"09:00"_s) == u"allowed"_s; }, 30000));
  EXPECT_EQ(serviceConfig(u"Security"_s, u"limitloginaccesstime"_s), u"08:30:00-12:00:00"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoDomainAccessE2eTest, TickedTheConsolePageSavesTheDomainShownThereAndUntickedItIsDeletedOnTheBackEnd) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  openSecurityPage();
  if (HasFatalFailure()) return;

  // Ticked, the dialog opens over the page on the console's configuration page, which takes the
  // signed-in account's token, this PC's id, the language and the app's theme.
  const std::optional<ShownText> off = domainBox(false);
  ASSERT_TRUE(off.has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoDomainAccessE2eTest_off"_s);
  const bool darkApp = qGray(mainWindow().second.pixel(off->area.left(), off->area.top() - 40)) < 100;
  tick(*off);
  std::optional<QJsonObject> loaded;
  ASSERT_TRUE(waitUntil([&] { return (loaded = pageLoaded(0)).has_value(); }, 60000))
      << "the configuration page did not load; " << consoleTail().toStdString();
  EXPECT_TRUE(loaded->value(u"token_ok"_s).toBool()) << "the page refused the app's token";
  EXPECT_EQ(loaded->value(u"params"_s).toArray(), (QJsonArray{u"token"_s, u"remoteid"_s, u"lang"_s, u"theme"_s}));
  EXPECT_EQ(loaded->value(u"theme"_s).toString(), darkApp ? u"dark"_s : u"light"_s);
  EXPECT_FALSE(loaded->value(u"lang"_s).toString().isEmpty());
  const QString remoteId = loaded->value(u"remoteid"_s).toString();
  EXPECT_FALSE(remoteId.isEmpty());
  // The address is logged with its token masked (the leak check finds none in the clear).
  EXPECT_TRUE(consoleHas("/domain.html#/?token=***&remoteid=")) << consoleTail().toStdString();
  saveOnThePage({u"1"_s, u"0"_s, u"d1.example.test"_s}, u"dialog"_s);
  if (HasFatalFailure()) return;

  // Stored as the page handed it back, and shown: the domain's row and (not bought) the bind link.
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Common"_s, u"shareurl"_s) == u"d1.example.test"_s; }, 30000))
      << serviceConfig(u"Common"_s, u"shareurl"_s).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_EQ(serviceConfig(u"Common"_s, u"openshareurl"_s), u"1"_s);
  EXPECT_EQ(serviceConfig(u"Common"_s, u"buyshareurl"_s), u"0"_s);
  std::optional<ShownText> on = domainBox(true);
  ASSERT_TRUE(on.has_value()) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(waitFor(u"d1.example.test"_s, u"d1.example.test"_s).has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoDomainAccessE2eTest_on"_s);

  // Unticked while the service's sign-in information has no credentials of this PC: the three
  // keys cleared, nothing asked of the back end.
  tick(*on);
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Common"_s, u"shareurl"_s).isEmpty(); }, 30000))
      << serviceConfig(u"Common"_s, u"shareurl"_s).toStdString();
  EXPECT_TRUE(serviceConfig(u"Common"_s, u"openshareurl"_s).isEmpty());
  EXPECT_TRUE(serviceConfig(u"Common"_s, u"buyshareurl"_s).isEmpty());
  EXPECT_TRUE(waitUntil([&] { return consoleHas("Invalid login info, skip server delete"); }, 30000));
  EXPECT_FALSE(callsText().contains(u"/share/delete"_s));
  std::optional<ShownText> offAgain = domainBox(false);
  ASSERT_TRUE(offAgain.has_value()) << joined(shownTexts()).toStdString();
  EXPECT_FALSE(find(shownTexts(), u"d1.example.test"_s).has_value());

  // Once the service holds this PC's credentials (as it does when it has logged the bound host
  // in; the stand-in is told them), a bought domain saved and then switched off is deleted on the
  // back end for this PC, its password only as a digest in the back end's log.
  const QString licencePassword = u"lp-"_s + QString::number(QCoreApplication::applicationPid());
  QJsonObject info = QJsonDocument::fromJson(fileText(runtimeDir() + u"/login-info.json"_s).toUtf8()).object();
  ASSERT_FALSE(info.isEmpty()) << "the stack wrote no sign-in record of this PC";
  info.insert(u"remoteid"_s, remoteId);
  info.insert(u"license"_s, QString(u"demo-licence-"_s + remoteId));
  info.insert(u"licensepwd"_s, licencePassword);
  ASSERT_FALSE(serviceCtl({{u"cmd"_s, u"set"_s}, {u"login_info"_s, info}}).isEmpty());
  tick(*offAgain);
  ASSERT_TRUE(waitUntil([&] { return pageLoaded(1).has_value(); }, 60000))
      << "the configuration page did not load again; " << consoleTail().toStdString();
  saveOnThePage({u"1"_s, u"0"_s, u"d2.example.test"_s}, u"dialogAgain"_s);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Common"_s, u"shareurl"_s) == u"d2.example.test"_s; }, 30000));

  // Not bought: below the domain's row the bind link, which opens the page again; bought there,
  // the link goes.
  ASSERT_TRUE(domainBox(true).has_value()) << joined(shownTexts()).toStdString();
  std::optional<ShownText> row;
  ASSERT_TRUE(waitUntil([&] { return (row = find(shownTexts(), u"d2.example.test"_s)).has_value(); }, 30000))
      << joined(shownTexts()).toStdString();
  QRect bind;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (int y = row->area.bottom() + 4; y <= row->area.bottom() + 40 && bind.width() < 60; ++y) {
          bind = blueRunOnRow(y, row->area.left() - 4);
        }
        return bind.width() >= 60;
      },
      15000))
      << "no bind link below the domain's row";
  click(bind.center());
  ASSERT_TRUE(waitUntil([&] { return pageLoaded(2).has_value(); }, 60000))
      << "the bind link did not open the page; " << consoleTail().toStdString();
  saveOnThePage({u"1"_s, u"1"_s, u"d2.example.test"_s}, u"dialogBind"_s);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Common"_s, u"buyshareurl"_s) == u"1"_s; }, 30000));
  on = domainBox(true);
  ASSERT_TRUE(on.has_value()) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(waitUntil([&] { return (row = find(shownTexts(), u"d2.example.test"_s)).has_value(); }, 30000));
  EXPECT_TRUE(waitUntil([&] { return blueRunOnRow(bind.center().y(), row->area.left() - 4).width() < 60; }, 15000))
      << "the bind link stays once the domain is bought";
  vn::test::saveScreen(mainWindow().second, u"DemoDomainAccessE2eTest_bought"_s);
  // Its Copy link, right of the domain on its row.
  const QRect copy = linkNear(row->area.center().y(), row->area.right() + 1);
  ASSERT_GE(copy.width(), 6) << "no Copy link right of the domain";
  click(copy.center());
  EXPECT_TRUE(waitUntil([&] { return consoleHas("[copyDomain] Copy success"); }, 15000)) << consoleTail().toStdString();
  tick(*on);
  EXPECT_TRUE(waitUntil([&] { return callsText().contains(u"/share/delete"_s); }, 30000))
      << "no delete on the back end; " << consoleTail().toStdString();
  QString deleteCall;
  for (const QString& line : callsText().split(u'\n')) {
    if (line.contains(u"/share/delete"_s)) deleteCall = line;
  }
  EXPECT_TRUE(deleteCall.contains(u"remoteid="_s + remoteId)) << deleteCall.toStdString();
  EXPECT_TRUE(deleteCall.contains(u"demo-licence-"_s + remoteId)) << deleteCall.toStdString();
  EXPECT_FALSE(callsText().contains(licencePassword)) << deleteCall.toStdString();
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"Common"_s, u"shareurl"_s).isEmpty(); }, 30000));
  EXPECT_TRUE(domainBox(false).has_value()) << joined(shownTexts()).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// Host authorisation: the security page's "Edit grant" shows the client pages' grant page in place
// of the device list, signed in and at its password-free tab; the page's save refreshes the
// single-point status at the back end and brings the device list back.
using DemoDeviceGrantE2eTest = DemoSecurityE2eTest;

TEST_F(DemoDeviceGrantE2eTest, EditGrantShowsTheGrantPageAndItsSaveRefreshesTheSinglePointStatus) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(openSecurityPage());
  const std::optional<ShownText> label = scrolledTo(u"授权指定主控发起免密远控"_s, u"Authorize host"_s);
  ASSERT_TRUE(label.has_value()) << joined(shownTexts()).toStdString();
  const QRect link = linkNear(label->area.center().y(), label->area.right());
  ASSERT_FALSE(link.isEmpty()) << "no edit-grant link beside the grant line";
  const auto reports = [this](const QString& event) {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"page"_s) == u"remote"_s &&
          call.value(u"event"_s) == event) {
        found << call;
      }
    }
    return found;
  };
  const auto switchAsks = [this] {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return 0;
    return int(calls.readAll().count("\"path\":\"/remotes/switch/"));
  };
  click(link.center());
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& auth : reports(u"auth"_s)) {
          if (auth.value(u"data"_s).toObject().value(u"ok"_s).toBool()) return true;
        }
        return false;
      },
      60000))
      << "the grant page was not signed in; " << consoleTail().toStdString();
  const QJsonObject params = reports(u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"hash"_s).toString(), u"#/access"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray(), (QJsonArray{u"tab"_s, u"isEnt"_s, u"theme"_s, u"lang"_s, u"userid"_s,
                                                            u"clientid"_s, u"isAdapt"_s, u"token"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"tab"_s).toString(), u"1"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"isAdapt"_s).toString(), u"1"_s);
  EXPECT_FALSE(params.value(u"values"_s).toObject().value(u"clientid"_s).toString().isEmpty());
  const int before = switchAsks();
  const QJsonObject action{{u"cmd"_s, u"webtest.action"_s},
                           {u"page"_s, u"remote"_s},
                           {u"action"_s, QJsonObject{{u"kind"_s, u"post"_s},
                                                     {u"text"_s, u"{\"event\":\"saveRemoteAccessSuccess\",\"data\":{}}"_s}}}};
  QProcess ctl;
  ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
            {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
             QString::fromUtf8(QJsonDocument(action).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(ctl.waitForFinished(20000));
  ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  EXPECT_TRUE(waitUntil([&] { return switchAsks() > before; }, 30000))
      << "the single-point status was not asked again; " << consoleTail().toStdString();
}

}  // namespace
