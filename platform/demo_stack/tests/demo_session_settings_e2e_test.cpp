// A remote desktop's saved settings as a user meets them on the demo stack: the live host's
// settings are saved with its remote sound on, and the session opened from the host list pushes
// them to its core as it starts, so the sound feature connects. What the session asked of its core
// is read from the core's log. A setting of the session's menu that the local service refuses to
// keep is named in a toast and its box goes back to what is in force.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <functional>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// The core's feature kind of the remote sound (the desktop's is 1).
constexpr int kSoundPluginKind = 11;

class DemoSessionSettingsE2eTest : public vn::test::DemoSessionTest {
 protected:
  // The main window keeps the host's saved settings as the session reads them at its start.
  void saveHostSettings(const QJsonObject& settings) const {
    const QJsonObject payload{{u"remoteid"_s, QString::fromUtf16(kLiveHostId)},
                              {u"json"_s, QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))}};
    const ScriptRun run = ctl({u"invoke"_s, u"0"_s, u"HostStoreUpdateRemoteDesktopProperty"_s,
                               QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
  }
  // A click of the user's on session window `xid` at `point` of its own pixels.
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  // The session tab's display menu, opened from its performance label (the blue text right of the
  // host's name in the tab); what `ready` finds among its entries once it does.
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
      QRect label;
      waitUntil(
          [&] {
            const QImage window = display.grabWindow(live.xid);
            label = QRect();
            const QRect row = tab->area.adjusted(30, 0, 0, 0).intersected(window.rect());
            for (int y = row.top(); y <= row.bottom(); ++y) {
              for (int x = row.left(); x <= row.right(); ++x) {
                const QRgb p = window.pixel(x, y);
                if (qBlue(p) > 200 && qRed(p) < 130 && qGreen(p) < 160) label |= QRect(x, y, 1, 1);
              }
            }
            return label.width() > 8;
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
  bool soundConnected() const {
    for (const auto& [pid, args] : coreCalls(u"get_next_plugin_idx"_s)) {
      if (args.at(1).toInt() == kSoundPluginKind) return true;
    }
    return false;
  }
};

TEST_F(DemoSessionSettingsE2eTest, ASessionStartsWithTheHostsSavedRemoteSound) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(saveHostSettings({{u"currentPlayOtherVoice"_s, true}}));

  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(waitUntil([&] { return soundConnected(); }, 30000))
      << "the saved remote sound was not switched on; " << consoleTail(60).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSessionSettingsE2eTest_session"_s);
}

// The hardware-decoding box of the session's display menu, ticked from the host's saved settings,
// unticked while the local service refuses every write: the session names the setting in a toast,
// the box is ticked again and the service keeps decoding on.
TEST_F(DemoSessionSettingsE2eTest, AHardwareDecodingSwitchTheServiceRefusesIsNamedAndTickedAgain) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  // Decoding on, the menu's detailed settings open, the performance mode the user's own.
  ASSERT_NO_FATAL_FAILURE(saveHostSettings({{u"isEnableHardDecode"_s, true},
                                            {u"currentPerformanceMode"_s, 4},
                                            {u"currentPerformanceModeisExpanded"_s, true}}));
  LiveHost live;
  const QString hostName = QString::fromUtf16(kLiveHostName);
  ASSERT_NO_FATAL_FAILURE(openLiveHost(hostName, QString::fromUtf16(kLiveHostId), live));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("desktop _receiveWindowMessage init"); }, 30000))
      << consoleTail().toStdString();
  const auto decodingEntry = [&] {
    return shownEither(live.session, u"Hardware decode preferred"_s, u"硬件解码优先"_s);
  };
  std::optional<ShownText> decoding = openDisplayMenu(live, hostName, [&]() -> std::optional<ShownText> {
    if (const std::optional<ShownText> found = decodingEntry()) return found;
    // The detailed settings may still be folded away.
    if (const std::optional<ShownText> more = shownEither(live.session, u"Detailed settings"_s, u"详细设置"_s)) {
      clickIn(live.xid, more->area.center());
      QThread::msleep(600);
    }
    return std::nullopt;
  });
  const QImage before = display.grabWindow(live.xid);
  vn::test::saveScreen(before, u"DemoSessionSettingsE2eTest_decodingMenu"_s);
  ASSERT_TRUE(decoding.has_value()) << joined(shownTexts(live.session)).toStdString() << "\n"
                                    << consoleTail().toStdString();
  // The box left of the entry's title; a ticked one is filled with the accent blue.
  const QRect box(decoding->area.left() - 26, decoding->area.top() - 4, 24, decoding->area.height() + 8);
  const auto ticked = [&box](const QImage& picture) {
    return vn::test::countPixels(picture, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; },
                                 box) > 30;
  };
  ASSERT_TRUE(ticked(before)) << "the saved decoding does not show ticked";

  // From now on the service answers every write with an error.
  ASSERT_TRUE(serviceCommand({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"set_config"_s}, {u"ret"_s, -1}})
                  .value(u"ok"_s)
                  .toBool());
  const qsizetype writesBefore = serviceCalls(u"set_config"_s).size();
  clickIn(live.xid, decoding->area.center());
  const QStringList toast{u"\"Hardware decode preferred\" was not saved: the local service refused it"_s,
                          u"\u201C硬件解码优先\u201D未保存：本地服务拒绝了该设置"_s};
  std::optional<ShownText> named;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if (toast.contains(text.text)) named = text;
        }
        return named.has_value();
      },
      15000))
      << "the refused switch said nothing: " << joined(shownTexts(live.session)).toStdString() << "\n"
      << consoleTail(60).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSessionSettingsE2eTest_decodingRefused"_s);
  EXPECT_GT(serviceCalls(u"set_config"_s).size(), writesBefore) << "the switch never reached the service";
  // The menu stays open and its box is ticked again, as decoding is in force.
  EXPECT_TRUE(waitUntil([&] { return decodingEntry().has_value() && ticked(display.grabWindow(live.xid)); }, 10000))
      << "the box stays unticked ("
      << vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSessionSettingsE2eTest_decodingStillOff"_s)
             .toStdString()
      << ")";
  EXPECT_NE(serviceCommand({{u"cmd"_s, u"config"_s}, {u"section"_s, u"base"_s}, {u"key"_s, u"gpu_dec"_s}})
                .value(u"value"_s)
                .toString(),
            u"0"_s);
}

}  // namespace
