// The KVM capture box on the demo stack as a user meets it: the app opened on the stack under a
// virtual display, signed in, the simulated box plugged in with `vn-w8-ctl plug`: the home panel's detection
// sees it, creates the box's badge window hidden and shows it on the next tick; a click on the
// badge shows the float window and another hides it; unplugging hides the badge, closes the capture
// and reports the "out" use, signed, to the back end.

#include <algorithm>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrlQuery>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "demo_app_fixture.h"
#include "demo_stack_paths.h"
#include "stack_update_signing.h"
#include "stack_w8_firmware.h"
#include "window_manager_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The records lists found anywhere under `value`.
void collectRecords(const QJsonValue& value, QJsonArray* records) {
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    if (object.value(u"w8_report"_s).toString() == u"accepted"_s) {
      for (const QJsonValue& record : object.value(u"records"_s).toArray()) records->append(record);
      return;
    }
    for (const QJsonValue& child : object) collectRecords(child, records);
  } else if (value.isArray()) {
    for (const QJsonValue& child : value.toArray()) collectRecords(child, records);
  }
}

class DemoW8BoxE2eTest : public vn::test::DemoAppTest {
 protected:
  ScriptRun boxCtl(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_W8_CTL_PATH), arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  // The operations the box received, oldest first.
  QStringList boxCalls() const {
    QStringList calls;
    QFile log(runtimeDir() + u"/w8-box-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QString method = QJsonDocument::fromJson(line).object().value(u"method"_s).toString();
      if (!method.isEmpty()) calls << method;
    }
    return calls;
  }
  // The usage records the back end accepted, oldest first.
  QJsonArray acceptedRecords() const {
    QJsonArray records;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return records;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (!line.contains("\"w8_report\"")) continue;
      collectRecords(QJsonDocument::fromJson(line).object(), &records);
    }
    return records;
  }
  // The app's console lines of the box, for a failure's message.
  std::string boxLines() const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (!console.open(QIODevice::ReadOnly)) return "(no console)";
    QByteArrayList lines;
    for (const QByteArray& line : console.readAll().split('\n')) {
      if (line.contains("w8") || line.contains("W0.8") || line.contains("W8")) lines << line;
    }
    return lines.join('\n').toStdString();
  }
  // The arguments of the box's calls of one method, oldest first.
  QList<QJsonObject> boxCallArguments(const QString& method) const {
    QList<QJsonObject> found;
    QFile log(runtimeDir() + u"/w8-box-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"method"_s).toString() == method) found << call.value(u"arguments"_s).toObject();
    }
    return found;
  }
  // The end of a sub-window engine's console.
  std::string windowLines(qint64 window) const {
    QFile console(runtimeDir() + u"/window-"_s + QString::number(window) + u".stderr"_s);
    if (!console.open(QIODevice::ReadOnly)) return "(no console of window " + std::to_string(window) + ")";
    const QList<QByteArray> lines = console.readAll().split('\n');
    return lines.mid(std::max<qsizetype>(0, lines.size() - 25)).join('\n').toStdString();
  }
  void scriptBackend(const QJsonObject& rule) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"script"_s}, {u"rule"_s, rule}})
                                         .toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }
  void waitForDetection() const {
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          return consoleHas("[w8_check_exist_model] [startLoopDetectionW8] starting W0.8 device loop detection - "
                            "interval: 3s");
        },
        90000))
        << boxLines();
  }
  bool badgeShown(qint64 window) const { return window != 0 && find(shownTexts(window), u"W0.8"_s).has_value(); }
  // The badge's round button is named "W0.8"; the float window shows its two tabs.
  bool floatShown(qint64 window) const {
    if (window == 0) return false;
    const auto texts = shownTexts(window);
    return find(texts, u"About"_s).has_value() || find(texts, u"关于"_s).has_value();
  }
  // What window `window` of the hub shows now; null while it shows nothing.
  QImage grab(qint64 window) const {
    const QJsonArray grabs =
        QJsonDocument::fromJson(ctl({u"invoke"_s, QString::number(window), u"testSeamGrab"_s, u"{}"_s}).out.toUtf8())
            .array();
    if (grabs.isEmpty()) return {};
    return QImage::fromData(QByteArray::fromBase64(grabs.first().toObject().value(u"$bytes"_s).toString().toLatin1()),
                            "PNG")
        .convertToFormat(QImage::Format_RGB32);
  }
  // Where the remote display's pointer is.
  QPoint remotePointer() const {
    QProcess process;
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    process.setProcessEnvironment(remote);
    process.start(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s});
    process.waitForFinished(20000);
    QPoint at(-1, -1);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
      if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
    }
    return at;
  }
  // The remote display as its own user sees it.
  QImage remoteScreenshot() const {
    QProcess process;
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    process.setProcessEnvironment(remote);
    process.start(u"xwd"_s, {u"-root"_s, u"-silent"_s});
    process.waitForFinished(20000);
    return vn::test::readXwd(process.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
  }
  // The largest mean difference of one colour channel between `area` of `picture` and `reference`
  // (of the area's size), leaving out the rows `skipTop` to `skipBottom` of the area.
  static double meanDifference(const QImage& picture, QRect area, const QImage& reference, int skipTop = -1,
                               int skipBottom = -1) {
    double sums[3] = {0, 0, 0};
    qint64 count = 0;
    for (int y = 0; y < area.height(); ++y) {
      if (y >= skipTop && y <= skipBottom) continue;
      for (int x = 0; x < area.width(); ++x) {
        const QRgb a = picture.pixel(area.left() + x, area.top() + y);
        const QRgb b = reference.pixel(x, y);
        sums[0] += std::abs(qRed(a) - qRed(b));
        sums[1] += std::abs(qGreen(a) - qGreen(b));
        sums[2] += std::abs(qBlue(a) - qBlue(b));
        ++count;
      }
    }
    if (count == 0) return 255;
    return std::max({sums[0], sums[1], sums[2]}) / double(count);
  }
  // The visible window of exactly that size (the float window has no title of its own).
  quint32 windowOfSize(QSize size) const {
    for (const QString& line : xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u""_s}).split(u'\n')) {
      const quint32 xid = line.trimmed().toUInt();
      if (xid != 0 && display.grabWindow(xid).size() == size) return xid;
    }
    return 0;
  }
  // A user's click on the middle of the badge.
  void clickBadge() const {
    const QList<quint32> windows = display.findWindows(u"W0.8"_s);
    ASSERT_EQ(windows.size(), 1);
    const QString id = QString::number(windows.first());
    xdotool({u"mousemove"_s, u"--window"_s, id, u"30"_s, u"30"_s});
    xdotool({u"click"_s, u"1"_s});
  }
};

