// Failures a user meets on the demo stack are told, not swallowed: the app signed in under a
// virtual display with a browser of the test's own (a script that writes down the address it is
// given). The host feature panel's extension tiles open their pages in that browser, the screen
// wall on the maker's short-link service of the installation (the stack's back end); once the
// browser is gone from the desktop, a tile says that no browser opened. In a live desktop session
// whose core refuses a resolution and records nothing, the resolution switch and the recording's
// stop say so instead of promising a switch or a saved file. A click on an offline host's row in
// the top bar's search opens the host on the device page, whose panel says it is offline.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <functional>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// An online Windows host of the seed, whose panel shows the extensions.
constexpr auto kPanelHostName = u"400800";

class DemoFailureNoticesE2eTest : public vn::test::DemoSessionTest {
 protected:
  void SetUp() override {
    DemoSessionTest::SetUp();
    // The desktop's opener, first on the app's path: the test's script, which records each
    // address it is given.
    browser = filePath(u"browser/xdg-open"_s);
    opened = filePath(u"browser/opened.txt"_s);
    QDir().mkpath(filePath(u"browser"_s));
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    environment.insert(u"PATH"_s, filePath(u"browser"_s) + u':' + environment.value(u"PATH"_s));
  }

  QStringList openedAddresses() const {
    QFile file(opened);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  std::optional<ShownText> shown(const QStringList& wanted, qint64 window = 0) const {
    for (const ShownText& text : shownTexts(window)) {
      if (wanted.contains(text.text)) return text;
    }
    return std::nullopt;
  }
  // A text of the main window inside its page, the panel scrolled down with the wheel until it is.
  std::optional<ShownText> scrolledTo(const QStringList& wanted) const {
    std::optional<ShownText> found;
    waitUntil(
        [&] {
          const std::pair<quint32, QImage> window = mainWindow();
          found = shown(wanted);
          if (found && window.second.rect().contains(found->area)) return true;
          // The side panel is the right-most 300 pixels of the page.
          xdotool({u"mousemove"_s, u"--window"_s, QString::number(window.first),
                   QString::number(window.second.width() - 150), QString::number(window.second.height() / 2),
                   u"click"_s, u"5"_s});
          return false;
        },
        30000);
    return found && mainWindow().second.rect().contains(found->area) ? found : std::nullopt;
  }

  // A click of the user's on session window `xid` at `point` of its own pixels.
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  // The session tab's display menu, opened from its performance label (the blue text right of the
  // host's name in the tab); its entries once `ready` finds what it needs among them.
  std::optional<ShownText> openDisplayMenu(const LiveHost& live, const QString& hostName,
                                           const std::function<std::optional<ShownText>()>& ready) const {
    std::optional<ShownText> tab;
    waitUntil(
        [&] {
          for (const ShownText& text : shownTexts(live.session)) {
            if (text.text == hostName && text.area.top() < 40) tab = text;
          }
          return tab.has_value();
        },
        20000);
    if (!tab) return std::nullopt;
    for (int attempt = 0; attempt < 4; ++attempt) {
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
            for (const ShownText& text : shownTexts(live.session)) {
              if (text.text == hostName && text.area.top() < 40) tab = text;
            }
            return false;
          },
          30000);
      if (label.width() <= 8) return std::nullopt;
      clickIn(live.xid, label.center());
      std::optional<ShownText> found;
      waitUntil([&] { return (found = ready()).has_value(); }, 8000);
      if (found) return found;
      clickIn(live.xid, label.center());  // the label's second press closes the menu
    }
    return std::nullopt;
  }
  // The session's core and its plug-in, from the core's bind of the view.
  std::pair<QString, qint64> sessionCore() const {
    QList<std::pair<QString, QJsonArray>> binds;
    waitUntil([&] { return !(binds = coreCalls(u"control_desktop_bind_view"_s)).isEmpty(); }, 20000);
    if (binds.isEmpty()) return {};
    return {binds.first().first, binds.first().second.at(0).toInteger()};
  }

  QString browser;
  QString opened;
};

