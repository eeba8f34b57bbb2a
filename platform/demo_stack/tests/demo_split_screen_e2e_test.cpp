// Split screen as a user switches it on: the app on the demo stack under a virtual display, signed
// in, the live host "400800-18" opened from its host table and its window set to 1200 x 700 at
// (200, 100). The session's core then reports three remote screens (its screen-count property and
// an enumeration event, over the stand-in core's control socket); the tab's display menu, opened
// from the performance label of the session's tab, offers the Split switch, and switching it on
// opens one split-screen window per further screen, each its own engine attached to the session's
// channel. Once their sessions run, the split windows are still where the session cascaded them,
// at its size. The three windows are photographed one by one and together.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <vector>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// The session window's frame the user sets before splitting; the split windows cascade from it.
constexpr QRect kMainFrame(200, 100, 1200, 700);
// The screen-count property of the core and its screen enumeration event.
constexpr int kScreenCountProperty = 19;
constexpr int kEnumScreenEvent = 3;

class DemoSplitScreenE2eTest : public vn::test::DemoSessionTest {
 protected:
  struct SplitWindow {
    int screen = 0;
    qint64 window = 0;
    quint32 xid = 0;
  };

  QJsonObject windowMap() const {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  }
  // The registry's key code of the split-screen window of screen `screen` of the live host, with
  // its entry (empty: none).
  std::pair<QString, QJsonObject> splitEntry(int screen) const {
    const QJsonObject map = windowMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
      const QString key = it.key();
      if (key.contains(QString::fromUtf16(kLiveHostId)) && key.contains(u"screenIndex="_s + QString::number(screen))) {
        return {key, it.value().toObject()};
      }
    }
    return {};
  }
  QString splitKey(int screen) const { return splitEntry(screen).first; }
  // The registry's split-screen window of screen `screen` of the live host (0: none yet).
  qint64 splitWindow(int screen) const {
    // A placeholder written before the window started has none yet.
    return std::max<qint64>(0, splitEntry(screen).second.value(u"windowId"_s).toVariant().toLongLong());
  }
  // The visible top-level X windows with their names.
  QList<std::pair<quint32, QString>> visibleWindows() const {
    QList<std::pair<quint32, QString>> windows;
    QProcess search;
    search.setProcessEnvironment(withDisplay);
    search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"."_s});
    search.waitForFinished(20000);
    for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
      bool ok = false;
      const quint32 xid = line.trimmed().toUInt(&ok);
      if (!ok) continue;
      QProcess name;
      name.setProcessEnvironment(withDisplay);
      name.start(u"xdotool"_s, {u"getwindowname"_s, QString::number(xid)});
      name.waitForFinished(20000);
      windows.append({xid, QString::fromUtf8(name.readAllStandardOutput()).trimmed()});
    }
    return windows;
  }
  // The process that made X window `xid`.
  QString windowPid(quint32 xid) const {
    QProcess query;
    query.setProcessEnvironment(withDisplay);
    query.start(u"xdotool"_s, {u"getwindowpid"_s, QString::number(xid)});
    query.waitForFinished(20000);
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  }
  QRect geometry(quint32 xid) const {
    QProcess query;
    query.setProcessEnvironment(withDisplay);
    query.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::number(xid)});
    query.waitForFinished(20000);
    QHash<QString, int> values;
    for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> pair = line.trimmed().split('=');
      if (pair.size() == 2) values.insert(QString::fromLatin1(pair.at(0)), pair.at(1).toInt());
    }
    return QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s), values.value(u"HEIGHT"_s));
  }
  // The window on top of the others, then what it shows once `ready` takes it.
  QImage raisedPicture(quint32 xid, const std::function<bool(const QImage&)>& ready) const {
    xdotool({u"windowraise"_s, QString::number(xid)});
    QImage picture;
    waitUntil(
        [&] {
          picture = display.grabWindow(xid);
          return !picture.isNull() && ready(picture);
        },
        20000);
    return picture;
  }
  static bool isRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }
  static bool isBlue(QRgb p) { return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80; }
  // The stand-in core's test picture (red left half, blue right half) fills the split window's
  // remote screen: a blank, cut or other screen fails it.
  static bool showsTestPicture(const QImage& picture, QRect screen) {
    if (screen.width() < 100 || screen.height() < 60) return false;
    const auto box = [&screen](double fx) {
      return QRect(screen.left() + int(screen.width() * fx) - 20, screen.center().y() - 20, 40, 40);
    };
    const QRect left = box(0.25);
    const QRect right = box(0.75);
    return vn::test::countPixels(picture, isRed, left) > 1200 && vn::test::countPixels(picture, isBlue, right) > 1200 &&
           vn::test::countPixels(picture, isRed, right) == 0 && vn::test::countPixels(picture, isBlue, left) == 0;
  }
};