TEST_F(DemoW8BoxE2eTest, PluggingTheBoxShowsItsBadgeAndUnpluggingHidesItAndReportsTheUse) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_TRUE(environment.contains(u"VN_W8_SOCKET"_s));
  openApp();
  // A first start may open the sign-in page instead of the home page, whose panel runs the
  // detection; signed in, the home page shows and the records carry the account.
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[w8_check_exist_model] [startLoopDetectionW8] starting W0.8 device loop detection - "
                          "interval: 3s");
      },
      90000))
      << boxLines();
  // Unplugged, the ticks only ask whether the box is there.
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"isVidPidExist"_s); }, 20000))
      << boxCalls().join(u' ').toStdString();
  EXPECT_EQ(sessionWindow(u"badgeW8CircleFloatWndView"_s), 0);
  EXPECT_FALSE(consoleHas("W0.8 device connection status changed to: connected"));

  const ScriptRun plugged = boxCtl({u"plug"_s});
  ASSERT_EQ(plugged.code, 0) << plugged.err.toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[w8_check_exist_model] [_checkW8Status] W0.8 device connection status changed to: "
                          "connected");
      },
      20000))
      << boxLines();
  qint64 badge = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 20000))
      << boxLines();
  // Created hidden; the next tick sets it on top, which shows it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  // The badge as its window draws it: the screen glyph in white on the dark disc, round.
  {
    QImage picture;
    const bool drawn = vn::test::waitUntil(
        [&] {
          const QJsonArray grabs =
              QJsonDocument::fromJson(ctl({u"invoke"_s, QString::number(badge), u"testSeamGrab"_s, u"{}"_s}).out.toUtf8())
                  .array();
          if (grabs.isEmpty()) return false;
          picture = QImage::fromData(
              QByteArray::fromBase64(grabs.first().toObject().value(u"$bytes"_s).toString().toLatin1()), "PNG");
          return vn::test::countPixels(picture, [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; },
                                       QRect(15, 15, 30, 30)) > 60;
        },
        10000);
    vn::test::saveScreen(picture, u"DemoW8BoxE2eTest_badge"_s);
    ASSERT_TRUE(drawn) << "the badge's picture is not drawn; " << windowLines(badge);
    EXPECT_EQ(picture.size(), QSize(60, 60));
    EXPECT_LT(qGray(picture.pixel(12, 30)), 90) << "not the badge's dark disc";
    EXPECT_LT(qAlpha(picture.pixel(0, 0)), 40) << "the badge is not round";
  }
  // The badge makes the float window, hidden; a click shows it beside the badge, another hides it.
  qint64 floating = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 20000))
      << boxLines();
  EXPECT_FALSE(floatShown(floating));
  // The main window has the float window initialise the box: its keyboard and mouse path, then the
  // capture at the stored 1080P in the best colours.
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"bestColor"_s); }, 30000))
      << boxCalls().join(u' ').toStdString() << windowLines(floating);
  {
    const QStringList calls = boxCalls();
    for (const QString& call : {u"initKmProxy"_s, u"getW8DevInfo"_s, u"getDeviceList"_s, u"open"_s, u"setVideoQuality"_s}) {
      EXPECT_TRUE(calls.contains(call)) << call.toStdString() << " missing from " << calls.join(u' ').toStdString();
    }
    EXPECT_LT(calls.indexOf(u"initKmProxy"_s), calls.indexOf(u"open"_s));
    const QList<QJsonObject> opens = boxCallArguments(u"open"_s);
    ASSERT_FALSE(opens.isEmpty());
    EXPECT_EQ(QJsonDocument(opens.first()).toJson(QJsonDocument::Compact).contains("1080P"), true)
        << QJsonDocument(opens.first()).toJson().toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge) << joined(shownTexts(badge)).toStdString();
  // The float window as it draws itself: the top bar's tabs over the preview.
  {
    QImage picture;
    const bool drawn = vn::test::waitUntil(
        [&] {
          const QJsonArray grabs = QJsonDocument::fromJson(
                                       ctl({u"invoke"_s, QString::number(floating), u"testSeamGrab"_s, u"{}"_s}).out.toUtf8())
                                       .array();
          if (grabs.isEmpty()) return false;
          picture = QImage::fromData(
              QByteArray::fromBase64(grabs.first().toObject().value(u"$bytes"_s).toString().toLatin1()), "PNG");
          return picture.width() >= 345 && picture.height() >= 240;
        },
        10000);
    vn::test::saveScreen(picture, u"DemoW8BoxE2eTest_float"_s);
    ASSERT_TRUE(drawn) << "the float window is not drawn; " << windowLines(floating);
    EXPECT_GT(vn::test::countPixels(picture, [](QRgb p) { return qGray(p) > 160; }, picture.rect()), 300)
        << "no light texts or tabs on the float window";
  }
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !floatShown(floating); }, 20000)) << boxLines();

  // Once the float window reported the box's details and quality, the main window records the use.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !acceptedRecords().isEmpty(); }, 20000))
      << "no \"in\" record; " << boxLines();
  EXPECT_EQ(acceptedRecords().first().toObject().value(u"event"_s).toString(), u"in"_s);

  const ScriptRun unplugged = boxCtl({u"unplug"_s});
  ASSERT_EQ(unplugged.code, 0) << unplugged.err.toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[w8_check_exist_model] [_checkW8Status] W0.8 device connection status changed to: "
                          "disconnected");
      },
      20000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !badgeShown(badge); }, 20000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return acceptedRecords().size() >= 2; }, 30000))
      << "no \"out\" record reached the back end; " << boxLines();
  const QStringList calls = boxCalls();
  EXPECT_TRUE(calls.contains(u"release"_s)) << calls.join(u' ').toStdString();
  EXPECT_TRUE(calls.contains(u"writeW8DataToDB"_s)) << calls.join(u' ').toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"updateDbW8UnUploadData"_s); }, 20000));

  // One "in" record once the float window reported the quality, then one "out".
  const QJsonArray records = acceptedRecords();
  ASSERT_EQ(records.size(), 2) << QJsonDocument(records).toJson().toStdString();
  EXPECT_EQ(records.first().toObject().value(u"event"_s).toString(), u"in"_s);
  EXPECT_EQ(records.first().toObject().value(u"output_resolution"_s).toString(), u"1080"_s);
  const QJsonObject record = records.last().toObject();
  EXPECT_EQ(record.value(u"event"_s).toString(), u"out"_s);
  EXPECT_EQ(record.value(u"output_resolution"_s).toString(), u"1080"_s);
  EXPECT_EQ(record.value(u"sn"_s).toString(), u"W08A2412000731"_s);
  EXPECT_EQ(record.value(u"model"_s).toString(), u"W0.8"_s);
  EXPECT_EQ(record.value(u"client_type"_s).toString(), u"vnrc"_s);
  EXPECT_GT(record.value(u"userid"_s).toInteger(), 0);
  EXPECT_FALSE(record.value(u"client_id"_s).toString().isEmpty());
  EXPECT_FALSE(record.value(u"fastcode"_s).toString().contains(u"•"_s));
  EXPECT_FALSE(record.value(u"version"_s).toString().isEmpty());
  EXPECT_GT(record.value(u"createtime"_s).toInteger(), 1700000000);
  // A replug shows the same badge again; no second window is made.
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  EXPECT_EQ(sessionWindow(u"badgeW8CircleFloatWndView"_s), badge);
}