TEST_F(DemoFailureNoticesE2eTest, ThePanelsLinksOpenInTheBrowserAndSayWhenNoBrowserOpened) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> deviceEntry;
  ASSERT_TRUE(waitUntil([&] { return (deviceEntry = shown({u"Device"_s, u"设备"_s})).has_value(); }, 30000));
  click(deviceEntry->area.center());
  std::optional<ShownText> row;
  ASSERT_TRUE(waitUntil([&] { return (row = shown({QString::fromUtf16(kPanelHostName)})).has_value(); }, 60000))
      << joined(shownTexts()).toStdString();
  click(row->area.center());
  ASSERT_TRUE(waitUntil([&] { return shown({u"2nd Monitor"_s, u"副屏"_s}).has_value(); }, 30000))
      << joined(shownTexts()).toStdString();

  // The screen wall opens on the installation's short-link service, the stack's back end.
  const std::optional<ShownText> wall = scrolledTo({u"Wall"_s, u"屏幕墙"_s});
  ASSERT_TRUE(wall.has_value()) << joined(shownTexts()).toStdString();
  click(wall->area.center());
  ASSERT_TRUE(waitUntil([&] { return !openedAddresses().isEmpty(); }, 20000)) << consoleTail().toStdString();
  const QUrl address(openedAddresses().constFirst());
  EXPECT_EQ(address.host(), u"127.0.0.1"_s) << address.toString().toStdString();
  EXPECT_EQ(address.path(), u"/TLnScy"_s) << address.toString().toStdString();
  EXPECT_TRUE(address.query().startsWith(u"userid="_s)) << address.toString().toStdString();
  EXPECT_FALSE(shown({u"Failed to open browser"_s, u"打开浏览器失败"_s}).has_value());
  vn::test::saveScreen(mainWindow().second, u"DemoFailureNoticesE2eTest_extensions"_s);

  // The browser is gone: the desktop's opener finds nothing to open the page with and says so as
  // xdg-open does ("no method available", 3), and the log tile tells that nothing opened, with the
  // address. The opener stays the test's: a machine's own xdg-open would answer for its desktop.
  {
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
  }
  QThread::msleep(400);  // past the tiles' click lock
  const std::optional<ShownText> log = scrolledTo({u"Log"_s, u"日志"_s});
  ASSERT_TRUE(log.has_value()) << joined(shownTexts()).toStdString();
  click(log->area.center());
  std::optional<ShownText> told;
  const auto notOpened = [&]() -> std::optional<ShownText> {
    for (const ShownText& text : shownTexts()) {
      if (text.text.startsWith(u"Could not open the link. Open it in your browser: "_s) ||
          text.text.startsWith(u"无法打开链接，请在浏览器中打开："_s)) {
        return text;
      }
    }
    return std::nullopt;
  };
  ASSERT_TRUE(waitUntil([&] { return (told = notOpened()).has_value(); }, 10000))
      << "a tile that opened nothing said nothing: " << joined(shownTexts()).toStdString();
  EXPECT_TRUE(told->text.contains(u"/log"_s) || told->text.contains(u"127.0.0.1"_s)) << told->text.toStdString();
  const QImage page = mainWindow().second;
  vn::test::saveScreen(page, u"DemoFailureNoticesE2eTest_noBrowser"_s);
  EXPECT_TRUE(page.rect().contains(told->area.center()));
  EXPECT_EQ(openedAddresses().size(), 1);
}