TEST_F(DemoSplitScreenE2eTest, SwitchingSplitOnOpensAWindowPerFurtherScreenCascadedFromTheSession) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  LiveHost live;
  const QString hostName = QString::fromUtf16(kLiveHostName);
  const QString screenName = u"Remote screen "_s + QString::fromUtf16(kLiveHostId);
  ASSERT_NO_FATAL_FAILURE(openLiveHost(hostName, QString::fromUtf16(kLiveHostId), live));
  const QString sessionXid = QString::number(live.xid);

  // The session fits its window to the remote picture once it has started (the window's message
  // handlers come after that); the user then sets the session window's size and place.
  ASSERT_TRUE(waitUntil([&] { return consoleHas("desktop _receiveWindowMessage init"); }, 30000))
      << consoleTail().toStdString();
  ASSERT_EQ(xdotool({u"windowsize"_s, sessionXid, QString::number(kMainFrame.width()),
                     QString::number(kMainFrame.height())}),
            0);
  ASSERT_EQ(xdotool({u"windowmove"_s, sessionXid, QString::number(kMainFrame.x()), QString::number(kMainFrame.y())}),
            0);
  ASSERT_TRUE(waitUntil([&] { return geometry(live.xid) == kMainFrame; }, 20000)) << "the session window is at "
                                                                                   << geometry(live.xid).x();

  // The session's engine and plug-in, from its core's bind of the view.
  QList<std::pair<QString, QJsonArray>> binds;
  ASSERT_TRUE(waitUntil([&] { return !(binds = coreCalls(u"control_desktop_bind_view"_s)).isEmpty(); }, 20000));
  const QString engine = binds.first().first;
  const qint64 pluginId = binds.first().second.at(0).toInteger();
  // The remote gets three screens: the core answers the screen count so and says it enumerated.
  ASSERT_NO_FATAL_FAILURE(coreCommand(engine, {{u"cmd"_s, u"property"_s},
                                               {u"fn"_s, u"control_desktop_get_property"_s},
                                               {u"number"_s, kScreenCountProperty},
                                               {u"value"_s, QJsonObject{{u"tag"_s, 0}, {u"value"_s, 3}}}}));
  ASSERT_NO_FATAL_FAILURE(postDesktopEvent(engine, pluginId, kEnumScreenEvent,
                                           QJsonArray{QJsonObject{{u"h"_s, 3}, {u"l"_s, 0}}}));

  // The display menu opens from the tab's performance label, the blue text right of the title.
  std::optional<ShownText> tab;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts(live.session)) {
          if (shown.text == hostName && shown.area.top() < 40) tab = shown;
        }
        return tab.has_value();
      },
      20000))
      << joined(shownTexts(live.session)).toStdString();
  std::optional<ShownText> split;
  for (int attempt = 0; attempt < 4 && !split; ++attempt) {
    // The label shows once the session's performance mode is applied.
    QImage window;
    QRect label;
    waitUntil(
        [&] {
          window = display.grabWindow(live.xid);
          label = QRect();
          const QRect row = tab->area.adjusted(30, 0, 0, 0).intersected(window.rect());
          for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
              const QRgb p = window.pixel(x, y);
              if (qBlue(p) > 200 && qRed(p) < 130 && qGreen(p) < 160) label |= QRect(x, y, 1, 1);
            }
          }
          if (label.width() > 8) return true;
          // The tab widens when its label comes.
          for (const ShownText& shown : shownTexts(live.session)) {
            if (shown.text == hostName && shown.area.top() < 40) tab = shown;
          }
          return false;
        },
        30000);
    if (label.width() <= 8) vn::test::saveScreen(window, u"DemoSplitScreenE2eTest_tab"_s);
    ASSERT_GT(label.width(), 8) << "the session's tab shows no performance label in " << tab->area.x() << ","
                                << tab->area.y() << " " << tab->area.width() << "x" << tab->area.height() << " of "
                                << window.width() << "x" << window.height();
    ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionXid}), 0);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionXid, QString::number(label.center().x()),
                       QString::number(label.center().y()), u"click"_s, u"1"_s}),
              0);
    // The Split switch's words: a host of one screen offers none, so the menu is read again once
    // the core's three screens are in.
    waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts(live.session)) {
            if (shown.text == u"Split"_s || shown.text == u"分屏"_s) split = shown;
          }
          return split.has_value();
        },
        8000);
    if (!split) {
      // The label's second press closes the menu.
      xdotool({u"mousemove"_s, u"--window"_s, sessionXid, QString::number(label.center().x()),
               QString::number(label.center().y()), u"click"_s, u"1"_s});
    }
  }
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSplitScreenE2eTest_displayMenu"_s);
  ASSERT_TRUE(split.has_value()) << "the display menu offers no split switch: " << joined(shownTexts(live.session)).toStdString()
                                 << "\n" << consoleTail().toStdString();
  // The switch right of its words.
  const QPoint toggle(split->area.right() + 8 + 14, split->area.center().y());
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionXid, QString::number(toggle.x()), QString::number(toggle.y()),
                     u"click"_s, u"1"_s}),
            0);

  // One split-screen window per further screen, registered with the main window.
  std::vector<SplitWindow> windows{{1, 0, 0}, {2, 0, 0}};
  ASSERT_TRUE(waitUntil(
      [&] {
        for (SplitWindow& w : windows) w.window = splitWindow(w.screen);
        return windows[0].window != 0 && windows[1].window != 0;
      },
      60000))
      << QJsonDocument(windowMap()).toJson().toStdString() << "\n" << consoleTail(60).toStdString();
  // The core made a sub-display channel for each further screen, in the session's engine.
  QList<std::pair<QString, QJsonArray>> channels = coreCalls(u"control_desktop_create_subdisplay_channel"_s);
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels.at(0), (std::pair<QString, QJsonArray>{engine, QJsonArray{pluginId, 1}}));
  EXPECT_EQ(channels.at(1), (std::pair<QString, QJsonArray>{engine, QJsonArray{pluginId, 2}}));

  // Their X windows, cascaded 30 pixels a screen from the session window and of its size.
  const quint32 appWindow = mainWindow().first;
  const auto windowList = [&] {
    QStringList listed;
    for (const auto& [xid, name] : visibleWindows()) {
      const QRect at = geometry(xid);
      listed << QString::number(xid) + u"="_s + name + u" "_s + QString::number(at.x()) + u","_s +
                    QString::number(at.y()) + u" "_s + QString::number(at.width()) + u"x"_s +
                    QString::number(at.height());
    }
    return listed.join(u", "_s).toStdString();
  };
  // Each split window is an engine of its own, which binds its screen's channel in its own core
  // (the stand-in numbers a session's sub-display channels from 1, in the order it made them), and
  // shows an X window of that engine's process besides the main window and the session window.
  // The windows on screen are read again until the engine's is among them: the engines come up one
  // after the other, and what else is on screen meanwhile (the display menu closing, a toast) is
  // not theirs.
  for (SplitWindow& w : windows) {
    QString splitEngine;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (const auto& [pid, args] : coreCalls(u"control_desktop_bind_view"_s)) {
            if (pid != engine && args.at(2).toInteger() == w.screen) splitEngine = pid;
          }
          return !splitEngine.isEmpty();
        },
        30000))
        << "no split engine bound channel " << w.screen;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (const auto& [xid, name] : visibleWindows()) {
            if (xid != live.xid && xid != appWindow && windowPid(xid) == splitEngine) w.xid = xid;
          }
          return w.xid != 0;
        },
        30000))
        << "no window of the engine of screen " << w.screen << ": " << windowList();
  }
  ASSERT_NE(windows[0].xid, windows[1].xid);
  // Each split window says it is ready; the session then delivers its events at once.
  for (int channel = 1; channel <= 2; ++channel) {
    const QByteArray line = "[remote_desktop_vm] [_onSplitScreenReady] channelId=" + QByteArray::number(channel) + " is ready";
    EXPECT_TRUE(waitUntil([&] { return consoleHas(line.constData()); }, 30000)) << line.constData();
  }

  // The session window's tab names it the main screen; its picture is still the live remote's.
  std::optional<ShownText> mainTab;
  ASSERT_TRUE(waitUntil(
      [&] {
        mainTab = shownEither(live.session, hostName + u"(Main Screen)"_s, hostName + u"(主屏)"_s);
        return mainTab.has_value();
      },
      20000))
      << joined(shownTexts(live.session)).toStdString();
  const std::optional<ShownText> mainScreen = find(shownTexts(live.session), screenName);
  ASSERT_TRUE(mainScreen.has_value());
  const QImage mainPicture = raisedPicture(live.xid, [&](const QImage& picture) {
    const QRect area = mainScreen->area.intersected(picture.rect());
    const QRgb ground = vn::test::dominantColor(picture, area);
    return vn::test::countPixels(picture, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 40); }, area) >
           area.width() * area.height() / 50;
  });
  vn::test::saveScreen(mainPicture, u"DemoSplitScreenE2eTest_main"_s);
  EXPECT_EQ(mainPicture.size(), kMainFrame.size());

  // Each split window shows its own channel's picture over its whole remote screen.
  std::vector<QImage> splitPictures;
  for (const SplitWindow& w : windows) {
    std::optional<ShownText> screen;
    ASSERT_TRUE(waitUntil([&] { return (screen = find(shownTexts(w.window), screenName)).has_value(); }, 30000))
        << "split window " << w.screen << " shows: " << joined(shownTexts(w.window)).toStdString();
    const QImage picture =
        raisedPicture(w.xid, [&](const QImage& shown) { return showsTestPicture(shown, screen->area); });
    vn::test::saveScreen(picture, u"DemoSplitScreenE2eTest_split"_s + QString::number(w.screen));
    EXPECT_TRUE(showsTestPicture(picture, screen->area)) << "split window " << w.screen << " shows no remote screen";
    EXPECT_GT(screen->area.width(), picture.width() / 2);
    splitPictures.push_back(picture);
  }
  // With their sessions started and their pictures in, the split windows are still where the
  // session cascaded them: 30 pixels right and down a screen from the session window, at its size;
  // the session window has not moved.
  EXPECT_EQ(geometry(live.xid), kMainFrame) << windowList();
  for (const SplitWindow& w : windows) {
    EXPECT_EQ(geometry(w.xid), kMainFrame.translated(30 * w.screen, 30 * w.screen))
        << "split window " << w.screen << "; " << windowList();
  }
  // The three windows at their places on the display, the session below.
  QImage screen(1600, 1000, QImage::Format_RGB32);
  screen.fill(Qt::black);
  {
    QPainter painter(&screen);
    painter.drawImage(geometry(live.xid).topLeft(), mainPicture);
    for (std::size_t i = 0; i < splitPictures.size(); ++i) {
      painter.drawImage(geometry(windows[i].xid).topLeft(), splitPictures[i]);
    }
  }
  vn::test::saveScreen(screen, u"DemoSplitScreenE2eTest_threeWindows"_s);

  // Only the rightful peer drives a split window. Through the window hub, with split window 2 as
  // their sender, a forged close-yourself to split window 1 and a forged notice to the session that
  // screen 1's window closed: both refused, by the sender the hub reports.
  const QString from = QString::number(windows[1].window);
  const QString firstKey = splitKey(1);
  ASSERT_FALSE(firstKey.isEmpty());
  const ScriptRun forgedClose =
      ctl({u"invoke"_s, u"--from"_s, from, QString::number(windows[0].window), u"splitScreenNotify"_s,
           u"{\"eventType\": \"splitScreenEventCloseYourself\"}"_s});
  EXPECT_EQ(forgedClose.out.trimmed(), u"null"_s) << forgedClose.err.toStdString();
  const QByteArray refusedClose =
      "[_runMethodSplitScreenEvent] refused splitScreenEventCloseYourself from window " + from.toUtf8();
  EXPECT_TRUE(waitUntil([&] { return consoleHas(refusedClose.constData()); }, 20000)) << consoleTail().toStdString();
  const QJsonObject notice{
      {u"keyCode"_s, firstKey}, {u"plugin_type"_s, 0}, {u"remote_id"_s, QString::fromUtf16(kLiveHostId)}};
  const ScriptRun forgedNotice =
      ctl({u"invoke"_s, u"--from"_s, from, QString::number(live.session), u"splitScreenCloseNotify"_s,
           QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact))});
  EXPECT_EQ(forgedNotice.code, 0) << forgedNotice.err.toStdString();
  const QByteArray refusedNotice =
      "[_onSplitScreenCloseNotify] refused splitScreenCloseNotify from window " + from.toUtf8();
  EXPECT_TRUE(waitUntil([&] { return consoleHas(refusedNotice.constData()); }, 20000)) << consoleTail().toStdString();
  // Both split windows stay, registered and on screen, and the session's list is as it was.
  EXPECT_EQ(splitWindow(1), windows[0].window);
  EXPECT_EQ(geometry(windows[0].xid), kMainFrame.translated(30, 30));
  EXPECT_FALSE(consoleHas("updated splitScreenEnableList"));

  // The user closes screen 1's window: its notice, from that window, is taken; split screen stays
  // on with screen 2's window.
  ASSERT_EQ(ctl({u"close-request"_s, QString::number(windows[0].window)}).code, 0);
  const QByteArray taken = "[_onSplitScreenCloseNotify] keyCode=" + firstKey.toUtf8() + ", screenIndex=1";
  EXPECT_TRUE(waitUntil([&] { return consoleHas(taken.constData()); }, 30000)) << consoleTail(60).toStdString();
  EXPECT_TRUE(waitUntil([&] { return consoleHas("updated splitScreenEnableList: [0, 2]"); }, 30000))
      << consoleTail(60).toStdString();
  EXPECT_TRUE(waitUntil([&] { return splitWindow(1) == 0; }, 30000));
  EXPECT_EQ(splitWindow(2), windows[1].window);
}

}  // namespace