// The box is watched from the app's start, whatever page the window opens on: signed out, with
// the sign-in page up and the home page never shown, plugging the box still brings its badge.
TEST_F(DemoW8BoxE2eTest, TheBoxIsFoundFromTheStartBeforeTheHomePageIsEverShown) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(startStack().isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  vn::test::saveScreen(mainWindow().second, u"DemoW8BoxE2eTest_signedOutStart"_s);
}

// Under a window manager, as on a desktop, plugging the box in opens no window of its own accord:
// the video window is made hidden and stays hidden until the user asks for the picture; the badge
// alone shows.
TEST_F(DemoW8BoxE2eTest, PluggingTheBoxUnderAWindowManagerOpensNoVideoWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  vn::test::WindowManagerSession windowManager(display);
  ASSERT_TRUE(windowManager.ready());
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  // The float window initialises the box and then makes the video window.
  ASSERT_TRUE(vn::test::waitUntil([&] { return sessionWindow(u"badgeW8ControlView"_s) != 0; }, 30000)) << boxLines();
  // The box's windows on screen larger than the badge, with their sizes.
  const auto shownLargeWindows = [&] {
    QStringList shown;
    const QString ids = xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"W0.8"_s});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
      static const QRegularExpression size(u"Geometry: (\\d+)x(\\d+)"_s);
      const QRegularExpressionMatch match = size.match(xdotoolOutput({u"getwindowgeometry"_s, id}));
      if (match.hasMatch() && match.captured(1).toInt() > 100) shown << id + u" "_s + match.captured(0);
    }
    return shown;
  };
  EXPECT_FALSE(vn::test::waitUntil([&] { return !shownLargeWindows().isEmpty(); }, 8000))
      << "a window opened unasked: " << shownLargeWindows().join(u", "_s).toStdString();
  const vn::test::WindowPlace place = vn::test::windowPlace(display.display(), mainWindowId());
  vn::test::saveScreen(display.grabWindow(place.root), u"DemoW8BoxE2eTest_pluggedUnderAWindowManager"_s);
}