TEST_F(DemoFailureNoticesE2eTest, ARefusedResolutionAndARecordingThatWroteNoFileAreTold) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  LiveHost live;
  const QString hostName = QString::fromUtf16(kLiveHostName);
  ASSERT_NO_FATAL_FAILURE(openLiveHost(hostName, QString::fromUtf16(kLiveHostId), live));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("desktop _receiveWindowMessage init"); }, 30000))
      << consoleTail().toStdString();
  const auto [engine, pluginId] = sessionCore();
  ASSERT_FALSE(engine.isEmpty()) << "the session's core bound no view";
  // The host refuses every change of its screen's size.
  ASSERT_NO_FATAL_FAILURE(coreCommand(engine, {{u"cmd"_s, u"answer"_s},
                                               {u"fn"_s, u"control_desktop_change_displaysetting_ex"_s},
                                               {u"results"_s, QJsonArray{-1, -1, -1, -1}}}));

  // The display menu's resolutions: the remote's own size, offered as "follow the remote".
  const std::optional<ShownText> resolutionEntry = openDisplayMenu(live, hostName, [&] {
    return shownEither(live.session, u"Screen Resolution"_s, u"屏幕分辨率"_s);
  });
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_displayMenu"_s);
  ASSERT_TRUE(resolutionEntry.has_value()) << joined(shownTexts(live.session)).toStdString() << "\n"
                                           << consoleTail().toStdString();
  clickIn(live.xid, resolutionEntry->area.center());
  std::optional<ShownText> size;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text.contains(u"1600"_s) && text.text.contains(u"900"_s)) size = text;
        }
        return size.has_value();
      },
      10000))
      << "no resolution of the remote's size: " << joined(shownTexts(live.session)).toStdString();
  clickIn(live.xid, size->area.center());
  // A submenu still settling under load can take the first click as nothing, and stays open with
  // the entry shown; a user clicks it again.
  const auto asked = [&] { return !coreCalls(u"control_desktop_change_displaysetting_ex"_s).isEmpty(); };
  bool changeAsked = waitUntil(asked, 5000);
  for (int again = 0; again < 2 && !changeAsked; ++again) {
    std::optional<ShownText> still;
    for (const ShownText& text : shownTexts(live.session)) {
      if (text.text.contains(u"1600"_s) && text.text.contains(u"900"_s)) still = text;
    }
    if (still) clickIn(live.xid, still->area.center());
    changeAsked = waitUntil(asked, 5000);
  }
  ASSERT_TRUE(changeAsked) << "the resolution was not asked for: " << consoleTail().toStdString();
  std::optional<ShownText> refused;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text.startsWith(u"The remote computer did not accept this resolution"_s) ||
              text.text.startsWith(u"被控端未接受该分辨率"_s)) {
            refused = text;
          }
        }
        return refused.has_value();
      },
      10000))
      << "a refused resolution said nothing: " << joined(shownTexts(live.session)).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_resolutionRefused"_s);

  // Following the local resolution: its first-use question comes over the menu that offered it,
  // and after "Continue" the host's answer is told (the stand-in's remote display keeps its size,
  // and its core never sends the status event).
  QThread::msleep(2500);
  const std::optional<ShownText> again = openDisplayMenu(live, hostName, [&] {
    return shownEither(live.session, u"Screen Resolution"_s, u"屏幕分辨率"_s);
  });
  ASSERT_TRUE(again.has_value()) << joined(shownTexts(live.session)).toStdString();
  clickIn(live.xid, again->area.center());
  std::optional<ShownText> local;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text.startsWith(u"Local"_s) || text.text.startsWith(u"跟随本机"_s)) local = text;
        }
        return local.has_value();
      },
      10000))
      << "no local resolution entry: " << joined(shownTexts(live.session)).toStdString();
  clickIn(live.xid, local->area.center());
  // The question's buttons, its Cancel and its Continue, uncovered.
  std::optional<ShownText> proceed;
  std::optional<ShownText> refuse;
  const bool questionShown = waitUntil(
      [&] {
        proceed.reset();
        refuse.reset();
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text == u"Continue"_s || text.text == u"继续"_s) proceed = text;
          if (text.text == u"Cancel"_s || text.text == u"取消"_s) refuse = text;
        }
        return proceed.has_value() && refuse.has_value() && !proceed->covered && !refuse->covered;
      },
      15000);
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_followLocalAsked"_s);
  ASSERT_TRUE(questionShown) << "the question is missing or covered: " << joined(shownTexts(live.session)).toStdString();
  // Nothing of the menu is left over the question.
  for (const ShownText& text : shownTexts(live.session)) {
    EXPECT_FALSE(text.popup && (text.text.startsWith(u"Local"_s) || text.text.startsWith(u"跟随本机"_s)))
        << "the menu is still open over the question";
  }
  clickIn(live.xid, proceed->area.center());
  ASSERT_TRUE(waitUntil([&] { return !coreCalls(u"control_desktop_set_followdisplayex"_s).isEmpty(); }, 10000))
      << "Continue sent no follow-display request: " << consoleTail().toStdString();
  std::optional<ShownText> answered;
  ASSERT_TRUE(waitUntil(
      [&] {
        answered = shownEither(live.session, u"Failed to switch local resolution"_s, u"切换本机分辨率失败"_s);
        if (!answered) answered = shownEither(live.session, u"Local resolution switched successfully"_s, u"已切换为本机分辨率"_s);
        return answered.has_value();
      },
      30000))
      << "after Continue nothing was said: " << joined(shownTexts(live.session)).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_followLocalAnswered"_s);

  // A recording started and stopped from the session's "More" menu (the toolbar above the remote
  // picture); the core takes both and writes no file.
  const auto recordSwitch = [&]() -> std::optional<ShownText> {
    for (const ShownText& text : shownTexts(live.session)) {
      if (text.text.startsWith(u"Recording"_s) || text.text.startsWith(u"录像"_s)) return text;
    }
    return std::nullopt;
  };
  const QImage sessionPicture = display.grabWindow(live.xid);
  std::optional<ShownText> more;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if ((text.text == u"More"_s || text.text == u"更多"_s) && text.area.top() > 30 && text.area.top() < 200) more = text;
        }
        if (more) return true;
        // The toolbar above the picture opens its menus from its first button.
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text == u"Desktop"_s || text.text == u"桌面"_s) {
            clickIn(live.xid, text.area.center());
            break;
          }
        }
        QThread::msleep(800);
        return false;
      },
      20000))
      << "no More menu: " << joined(shownTexts(live.session)).toStdString();
  clickIn(live.xid, more->area.center());
  std::optional<ShownText> record;
  ASSERT_TRUE(waitUntil([&] { return (record = recordSwitch()).has_value(); }, 10000))
      << joined(shownTexts(live.session)).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_moreMenu"_s);
  // The switch at the right end of the entry's row: its knob is the row's right-most light run.
  const auto switchOf = [&](const ShownText& label) {
    const QImage window = display.grabWindow(live.xid);
    const int y = label.area.center().y();
    int right = -1;
    int left = -1;
    for (int x = window.width() - 1; x > label.area.left() + 40; --x) {
      const QRgb p = window.pixel(x, y);
      if (qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 190) {
        if (right < 0) right = x;
        left = x;
      } else if (right >= 0 && left - x > 3) {
        break;
      }
    }
    return right < 0 ? QPoint(label.area.right() + 22, y) : QPoint((left + right) / 2, y);
  };
  clickIn(live.xid, switchOf(*record));
  QList<std::pair<QString, QJsonArray>> starts;
  ASSERT_TRUE(waitUntil([&] { return !(starts = coreCalls(u"control_desktop_record_start"_s)).isEmpty(); }, 15000))
      << "no recording started: " << consoleTail().toStdString();
  const QString recording = starts.first().second.at(1).toString();
  QThread::msleep(1500);
  if (!recordSwitch()) {
    clickIn(live.xid, more->area.center());
    ASSERT_TRUE(waitUntil([&] { return (record = recordSwitch()).has_value(); }, 10000));
  }
  clickIn(live.xid, switchOf(*recordSwitch()));
  ASSERT_TRUE(waitUntil([&] { return !coreCalls(u"control_desktop_record_stop"_s).isEmpty(); }, 15000))
      << "the recording was not stopped: " << consoleTail().toStdString();
  ASSERT_FALSE(QFileInfo::exists(recording)) << recording.toStdString();
  std::optional<ShownText> told;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text.startsWith(u"Recording failed"_s) || text.text.startsWith(u"录像失败"_s)) told = text;
        }
        return told.has_value();
      },
      10000))
      << "a recording that wrote no file was not told: " << joined(shownTexts(live.session)).toStdString();
  EXPECT_FALSE(shownEither(live.session, u"Recording saved"_s, u"录像已保存成功"_s).has_value());
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoFailureNoticesE2eTest_recordingNotSaved"_s);
}