// The box's HDMI input is the remote display: the float window's preview shows it, "Fullscreen
// display" opens the video window over the whole screen with it, and closing that window hides it
// and brings the badge back; without a signal the preview shows the no-video picture.
TEST_F(DemoW8BoxE2eTest, ThePreviewAndTheVideoWindowShowTheComputerOnTheBox) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_FALSE(environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s).isEmpty()) << "the stack has no remote display";
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  qint64 floating = 0;
  qint64 control = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  // The float window's first initialisation makes the video window, hidden, which binds its texture.
  ASSERT_TRUE(vn::test::waitUntil([&] { return (control = sessionWindow(u"badgeW8ControlView"_s)) != 0; }, 30000))
      << windowLines(floating);
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCallArguments(u"bindTexture"_s).size() >= 1; }, 30000))
      << windowLines(control);
  EXPECT_TRUE(grab(control).isNull()) << "the video window shows before it is asked to";
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();

  // The preview: the remote display, under the full-screen button.
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  const QRect preview(12, 55, 320, 180);
  QImage picture;
  double difference = 255;
  const bool live = vn::test::waitUntil(
      [&] {
        picture = grab(floating);
        if (picture.width() < 345 || picture.height() < 240) return false;
        const QImage remote = remoteScreenshot().scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The button's rows left out.
        difference = meanDifference(picture, preview, remote, 70, 110);
        return difference <= 8;
      },
      20000);
  vn::test::saveScreen(picture, u"DemoW8BoxE2eTest_preview"_s);
  vn::test::saveScreen(remoteScreenshot(), u"DemoW8BoxE2eTest_remote"_s);
  ASSERT_TRUE(live) << "the preview is not the remote display (mean difference " << difference << "); "
                    << windowLines(floating);

  // "Fullscreen display": the video window over the whole screen, the small windows hidden.
  std::optional<ShownText> button;
  for (const QString& text : {u"Fullscreen display"_s, u"全屏显示"_s}) {
    if (!button) button = find(shownTexts(floating), text);
  }
  ASSERT_TRUE(button.has_value()) << joined(shownTexts(floating)).toStdString();
  const quint32 floatXid = windowOfSize(QSize(345, 240));
  ASSERT_NE(floatXid, 0u) << "no window of the float window's size";
  xdotool({u"mousemove"_s, u"--window"_s, QString::number(floatXid), QString::number(button->area.center().x()),
           QString::number(button->area.center().y()), u"click"_s, u"1"_s});
  QImage full;
  difference = 255;
  const bool shown = vn::test::waitUntil(
      [&] {
        full = grab(control);
        if (full.width() < 800) return false;
        // The surface: the picture fitted into the screen between black bands.
        QRect surface;
        for (int y = 0; y < full.height(); y += 2) {
          for (int x = 0; x < full.width(); x += 2) {
            if (qGray(full.pixel(x, y)) > 8) surface |= QRect(x, y, 1, 1);
          }
        }
        if (surface.width() < 400) return false;
        const QImage remote = remoteScreenshot().scaled(surface.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        difference = meanDifference(full, surface, remote);
        return difference <= 8;
      },
      30000);
  vn::test::saveScreen(full, u"DemoW8BoxE2eTest_video_full_screen"_s);
  ASSERT_TRUE(shown) << "the video window does not show the remote display (mean difference " << difference << "); "
                     << windowLines(control);
  EXPECT_EQ(full.size(), QSize(1600, 1000)) << "not over the whole screen";
  {
    // A click lands on the remote display at the same point of the picture. The picture's edges are
    // read away from the window's floating toolbar, which may lie over the black band at the top
    // centre: its tops come from the left third's columns, its sides from the middle third's rows.
    int top = full.height(), bottom = -1, left = full.width(), right = -1;
    for (int y = 0; y < full.height(); ++y) {
      for (int x = 0; x < full.width(); x += 4) {
        if (qGray(full.pixel(x, y)) <= 8) continue;
        if (x < full.width() / 3) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
        if (y >= full.height() / 3 && y < full.height() * 2 / 3) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    ASSERT_TRUE(bottom >= top && right >= left) << "no picture in the video window";
    // The click goes to the screen: the window is first drawn and then placed over the whole
    // screen, so the point is taken once the display has it there.
    EXPECT_TRUE(vn::test::waitUntil(
        [&] {
          const quint32 xid = windowOfSize(QSize(1600, 1000));
          return xid != 0 && xdotoolOutput({u"getwindowgeometry"_s, QString::number(xid)}).contains(u"Position: 0,0"_s);
        },
        10000))
        << "the video window is not placed over the screen";
    const QRect surface(QPoint(left, top), QPoint(right, bottom));
    const QPoint at(surface.left() + surface.width() / 4, surface.top() + surface.height() / 2);
    xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y())});
    xdotool({u"click"_s, u"1"_s});
    const QImage remote = remoteScreenshot();
    const QPoint expected(int(double(at.x() - surface.left()) / surface.width() * remote.width()),
                          int(double(at.y() - surface.top()) / surface.height() * remote.height()));
    QPoint landed;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          landed = remotePointer();
          return std::abs(landed.x() - expected.x()) <= 3 && std::abs(landed.y() - expected.y()) <= 3;
        },
        10000))
        << "the remote pointer is at " << landed.x() << ", " << landed.y() << ", not " << expected.x() << ", "
        << expected.y();
    EXPECT_FALSE(boxCallArguments(u"mouseEventButtons"_s).isEmpty());
    // Typed into the video window, a command runs in the remote shell the click focused.
    const QString marker = runtimeDir() + u"/w8-typed-ok"_s;
    QFile::remove(marker);
    xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"touch "_s + marker});
    xdotool({u"key"_s, u"Return"_s});
    EXPECT_TRUE(vn::test::waitUntil([&] { return QFile::exists(marker); }, 10000))
        << "the typed command did not run on the computer on the box; keys sent: "
        << boxCallArguments(u"keyDown"_s).size();
  }
  ASSERT_TRUE(vn::test::waitUntil([&] { return !floatShown(floating) && !badgeShown(badge); }, 10000));
  {
    const QList<QJsonObject> lights = boxCallArguments(u"setLedStatus"_s);
    ASSERT_FALSE(lights.isEmpty());
    EXPECT_EQ(lights.last().value(u"ledStatus"_s).toInteger(), 1);
  }

  // Closed as its user closes it: hidden, the light off, the badge back.
  ASSERT_EQ(ctl({u"close-request"_s, QString::number(control)}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return grab(control).isNull(); }, 10000)) << windowLines(control);
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 10000)) << windowLines(control);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<QJsonObject> lights = boxCallArguments(u"setLedStatus"_s);
        return !lights.isEmpty() && lights.last().value(u"ledStatus"_s).toInteger() == 0;
      },
      10000));
  EXPECT_NE(sessionWindow(u"badgeW8ControlView"_s), 0) << "the video window was closed, not hidden";

  // No signal: the preview shows the no-video picture within the next device-information ticks.
  ASSERT_EQ(boxCtl({u"hdmi"_s, u"0"_s}).code, 0);
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000));
  const bool noVideo = vn::test::waitUntil(
      [&] {
        picture = grab(floating);
        if (picture.width() < 345) return false;
        const QImage remote = remoteScreenshot().scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return meanDifference(picture, preview, remote, 70, 110) > 20;
      },
      8000);
  vn::test::saveScreen(picture, u"DemoW8BoxE2eTest_preview_no_signal"_s);
  EXPECT_TRUE(noVideo) << "the preview still shows the remote display without a signal; " << boxLines() << "\n"
                       << boxCalls().mid(std::max<qsizetype>(0, boxCalls().size() - 30)).join(u' ').toStdString()
                       << "\n" << [&] {
                            QFile log(runtimeDir() + u"/w8-box-calls.jsonl"_s);
                            return log.open(QIODevice::ReadOnly) ? log.readAll().right(2500).toStdString() : std::string();
                          }();
}

// The video window's toolbar on the running app: "More" → "Screenshot" saves the picture of the
// computer on the box into the screenshot folder and the toast's "Open folder" hands that folder
// to the desktop's opener.
TEST_F(DemoW8BoxE2eTest, TheToolbarSavesAScreenshotAndItsToastOpensTheFolder) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The desktop's opener, as the app finds it: it records each folder, one a line.
  QDir().mkpath(filePath(u"opener"_s));
  {
    QFile script(filePath(u"opener/xdg-open"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$VN_OPENER_CALLS\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString openerCalls = filePath(u"opener-calls.txt"_s);
  environment.insert(u"VN_OPENER_CALLS"_s, openerCalls);
  environment.insert(u"PATH"_s, filePath(u"opener"_s) + u":"_s + environment.value(u"PATH"_s));
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  qint64 floating = 0;
  qint64 control = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return (control = sessionWindow(u"badgeW8ControlView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  std::optional<ShownText> button;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(floating);
        button = find(texts, u"Fullscreen display"_s);
        if (!button) button = find(texts, u"全屏显示"_s);
        return button.has_value();
      },
      20000));
  const quint32 floatXid = windowOfSize(QSize(345, 240));
  ASSERT_NE(floatXid, 0u);
  xdotool({u"mousemove"_s, u"--window"_s, QString::number(floatXid), QString::number(button->area.center().x()),
           QString::number(button->area.center().y()), u"click"_s, u"1"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return grab(control).width() >= 800; }, 30000)) << windowLines(control);
  // The video window is the whole screen: its own places are the screen's.
  auto tapVideo = [&](const QStringList& texts) -> bool {
    std::optional<ShownText> shown;
    vn::test::waitUntil(
        [&] {
          const QList<ShownText> all = shownTexts(control);
          for (const QString& text : texts) {
            if (!shown) shown = find(all, text);
          }
          return shown.has_value();
        },
        15000);
    if (!shown) return false;
    xdotool({u"mousemove"_s, QString::number(shown->area.center().x()), QString::number(shown->area.center().y())});
    xdotool({u"click"_s, u"1"_s});
    return true;
  };
  // Taps until one of `wanted` shows, each tap given 3 s to take effect (a second tap too early
  // would close what the first opened).
  auto tapUntilShown = [&](const QStringList& tap, const QStringList& wanted) -> bool {
    auto shows = [&] {
      const QList<ShownText> all = shownTexts(control);
      for (const QString& text : wanted) {
        if (find(all, text)) return true;
      }
      return false;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (shows()) return true;
      tapVideo(tap);
      if (vn::test::waitUntil(shows, 3000)) return true;
    }
    return false;
  };
  // The collapsed toolbar opens on its tool, then "More".
  const bool more = tapUntilShown({u"桌面"_s, u"Desktop"_s}, {u"更多"_s, u"More"_s});
  ASSERT_TRUE(more) << joined(shownTexts(control)).toStdString() << windowLines(control);
  ASSERT_TRUE(tapVideo({u"更多"_s, u"More"_s}));
  // The "More" menu open: its three entries.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> all = shownTexts(control);
        return find(all, u"截屏"_s) && find(all, u"播放被控设备声音"_s) && find(all, u"显示本地鼠标"_s);
      },
      10000))
      << joined(shownTexts(control)).toStdString();
  vn::test::saveScreen(grab(control), u"DemoW8BoxE2eTest_toolbar_more"_s);
  ASSERT_TRUE(tapVideo({u"截屏"_s, u"Screenshot"_s})) << joined(shownTexts(control)).toStdString();
  // The file: the surface's picture in the screenshot folder.
  QString saved;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const QString& root : {filePath(u"config"_s), filePath(u"home"_s), filePath(u"data"_s)}) {
          QDirIterator files(root, {u"vornic_*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
          if (files.hasNext()) saved = files.next();
        }
        return !saved.isEmpty();
      },
      15000))
      << joined(shownTexts(control)).toStdString() << windowLines(control);
  const QImage picture(saved);
  EXPECT_GE(picture.width(), 800) << saved.toStdString();
  EXPECT_GT(vn::test::countPixels(picture, [](QRgb p) { return qGray(p) > 8; }, picture.rect()), 1000)
      << "the screenshot is black";
  vn::test::saveScreen(grab(control), u"DemoW8BoxE2eTest_screenshot_toast"_s);
  // The toast's link, at the end of its line.
  std::optional<ShownText> toast;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> all = shownTexts(control);
        toast = find(all, u"打开文件夹"_s);
        if (!toast) toast = find(all, u"Open folder"_s);
        return toast.has_value();
      },
      5000))
      << joined(shownTexts(control)).toStdString();
  xdotool({u"mousemove"_s, QString::number(toast->area.right() - 12), QString::number(toast->area.center().y())});
  xdotool({u"click"_s, u"1"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFile::exists(openerCalls); }, 10000)) << "the opener was not started";
  QFile calls(openerCalls);
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(calls.readAll()).trimmed(), QFileInfo(saved).path());

  // "Desktop" → "Original Ratio": the picture at its own pixels fills the screen, no black bands.
  const auto bandsBlack = [&] {
    const QImage shown = grab(control);
    if (shown.width() < 800) return false;
    return qGray(shown.pixel(shown.width() / 2, 4)) <= 8 && qGray(shown.pixel(shown.width() / 2, shown.height() - 4)) <= 8;
  };
  EXPECT_TRUE(bandsBlack()) << "a fitted 16:9 picture on a 16:10 screen has black bands";
  // The bar opens again on its tool; its own "Desktop" entry is the one away from the tool.
  QRect tool;
  if (const auto collapsed = find(shownTexts(control), u"桌面"_s)) tool = collapsed->area;
  const bool reopened = tapUntilShown({u"桌面"_s, u"Desktop"_s}, {u"更多"_s, u"More"_s});
  ASSERT_TRUE(reopened) << joined(shownTexts(control)).toStdString();
  auto originShown = [&] {
    const QList<ShownText> all = shownTexts(control);
    return find(all, u"原始比例"_s) || find(all, u"Original Ratio"_s);
  };
  bool desktopMenu = originShown();
  for (int attempt = 0; attempt < 5 && !desktopMenu; ++attempt) {
    for (const ShownText& shown : shownTexts(control)) {
      if ((shown.text == u"桌面"_s || shown.text == u"Desktop"_s) && shown.area != tool) {
        xdotool({u"mousemove"_s, QString::number(shown.area.center().x()), QString::number(shown.area.center().y())});
        xdotool({u"click"_s, u"1"_s});
        break;
      }
    }
    desktopMenu = vn::test::waitUntil(originShown, 3000);
  }
  ASSERT_TRUE(desktopMenu) << joined(shownTexts(control)).toStdString();
  EXPECT_TRUE(find(shownTexts(control), u"屏幕比例"_s).has_value());
  vn::test::saveScreen(grab(control), u"DemoW8BoxE2eTest_toolbar_desktop"_s);
  ASSERT_TRUE(tapVideo({u"原始比例"_s, u"Original Ratio"_s}));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !bandsBlack(); }, 10000)) << "the picture is still fitted";
  vn::test::saveScreen(grab(control), u"DemoW8BoxE2eTest_origin"_s);

  // "End Session": the window hides, the light goes off and the badge comes back.
  bool ended = false;
  for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
    if (!tapUntilShown({u"桌面"_s, u"Desktop"_s}, {u"结束远控"_s, u"End Session"_s})) continue;
    tapVideo({u"结束远控"_s, u"End Session"_s});
    ended = vn::test::waitUntil([&] { return grab(control).isNull(); }, 5000);
  }
  ASSERT_TRUE(ended) << joined(shownTexts(control)).toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<QJsonObject> lights = boxCallArguments(u"setLedStatus"_s);
        return !lights.isEmpty() && lights.last().value(u"ledStatus"_s).toInteger() == 0;
      },
      10000));
  EXPECT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 10000));
}