TEST_F(DemoFailureNoticesE2eTest, AClickOnAnOfflineHostsSearchRowOpensItOnTheDevicePage) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> box;
  ASSERT_TRUE(waitUntil(
      [&] {
        box = shown({u"Search/Connect Device"_s, u"搜索/连接设备"_s});
        return box.has_value() && backendLogged("remotes");
      },
      60000))
      << joined(shownTexts()).toStdString();
  click(box->area.center());
  QThread::msleep(800);
  // An offline Linux host of the seed: its row offers no remote-desktop button.
  const QString offline = u"Office-PC-01"_s;
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"60"_s, offline}), 0);
  std::optional<ShownText> row;
  ASSERT_TRUE(waitUntil(
      [&] {
        row.reset();
        for (const ShownText& text : shownTexts()) {
          if (text.text == offline && (!row || text.area.top() < row->area.top())) row = text;
        }
        return row.has_value() && shown({u"Devices"_s, u"设备"_s, u"All"_s, u"全部"_s}).has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoFailureNoticesE2eTest_offlineHit"_s);
  // The row right of its text (the row reads as its text), where a user clicks a list's row.
  const QPoint onRow(row->area.right() - 60, row->area.center().y());
  // The pointer is moved onto the row and pressed there; no focus change, which would close the
  // panel first.
  const QString window = QString::number(mainWindowId());
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(onRow.x()), QString::number(onRow.y())}),
            0);
  QThread::msleep(300);
  ASSERT_EQ(xdotool({u"click"_s, u"1"_s}), 0);

  // The device page shows the host, whose panel says that it is offline.
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        int named = 0;
        for (const ShownText& text : texts) named += text.text == offline ? 1 : 0;
        return named >= 1 && (find(texts, u"All Devices"_s) || find(texts, u"全部设备"_s)) &&
               (find(texts, u"Offline"_s) || find(texts, u"离线"_s));
      },
      30000))
      << "a click on an offline host's row opened nothing: " << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoFailureNoticesE2eTest_offlineOpened"_s);
}

}  // namespace