// "Fullscreen display" on a first start: the video window's toolbar opens centred at the top of
// the screen, where a toolbar with no place of its own opens, not where a corner taken from the
// hidden window's size scales to.
TEST_F(DemoW8BoxE2eTest, TheFullScreenVideoWindowOpensItsToolbarCentredAtTheTop) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  qint64 floating = 0;
  qint64 control = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return (control = sessionWindow(u"badgeW8ControlView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  std::optional<ShownText> button;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(floating);
        button = find(texts, u"Fullscreen display"_s);
        if (!button) button = find(texts, u"全屏显示"_s);
        return button.has_value();
      },
      20000));
  const quint32 floatXid = windowOfSize(QSize(345, 240));
  ASSERT_NE(floatXid, 0u);
  xdotool({u"mousemove"_s, u"--window"_s, QString::number(floatXid), QString::number(button->area.center().x()),
           QString::number(button->area.center().y()), u"click"_s, u"1"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return grab(control).size() == QSize(1600, 1000); }, 30000))
      << windowLines(control);

  // The collapsed bar: its tool cell ("Desktop") and the cells on its row beside it.
  QRect bar;
  const bool placed = vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(control);
        std::optional<ShownText> tool = find(texts, u"桌面"_s);
        if (!tool) tool = find(texts, u"Desktop"_s);
        if (!tool) return false;
        bar = tool->area;
        for (const ShownText& shown : texts) {
          if (std::abs(shown.area.center().y() - tool->area.center().y()) <= 4 &&
              std::abs(shown.area.center().x() - tool->area.center().x()) <= 60) {
            bar |= shown.area;
          }
        }
        return true;
      },
      20000);
  const QImage full = grab(control);
  vn::test::saveScreen(full, u"DemoW8BoxE2eTest_toolbar_opened"_s);
  ASSERT_TRUE(placed) << joined(shownTexts(control)).toStdString() << windowLines(control);
  EXPECT_GT(bar.width(), 40) << "the bar's second cell was not found: " << joined(shownTexts(control)).toStdString();
  // Centred as the bar measures before it turns into a row, 8 px narrower than the row it then is.
  EXPECT_LE(std::abs(bar.center().x() - full.width() / 2), 12)
      << "the toolbar spans " << bar.left() << " to " << bar.right() << " on a screen " << full.width() << " wide";
  EXPECT_LE(bar.top(), 40) << "the toolbar opens " << bar.top() << " px down, not at the top";

  // Opened on its tool, the bar stays where it opened, its menu below it.
  const QRect opened = bar;
  bool menuShown = false;
  for (int attempt = 0; attempt < 5 && !menuShown; ++attempt) {
    xdotool({u"mousemove"_s, QString::number(opened.left() + 10), QString::number(opened.center().y())});
    xdotool({u"click"_s, u"1"_s});
    menuShown = vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(control);
          return find(texts, u"更多"_s) || find(texts, u"More"_s);
        },
        3000);
  }
  vn::test::saveScreen(grab(control), u"DemoW8BoxE2eTest_toolbar_menu_opened"_s);
  ASSERT_TRUE(menuShown) << joined(shownTexts(control)).toStdString();
  QRect now;
  for (const ShownText& shown : shownTexts(control)) {
    if ((shown.text == u"桌面"_s || shown.text == u"Desktop"_s) && shown.area.top() < opened.bottom()) now = shown.area;
  }
  EXPECT_FALSE(now.isEmpty()) << "the bar left the top: " << joined(shownTexts(control)).toStdString();
  EXPECT_LE(std::abs(now.center().x() - full.width() / 2), 60) << "the bar moved to " << now.left() << ", " << now.top();
}

// The box's firmware upgrade from its about page: the release the demo publishes is offered,
// downloaded into the app's private folder, taken by the box, followed to its end; the box
// restarts and its about page then reads the new version.
TEST_F(DemoW8BoxE2eTest, TheAboutPageUpgradesTheBoxsFirmwareToThePublishedRelease) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  qint64 floating = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 30000))
      << boxLines();
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"bestColor"_s); }, 30000)) << windowLines(floating);
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  // A tap on a text the float window shows, by any of its languages.
  auto tapFloat = [&](const QStringList& texts) -> bool {
    std::optional<ShownText> shown;
    const bool found = vn::test::waitUntil(
        [&] {
          const QList<ShownText> all = shownTexts(floating);
          for (const QString& text : texts) {
            if (!shown) shown = find(all, text);
          }
          return shown.has_value();
        },
        20000);
    if (!found) return false;
    const quint32 xid = windowOfSize(QSize(345, 240));
    if (xid == 0) return false;
    xdotool({u"mousemove"_s, u"--window"_s, QString::number(xid), QString::number(shown->area.center().x()),
             QString::number(shown->area.center().y()), u"click"_s, u"1"_s});
    return true;
  };
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  ASSERT_TRUE(tapFloat({u"About"_s, u"关于"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(floating), u"1.0.3"_s).has_value(); }, 20000))
      << joined(shownTexts(floating)).toStdString();
  ASSERT_TRUE(tapFloat({u"Check version"_s, u"检查版本"_s}));
  // The offer: the release's notes and the button.
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(floating), u"Smoother picture at 1080P"_s).has_value(); },
                                  20000))
      << joined(shownTexts(floating)).toStdString() << windowLines(floating);
  {
    // The back end was asked with the box's version, in its order.
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    QUrlQuery query;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == u"/softwares/VN_KVM_W0D8/publish"_s) {
        query = QUrlQuery(call.value(u"query"_s).toString());
      }
    }
    const QList<std::pair<QString, QString>> expected{
        {u"version"_s, u"1.0.3"_s}, {u"lang"_s, u"zh_CN"_s}, {u"type"_s, u"stable"_s}, {u"account"_s, QString()}};
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded), expected) << query.toString().toStdString();
  }
  vn::test::saveScreen(grab(floating), u"DemoW8BoxE2eTest_upgrade_offer"_s);
  ASSERT_TRUE(tapFloat({u"Upgrade now"_s, u"立即升级"_s}));
  // The box takes the downloaded file from a folder of the app's own.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !boxCallArguments(u"reqUpgradeFirmware"_s).isEmpty(); }, 30000))
      << joined(shownTexts(floating)).toStdString() << "\n" << [&] {
           QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
           QByteArrayList found;
           if (calls.open(QIODevice::ReadOnly)) {
             for (const QByteArray& line : calls.readAll().split('\n')) {
               if (line.contains("VN_KVM_W0D8")) found << line.left(400);
             }
           }
           QDir runtime(runtimeDir());
           for (const QString& name : runtime.entryList({u"*.stderr"_s, u"*.log"_s}, QDir::Files)) {
             QFile console(runtime.filePath(name));
             if (!console.open(QIODevice::ReadOnly)) continue;
             for (const QByteArray& line : console.readAll().split('\n')) {
               if (line.contains("w8_download") || line.contains("w8_about") || line.contains("pexa_ssl")) {
                 found << name.toUtf8() + ": " + line.left(600);
               }
             }
           }
           return found.join('\n').toStdString();
         }();
  const QString firmware = boxCallArguments(u"reqUpgradeFirmware"_s).first().value(u"path"_s).toString();
  EXPECT_TRUE(firmware.endsWith(u"/w8_upgrade_temp.hex"_s)) << firmware.toStdString();
  const QFileInfo folder(QFileInfo(firmware).path());
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions())
      << folder.filePath().toStdString();
  {
    // The box found a well-formed firmware file in it.
    QFile log(runtimeDir() + u"/w8-box-calls.jsonl"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QJsonValue taken;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"method"_s).toString() == u"reqUpgradeFirmware"_s) taken = call.value(u"result"_s);
    }
    EXPECT_EQ(taken, QJsonValue(1));
  }
  // The progress ends, the box's windows hide while the box restarts and come back with it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().count(u"getUpgradeProgress"_s) >= 5; }, 30000))
      << windowLines(floating);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !badgeShown(badge) && !floatShown(floating); }, 20000))
      << windowLines(floating);
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 40000)) << boxLines();
  EXPECT_EQ(QJsonDocument::fromJson(boxCtl({u"state"_s}).out.toUtf8()).object().value(u"firmware"_s).toString(),
            u"1.1.0"_s);
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  ASSERT_TRUE(tapFloat({u"About"_s, u"关于"_s}));
  EXPECT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(floating), u"1.1.0"_s).has_value(); }, 20000))
      << joined(shownTexts(floating)).toStdString() << windowLines(floating);
  vn::test::saveScreen(grab(floating), u"DemoW8BoxE2eTest_upgrade_done"_s);
}

// Each way the upgrade can fail on the running app ends in "Upgrade failed" with "Not now" back to
// the details: a download the back end refuses, firmware without the publisher's signed statement or
// under another file's, a signed package of another kind, another box's or an older firmware (none
// handed to the box), a signed file that is no firmware, a file that does not match the release's
// digest (never handed to the box) and a box that reports impossible progress.
TEST_F(DemoW8BoxE2eTest, EachFailedUpgradeEndsInUpgradeFailedAndTheBoxKeepsItsFirmware) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  qint64 badge = 0;
  qint64 floating = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (badge = sessionWindow(u"badgeW8CircleFloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return (floating = sessionWindow(u"badgeW8FloatWndView"_s)) != 0; }, 30000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"bestColor"_s); }, 30000)) << windowLines(floating);
  ASSERT_TRUE(vn::test::waitUntil([&] { return badgeShown(badge); }, 20000)) << boxLines();
  auto tapFloat = [&](const QStringList& texts) -> bool {
    // The text and the panel's window are looked for together until both are there: while a page
    // of the panel is laid out anew the window can have another size for a moment, and a text
    // found before then may since have moved.
    std::optional<ShownText> shown;
    quint32 xid = 0;
    vn::test::waitUntil(
        [&] {
          shown.reset();
          const QList<ShownText> all = shownTexts(floating);
          for (const QString& text : texts) {
            if (!shown) shown = find(all, text);
          }
          xid = shown ? windowOfSize(QSize(345, 240)) : 0;
          return xid != 0;
        },
        20000);
    if (!shown || xid == 0) return false;
    xdotool({u"mousemove"_s, u"--window"_s, QString::number(xid), QString::number(shown->area.center().x()),
             QString::number(shown->area.center().y()), u"click"_s, u"1"_s});
    return true;
  };
  auto backendCommand = [&](const QJsonObject& command) {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    return process.waitForFinished(20000) && process.exitCode() == 0;
  };
  ASSERT_NO_FATAL_FAILURE(clickBadge());
  ASSERT_TRUE(vn::test::waitUntil([&] { return floatShown(floating); }, 20000)) << windowLines(badge);
  ASSERT_TRUE(tapFloat({u"About"_s, u"关于"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(floating), u"1.0.3"_s).has_value(); }, 20000))
      << joined(shownTexts(floating)).toStdString();
  // One upgrade from the details to "Upgrade failed" and back with "Not now".
  auto failedUpgrade = [&](const char* why) {
    ASSERT_TRUE(tapFloat({u"Check version"_s, u"检查版本"_s})) << why;
    ASSERT_TRUE(tapFloat({u"Upgrade now"_s, u"立即升级"_s})) << why << ": " << joined(shownTexts(floating)).toStdString();
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> all = shownTexts(floating);
          return find(all, u"Upgrade failed"_s) || find(all, u"升级失败"_s);
        },
        30000))
        << why << ": " << joined(shownTexts(floating)).toStdString();
    vn::test::saveScreen(grab(floating), u"DemoW8BoxE2eTest_upgrade_failed"_s);
    ASSERT_TRUE(tapFloat({u"Not now"_s, u"暂不升级"_s})) << why;
    ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(floating), u"1.0.3"_s).has_value(); }, 10000))
        << why << ": " << joined(shownTexts(floating)).toStdString();
  };
  const QString firmwareRoute = u"/downloads/softwares/VN_KVM_W0D8"_s;
  ASSERT_NO_FATAL_FAILURE(scriptBackend({{u"path"_s, firmwareRoute}, {u"status"_s, 404}, {u"times"_s, 1}}));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("a refused download"));
  EXPECT_TRUE(boxCallArguments(u"reqUpgradeFirmware"_s).isEmpty());
  // The demo's own firmware, published again without its signed statement or under the statement
  // of another file, another kind of package, another box or an older version, all signed by the
  // demo's key: none reaches the box, whatever digest the release names.
  vn::demo_stack::DemoStackPaths paths;
  paths.dataDir = environment.value(u"XDG_DATA_HOME"_s) + u"/vornic-demo"_s;
  QString keyError;
  const auto key = vn::demo_stack::UpdateSigningKey::read(paths.updateSigningKey(), &keyError);
  ASSERT_TRUE(key) << keyError.toStdString();
  const QString firmwareFile = environment.value(u"VN_DEMO_STACK_DIR"_s) + u"/w8-firmware-1.1.0.hex"_s;
  QFile firmwareBytes(firmwareFile);
  ASSERT_TRUE(firmwareBytes.open(QIODevice::ReadOnly));
  const QByteArray firmware = firmwareBytes.readAll();
  const QString firmwareMd5 = QString::fromLatin1(QCryptographicHash::hash(firmware, QCryptographicHash::Md5).toHex());
  auto publishSigned = [&](const QJsonObject& release, const QByteArray& statement) {
    QJsonObject command = release;
    command.insert(u"cmd"_s, u"software"_s);
    command.insert(u"key"_s, u"VN_KVM_W0D8"_s);
    command.insert(u"versionno"_s, u"1.1.0"_s);
    command.insert(u"statement"_s, QString::fromUtf8(statement));
    command.insert(u"statementSignature"_s, QString::fromLatin1(key->sign(statement).toBase64()));
    return backendCommand(command);
  };
  ASSERT_TRUE(backendCommand({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_KVM_W0D8"_s}, {u"file"_s, firmwareFile},
                              {u"versionno"_s, u"1.1.0"_s}, {u"md5"_s, firmwareMd5}}));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("unsigned firmware"));
  EXPECT_TRUE(boxCallArguments(u"reqUpgradeFirmware"_s).isEmpty()) << "unsigned firmware reached the box";
  ASSERT_TRUE(publishSigned({{u"file"_s, firmwareFile}},
                            vn::demo_stack::packageStatement("not a firmware", u"1.1.0"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("the statement of another file"));
  EXPECT_TRUE(boxCallArguments(u"reqUpgradeFirmware"_s).isEmpty()) << "firmware under another file's statement reached the box";
  EXPECT_TRUE(consoleHas("[w8_download_vm] [downloadFile] download failed: the signed statement names another file"));
  // A signed package of the publisher that is no firmware (the agent's), firmware of another box,
  // and this box's firmware of an older version than the one offered.
  const QByteArray agent("the companion agent's package");
  ASSERT_TRUE(publishSigned({{u"content"_s, QString::fromLatin1(agent)}, {u"memo"_s, u"Smoother picture at 1080P"_s}},
                            vn::demo_stack::packageStatement(agent, u"1.1.0"_s, u"agent"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("a signed package of another kind"));
  EXPECT_TRUE(consoleHas("[w8_download_vm] [downloadFile] download failed: the signed package is no firmware"));
  ASSERT_TRUE(publishSigned({{u"file"_s, firmwareFile}},
                            vn::demo_stack::packageStatement(firmware, u"1.1.0"_s, u"firmware"_s, u"VN_KVM_W1D0"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("signed firmware of another box"));
  EXPECT_TRUE(consoleHas("[w8_download_vm] [downloadFile] download failed: the firmware is for another box"));
  ASSERT_TRUE(publishSigned({{u"file"_s, firmwareFile}}, vn::demo_stack::packageStatement(firmware, u"1.0.1"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("an older signed firmware"));
  EXPECT_TRUE(consoleHas("[w8_download_vm] [downloadFile] download failed: the signed version \"1.0.1\""));
  EXPECT_TRUE(boxCallArguments(u"reqUpgradeFirmware"_s).isEmpty()) << "a signed package that is not the offered firmware reached the box";
  // A signed firmware statement of a file that is no firmware: the box refuses it.
  ASSERT_TRUE(publishSigned({{u"content"_s, u"not a firmware"_s}, {u"memo"_s, u"Smoother picture at 1080P"_s}},
                            vn::demo_stack::packageStatement("not a firmware", u"1.1.0"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("no firmware"));
  ASSERT_EQ(boxCallArguments(u"reqUpgradeFirmware"_s).size(), 1);
  // A file that does not match the release's digest never reaches the box.
  ASSERT_TRUE(publishSigned({{u"content"_s, u"not a firmware"_s}, {u"md5"_s, u"00000000000000000000000000000000"_s}},
                            vn::demo_stack::packageStatement("not a firmware", u"1.1.0"_s)));
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("a digest mismatch"));
  EXPECT_EQ(boxCallArguments(u"reqUpgradeFirmware"_s).size(), 1);
  // The demo's own signed release again, and a box that reports more steps done than there are.
  ASSERT_TRUE(publishSigned({{u"file"_s, firmwareFile}}, vn::demo_stack::packageStatement(firmware, u"1.1.0"_s)));
  ASSERT_EQ(boxCtl({u"upgrade-progress"_s, u"6/5"_s}).code, 0);
  ASSERT_NO_FATAL_FAILURE(failedUpgrade("impossible progress"));
  EXPECT_EQ(boxCallArguments(u"reqUpgradeFirmware"_s).size(), 2);
  EXPECT_TRUE(boxCalls().contains(u"getUpgradeProgress"_s));
  // Nothing restarted the box: it still runs its firmware and its badge stays.
  EXPECT_EQ(QJsonDocument::fromJson(boxCtl({u"state"_s}).out.toUtf8()).object().value(u"firmware"_s).toString(),
            u"1.0.3"_s);
  EXPECT_TRUE(badgeShown(badge));
}

// A report the back end fails keeps the record in the box's store; the next start of the app sends
// every unsent record in one body and marks them all sent.
TEST_F(DemoW8BoxE2eTest, ARecordWhoseReportFailedIsSentAtTheNextStart) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(waitForDetection());
  ASSERT_NO_FATAL_FAILURE(scriptBackend({{u"path"_s, u"/wakeup/report/w8"_s}, {u"status"_s, 500}, {u"times"_s, 1}}));

  ASSERT_EQ(boxCtl({u"plug"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("W0.8 device connection status changed to: connected"); }, 20000))
      << boxLines();
  ASSERT_EQ(boxCtl({u"unplug"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("catch uploadW8DataHandle error: "); }, 30000)) << boxLines();
  EXPECT_TRUE(boxCalls().contains(u"writeW8DataToDB"_s));
  EXPECT_FALSE(boxCalls().contains(u"updateDbW8UnUploadData"_s)) << "a record that was not sent is marked sent";
  EXPECT_TRUE(acceptedRecords().isEmpty());

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  openApp();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !acceptedRecords().isEmpty(); }, 90000))
      << "the kept record was not sent at the next start; " << boxLines();
  const QJsonArray records = acceptedRecords();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.first().toObject().value(u"event"_s).toString(), u"out"_s);
  // All marked sent at once.
  ASSERT_TRUE(vn::test::waitUntil([&] { return boxCalls().contains(u"updateDbW8UnUploadData"_s); }, 20000));
  QFile log(runtimeDir() + u"/w8-box-calls.jsonl"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  bool markedAll = false;
  for (const QByteArray& line : log.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    if (call.value(u"method"_s).toString() == u"updateDbW8UnUploadData"_s) {
      markedAll = call.value(u"arguments"_s).toObject().value(u"index"_s).toInteger(-1) == 0;
    }
  }
  EXPECT_TRUE(markedAll);
}

}  // namespace
