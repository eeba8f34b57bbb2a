// The socket detail panel on real data: the app on the demo stack under a virtual display, signed in
// to the demo account, the hardware tab opened from the rail and a socket's card clicked, as a user
// does. The study socket's power button asks about the host bound to it: "Forced Power-off" switches
// the socket off at the device simulator, with the ripple running at least two seconds however soon
// the device answers (a refusal leaves it on); the host's own shut-down takes the user to that host on the device page and
// switches nothing. A garbled status answer shows a socket offline until a refresh reads it again;
// the store socket, disabled in the seed, shows offline with the refresh tip and no
// switch or tabs; a socket whose indicator light is off shows the light-off badge, which opens the
// device's settings. Texts are looked up by what they say; painted buttons by their colour.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <signal.h>
#include <sys/types.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBrandBlue = 0xFF3773F5;
const QString kStudySocket = u"书房插座 Study socket"_s;
const QString kStudySn = u"H4B2A0007001"_s;
const QString kStoreSocket = u"门店插座 Store socket"_s;
// The host the study socket is bound to in the seed.
const QString kStudyHost = u"会议室大屏 2"_s;

class DemoHardwareSocketE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, std::initializer_list<QString> wanted) {
    for (const ShownText& shown : texts) {
      for (const QString& text : wanted) {
        if (shown.text == text) return shown;
      }
    }
    return std::nullopt;
  }
  static int countOf(const QList<ShownText>& texts, const QString& wanted) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == wanted; }));
  }
  // The box of the brand-blue disc inside `area`: rows with at least 24 blue pixels (the socket's
  // picture has a small blue light, the links blue text), empty when there are none.
  static QRect blueBox(const QImage& picture, const QRect& area) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    QRect box;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      QRect row;
      for (int x = inside.left(); x <= inside.right(); ++x) {
        if (vn::test::nearColor(rgb.pixel(x, y), kBrandBlue, 6)) row |= QRect(x, y, 1, 1);
      }
      if (row.width() >= 24) box |= row;
    }
    return box;
  }
  // Pixels of the ripple's rings round the button at `button`: bluish ones in the ring around it.
  static qsizetype ripplePixels(const QImage& picture, const QRect& button) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRect outer = button.adjusted(-36, -36, 36, 36).intersected(rgb.rect());
    const QRect inner = button.adjusted(-2, -2, 2, 2);
    qsizetype count = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
      for (int x = outer.left(); x <= outer.right(); ++x) {
        if (inner.contains(x, y)) continue;
        const QRgb pixel = rgb.pixel(x, y);
        count += qBlue(pixel) - qRed(pixel) > 25 && qBlue(pixel) > 60 ? 1 : 0;
      }
    }
    return count;
  }
  static qsizetype bluePixels(const QImage& picture, const QRect& area) {
    return vn::test::countPixels(picture, [](QRgb pixel) { return vn::test::nearColor(pixel, kBrandBlue, 6); }, area);
  }
  QString suite() const { return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()); }

  // Signed in with the demo account, the rail's hardware entry clicked until its page shows, and
  // the account's devices listed.
  void openHardwareTab() {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    openApp();
    signIn(password);
    if (::testing::Test::HasFatalFailure()) return;
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          entry = exactly(shownTexts(), {u"Hardware"_s, u"硬件"_s});
          return entry.has_value() && backendLogged("remotes");
        },
        60000))
        << "no Hardware entry: " << joined(shownTexts()).toStdString();
    const auto pageShown = [&] { return exactly(shownTexts(), {u"All Hardware"_s, u"全部硬件"_s}).has_value(); };
    for (int attempt = 0; attempt < 4 && !pageShown(); ++attempt) {
      click(entry->area.center());
      vn::test::waitUntil(pageShown, 10000);
    }
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          return countOf(texts, kStudySocket) > 0 && countOf(texts, kStoreSocket) > 0;
        },
        60000))
        << "the demo devices are not listed: " << joined(shownTexts()).toStdString();
  }
  // Clicks the card of `name` and waits for its panel, titled with the name right of the list; the
  // panel's title.
  std::optional<ShownText> openPanel(const QString& name) {
    const std::optional<ShownText> card = exactly(shownTexts(), {name});
    if (!card) return std::nullopt;
    click(card->area.center());
    std::optional<ShownText> title;
    vn::test::waitUntil(
        [&] {
          title.reset();
          QList<ShownText> named;
          for (const ShownText& shown : shownTexts()) {
            if (shown.text == name) named << shown;
          }
          if (named.size() < 2) return false;
          std::sort(named.begin(), named.end(),
                    [](const ShownText& a, const ShownText& b) { return a.area.left() < b.area.left(); });
          title = named.last();
          return true;
        },
        30000);
    return title;
  }
  static QRect panelArea(const ShownText& title) {
    return QRect(title.area.left() - 40, title.area.top(), 10000, 10000);
  }
  // Texts shown in the panel right of the list.
  QList<ShownText> panelTexts(const ShownText& title) const {
    QList<ShownText> inside;
    for (const ShownText& shown : shownTexts()) {
      if (shown.area.left() >= title.area.left() - 40) inside << shown;
    }
    return inside;
  }
  // The socket switched at the device until the panel's button shows it on: the box of its blue.
  QRect switchOnAtTheDevice(const QRect& panel) {
    QRect button;
    for (int press = 0; press < 3 && button.width() < 50; ++press) {
      const ScriptRun run = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, kStudySn, u"0"_s, u"on"_s});
      EXPECT_EQ(run.code, 0) << run.err.toStdString();
      vn::test::waitUntil(
          [&] {
            button = blueBox(mainWindow().second, panel);
            return button.width() >= 50 && button.height() >= 50;
          },
          10000);
    }
    return button;
  }
  // The dialog's filled (blue) button: the blue that was not there in `before`, the window before the tap.
  QRect dialogSureButton(const QImage& before) {
    const QImage was = before.convertToFormat(QImage::Format_RGB32);
    QRect sure;
    vn::test::waitUntil(
        [&] {
          const QImage rgb = mainWindow().second.convertToFormat(QImage::Format_RGB32);
          sure = QRect();
          for (int y = 0; y < rgb.height(); ++y) {
            for (int x = 0; x < rgb.width(); ++x) {
              if (!vn::test::nearColor(rgb.pixel(x, y), kBrandBlue, 24)) continue;
              if (was.rect().contains(x, y) && vn::test::nearColor(was.pixel(x, y), kBrandBlue, 24)) continue;
              sure |= QRect(x, y, 1, 1);
            }
          }
          return sure.width() > 40 && sure.height() > 20 && sure.width() < 300 && sure.height() < 80;
        },
        10000);
    return sure;
  }
  QList<QByteArray> backendCallsWith(const QByteArray& part) const {
    QList<QByteArray> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (line.contains(part)) found << line;
    }
    return found;
  }
  QList<QByteArray> switchCalls() const {
    QList<QByteArray> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (line.contains("set_plug_status")) found << line;
    }
    return found;
  }
};

TEST_F(DemoHardwareSocketE2eTest, TheStudySocketsSwitchAsksAboutItsHostForcedPowerOffSwitchesItAndTheHostsShutDownOpensTheHost) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  const std::optional<ShownText> title = openPanel(kStudySocket);
  vn::test::saveScreen(mainWindow().second, suite() + u"_panel"_s);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("get_plug_status"); }, 30000));

  // The tabs and the bound host with its edit link.
  QList<ShownText> texts;
  const bool framed = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return exactly(texts, {u"Details"_s, u"详情"_s}) && exactly(texts, {u"Countdown"_s, u"倒计时"_s}) &&
               exactly(texts, {u"Timer"_s, u"定时"_s}) &&
               exactly(texts, {u"Bound："_s + kStudyHost, u"已绑定："_s + kStudyHost}) &&
               exactly(texts, {u"Edit"_s, u"修改"_s});
      },
      30000);
  ASSERT_TRUE(framed) << "the panel's tabs or bound host: " << joined(texts).toStdString();

  // The electricity tab holds the statistics page with the device's readings; Details brings the
  // switch back.
  const ShownText details = *exactly(texts, {u"Details"_s, u"详情"_s});
  const std::optional<ShownText> electric = exactly(texts, {u"Electricity"_s, u"电量统计"_s});
  ASSERT_TRUE(electric) << "no electricity tab: " << joined(texts).toStdString();
  click(electric->area.center());
  const auto statisticsShown = [&] {
    const QList<ShownText> shown = panelTexts(*title);
    return exactly(shown, {u"Today's Power Consumption (kWh)"_s, u"今日用电 (度)"_s}).has_value() &&
           exactly(shown, {u"Current Current (mA)"_s, u"当前电流 (mA)"_s}).has_value();
  };
  ASSERT_TRUE(vn::test::waitUntil(statisticsShown, 15000))
      << "the electricity tab shows no statistics: " << joined(panelTexts(*title)).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_electricTab"_s);
  click(details.area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !statisticsShown(); }, 15000));

  // On at the device: the button turns blue. It lies below the tabs (the edit link above them is
  // blue too).
  const QRect panel(title->area.left() - 40, details.area.bottom() + 4, 10000, 10000);
  QRect button = switchOnAtTheDevice(panel);
  ASSERT_GE(button.width(), 50) << "the power button did not turn on; " << consoleTail().toStdString();

  // A tap asks what to do about the bound host; "Forced Power-off" sits left of the filled
  // "关机并断电". A device that refuses the switch leaves the socket on, on the device and on screen.
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"answer"_s, kStudySn, u"0"_s, u"5"_s}).code, 0);
  const qsizetype refusedBefore = switchCalls().size();
  QImage beforeTap = mainWindow().second;
  click(button.center());
  QRect sure = dialogSureButton(beforeTap);
  ASSERT_GT(sure.width(), 40) << "no dialog with its filled button; " << consoleTail().toStdString();
  click(QPoint(sure.left() - 30, sure.center().y()));
  ASSERT_TRUE(vn::test::waitUntil([&] { return switchCalls().size() > refusedBefore; }, 15000))
      << "Forced Power-off sent no switch; " << consoleTail().toStdString();
  QThread::msleep(2600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_refused"_s);
  EXPECT_GE(blueBox(mainWindow().second, panel).width(), 50) << "a refused switch shows the socket off";

  // Now the device answers in 300 ms: the socket goes off, and the ripple runs on for two seconds.
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"answer"_s, kStudySn, u"300"_s}).code, 0);
  const qsizetype switchesBefore = switchCalls().size();
  beforeTap = mainWindow().second;
  click(button.center());
  sure = dialogSureButton(beforeTap);
  vn::test::saveScreen(mainWindow().second, suite() + u"_hostDialog"_s);
  ASSERT_GT(sure.width(), 40) << "no dialog with its filled button; " << [&] {
    QStringList lines;
    for (const QString& line : consoleTail(3000).split(u'\n')) {
      if (line.contains(u"_switch"_s, Qt::CaseInsensitive) || line.contains(u"dialog"_s, Qt::CaseInsensitive) ||
          line.contains(u"router"_s, Qt::CaseInsensitive) || line.contains(u"warn"_s, Qt::CaseInsensitive) ||
          line.contains(u"error"_s, Qt::CaseInsensitive))
        lines << line;
    }
    return lines.join(u'\n');
  }().toStdString();
  QElapsedTimer sinceForced;
  click(QPoint(sure.left() - 30, sure.center().y()));
  sinceForced.start();
  ASSERT_TRUE(vn::test::waitUntil([&] { return switchCalls().size() > switchesBefore; }, 15000))
      << "Forced Power-off sent no switch; " << consoleTail().toStdString();
  const QByteArray sent = switchCalls().last();
  EXPECT_TRUE(sent.contains("index=0") && sent.contains("status=0")) << sent.toStdString();
  // The rings run round the button until two seconds have passed, however soon the device
  // answered (the device's push may show the button off before that).
  const qsizetype calm = ripplePixels(beforeTap, button);
  const bool rippled = vn::test::waitUntil([&] { return ripplePixels(mainWindow().second, button) > calm + 100; }, 5000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_ripple"_s);
  ASSERT_TRUE(rippled) << "no ripple round the button";
  // Rings fade and grow again within a sweep: the ripple has ended once none showed for a second.
  qint64 rippleFor = sinceForced.elapsed();
  const bool settled = vn::test::waitUntil(
      [&] {
        if (ripplePixels(mainWindow().second, button) > calm + 20) rippleFor = sinceForced.elapsed();
        return sinceForced.elapsed() - rippleFor > 1000;
      },
      15000);
  ASSERT_TRUE(settled) << "the ripple does not end";
  // It runs two seconds from the tap; its last rings may have faded a sweep before that, but it runs
  // on well past the device's answer at 300 ms.
  EXPECT_GE(rippleFor, 1500) << "the ripple ended with the device's answer, not after two seconds";
  EXPECT_LT(rippleFor, 6000) << "the ripple ran on long after the 300 ms answer";
  vn::test::saveScreen(mainWindow().second, suite() + u"_off"_s);
  EXPECT_LT(bluePixels(mainWindow().second, button), 200) << "the button stays on after Forced Power-off";
  // It stays off: the device's push and any re-read agree.
  QThread::msleep(1500);
  EXPECT_LT(bluePixels(mainWindow().second, button), 200) << "the button turned on again";
  EXPECT_EQ(switchCalls().size(), switchesBefore + 1) << "more than one switch was sent";

  // On again at the device; this time "关机并断电": nothing is switched, and the device page opens
  // with the bound host selected and its detail shown.
  button = switchOnAtTheDevice(panel);
  ASSERT_GE(button.width(), 50) << "the power button did not turn on again";
  beforeTap = mainWindow().second;
  click(button.center());
  sure = dialogSureButton(beforeTap);
  ASSERT_GT(sure.width(), 40) << "no dialog the second time";
  click(sure.center());
  const bool hostShown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return !exactly(texts, {u"All Hardware"_s, u"全部硬件"_s}) && countOf(texts, kStudyHost) >= 1;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_boundHost"_s);
  ASSERT_TRUE(hostShown) << "the bound host is not shown on the device page: " << joined(texts).toStdString();
  QThread::msleep(1000);
  EXPECT_EQ(switchCalls().size(), switchesBefore + 1) << "the host's shut-down switched the socket";

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoHardwareSocketE2eTest, AGarbledOrDisabledSocketShowsOfflineAndALightOffSocketsBadgeOpensItsSettings) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;

  // A status answer that is not JSON (a gateway's page) shows the study socket offline with the
  // refresh button; the refresh reads the device's real answer and the socket is online.
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"reply"_s, kStudySn, u"get_plug_status"_s, u"<html>gateway</html>"_s})
                .code,
            0);
  std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  std::optional<ShownText> refresh;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        refresh = exactly(texts, {u"Refresh"_s, u"刷新"_s});
        return refresh && exactly(texts, {u"Device Offline"_s, u"设备已离线"_s});
      },
      30000))
      << "a garbled status does not show the socket offline: " << joined(texts).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_garbled"_s);
  EXPECT_FALSE(exactly(texts, {u"Details"_s, u"详情"_s})) << "tabs on a socket read as offline";
  const qsizetype reads = backendCount("get_plug_status");
  click(refresh->area.center());
  const bool online = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return backendCount("get_plug_status") > reads && exactly(texts, {u"Details"_s, u"详情"_s}) &&
               !exactly(texts, {u"Device Offline"_s, u"设备已离线"_s});
      },
      30000);
  ASSERT_TRUE(online) << "the refresh did not bring the socket online: " << joined(texts).toStdString();

  // Disabled in the seed: the offline notice and tip with a refresh button, and nothing to operate.
  title = openPanel(kStoreSocket);
  ASSERT_TRUE(title) << "no panel of the store socket: " << joined(shownTexts()).toStdString();
  const bool offline = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return exactly(texts, {u"Please check if the socket is powered and the network is available"_s,
                               u"请检查插座是否通电、网络是否正常"_s}) &&
               exactly(texts, {u"Device Offline"_s, u"设备已离线"_s}) && exactly(texts, {u"Refresh"_s, u"刷新"_s});
      },
      30000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_offline"_s);
  ASSERT_TRUE(offline) << "the store socket's panel: " << joined(texts).toStdString();
  EXPECT_FALSE(exactly(texts, {u"Details"_s, u"详情"_s})) << "tabs on an offline socket";
  EXPECT_FALSE(exactly(texts, {u"Countdown"_s, u"倒计时"_s})) << "operations on an offline socket";
  EXPECT_LT(bluePixels(mainWindow().second, panelArea(*title)), 500) << "a switch on an offline socket";

  // The study socket with its light turned off at the device: the badge, whose tap slides in the
  // device's settings.
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"led"_s, kStudySn, u"off"_s}).code, 0);
  title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  std::optional<ShownText> badge;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        badge = exactly(panelTexts(*title), {u"指示灯已关闭"_s});
        return badge.has_value();
      },
      30000))
      << "no light-off badge: " << joined(panelTexts(*title)).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_ledBadge"_s);
  click(badge->area.center());
  const bool settings = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return exactly(texts, {u"Settings"_s, u"设置"_s}).has_value() &&
               exactly(texts, {u"Hardware Name"_s, u"硬件名称"_s}).has_value();
      },
      15000);
  ASSERT_TRUE(settings) << "the badge opened no settings page: " << joined(texts).toStdString();
  // Slid in, the settings of the socket shown (the panel showed the store socket before).
  QThread::msleep(600);
  texts = panelTexts(*title);
  vn::test::saveScreen(mainWindow().second, suite() + u"_settings"_s);
  EXPECT_GE(countOf(texts, kStudySocket), 1) << "the settings page is not the study socket's: " << joined(texts).toStdString();
  EXPECT_EQ(countOf(texts, kStoreSocket), 0) << "the settings page of the socket shown before: " << joined(texts).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// The settings road on the study socket: the panel bar's settings button slides the page in; a
// name with a blank typed in the editor is saved without it ("/smart-plug/rename", no list
// reload) and shown; the network check reads the device's Wi-Fi; the about page shows its
// identity; deleting the socket removes it from the list.
TEST_F(DemoHardwareSocketE2eTest, TheSettingsPageRenamesChecksShowsAndDeletesTheSocket) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  std::optional<ShownText> found;
  const auto waitFor = [&](std::initializer_list<QString> wanted, int ms = 30000) {
    return vn::test::waitUntil(
        [&] {
          texts = panelTexts(*title);
          found = exactly(texts, wanted);
          return found.has_value();
        },
        ms);
  };
  // Back from a sub-page: its arrow sits just left of its title.
  const auto back = [&](const ShownText& pageTitle) {
    click(QPoint(pageTitle.area.left() - 11, pageTitle.area.center().y()));
  };
  ASSERT_TRUE(waitFor({u"Settings"_s, u"设置"_s})) << "no settings button: " << joined(texts).toStdString();
  click(found->area.center());
  ASSERT_TRUE(waitFor({u"Hardware Name"_s, u"硬件名称"_s})) << "no settings page: " << joined(texts).toStdString();
  QThread::msleep(600);
  texts = panelTexts(*title);
  vn::test::saveScreen(mainWindow().second, suite() + u"_settingsPage"_s);
  EXPECT_TRUE(exactly(texts, {u"Smart socketH4-BLE-V2"_s, u"智能插座H4-BLE-V2"_s})) << joined(texts).toStdString();
  for (const auto& wanted : {std::pair{u"Power Memory"_s, u"断电记忆"_s}, std::pair{u"Indicator Light"_s, u"指示灯"_s},
                             std::pair{u"Check network"_s, u"网络检测"_s}, std::pair{u"About"_s, u"关于"_s},
                             std::pair{u"Delete Socket"_s, u"删除插座"_s}}) {
    EXPECT_TRUE(exactly(texts, {wanted.first, wanted.second})) << wanted.first.toStdString();
  }
  EXPECT_TRUE(exactly(texts, {kStudySocket})) << "the name row";
  EXPECT_TRUE(backendLogged("get_plug_status"));

  // The name editor: a typed blank is dropped, Enter saves.
  ASSERT_TRUE(waitFor({u"Hardware Name"_s, u"硬件名称"_s}));
  click(found->area.center());
  ASSERT_TRUE(waitFor({u"* Hardware NameLimit 30 chars"_s, u"* 硬件名称限制30个字符"_s}))
      << "no name editor: " << joined(texts).toStdString();
  QThread::msleep(600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_nameEditor"_s);
  const qsizetype listLoads = backendCount("wakeup/devices");
  ASSERT_EQ(xdotool({u"key"_s, u"ctrl+a"_s}), 0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"Desk Lamp"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("smart-plug/rename"); }, 20000)) << "no rename sent";
  EXPECT_TRUE(backendLogged("DeskLamp"));
  ASSERT_TRUE(waitFor({u"DeskLamp"_s})) << "the section does not show the new name: " << joined(texts).toStdString();
  EXPECT_GT(found->area.width(), 40) << "the name row's value has no room";
  EXPECT_TRUE(exactly(texts, {u"Hardware Name"_s, u"硬件名称"_s})) << "back on the settings page";
  EXPECT_EQ(backendCount("wakeup/devices"), listLoads) << "a rename reloads no list";

  // The network check.
  QThread::msleep(600);
  ASSERT_TRUE(waitFor({u"Check network"_s, u"网络检测"_s}));
  click(found->area.center());
  ASSERT_TRUE(waitFor({u"Connected Office-WiFi"_s, u"已连接Office-WiFi"_s})) << "no network state: " << joined(texts).toStdString();
  EXPECT_TRUE(exactly(texts, {u"Network is good"_s, u"网络状态良好"_s}));
  QThread::msleep(600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_networkGood"_s);
  EXPECT_TRUE(backendLogged("get_plug_wifi"));
  // The page's own title is the topmost of the two texts (the settings row lies under the page).
  std::optional<ShownText> networkTitle;
  for (const ShownText& shown : panelTexts(*title)) {
    if ((shown.text == u"Check network"_s || shown.text == u"网络检测"_s) &&
        (!networkTitle || shown.area.top() < networkTitle->area.top())) {
      networkTitle = shown;
    }
  }
  ASSERT_TRUE(networkTitle);
  back(*networkTitle);

  // The about page.
  QThread::msleep(700);
  ASSERT_TRUE(waitFor({u"About"_s, u"关于"_s}));
  click(found->area.center());
  ASSERT_TRUE(waitFor({u"68:b9:d3:10:70:01"_s})) << "no about page: " << joined(texts).toStdString();
  EXPECT_GT(found->area.width(), 80) << "the MAC address has no room";
  EXPECT_TRUE(exactly(texts, {u"About Smart socket"_s, u"关于智能插座"_s}));
  EXPECT_TRUE(exactly(texts, {u"SN"_s}));
  EXPECT_TRUE(exactly(texts, {kStudySn}));
  EXPECT_TRUE(exactly(texts, {u"H4-BLE-V2"_s}));
  EXPECT_TRUE(exactly(texts, {u"2.1.8"_s}));
  QThread::msleep(600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_about"_s);

  // Deleting the socket: asked, removed at the back end, the list reloaded without it.
  std::optional<ShownText> aboutTitle;
  for (const ShownText& shown : panelTexts(*title)) {
    if (shown.text == u"About Smart socket"_s || shown.text == u"关于智能插座"_s) aboutTitle = shown;
  }
  ASSERT_TRUE(aboutTitle);
  back(*aboutTitle);
  QThread::msleep(700);
  ASSERT_TRUE(waitFor({u"Delete Socket"_s, u"删除插座"_s}));
  // The question's texts are painted: its filled OK button is what appears.
  const QImage beforeQuestion = mainWindow().second;
  click(found->area.center());
  const QRect ok = dialogSureButton(beforeQuestion);
  ASSERT_GT(ok.width(), 30) << "no delete question with its filled OK button";
  QThread::msleep(400);
  vn::test::saveScreen(mainWindow().second, suite() + u"_deleteQuestion"_s);
  click(ok.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("smart-plug/delete"); }, 20000)) << "no delete sent";
  ASSERT_TRUE(vn::test::waitUntil([&] { return countOf(shownTexts(), u"DeskLamp"_s) == 0; }, 30000))
      << "the deleted socket is still shown: " << joined(shownTexts()).toStdString();
  EXPECT_GT(countOf(shownTexts(), kStoreSocket), 0) << "the list is shown again";
  vn::test::saveScreen(mainWindow().second, suite() + u"_deleted"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// The settings slid in over the study socket stay open when the user picks the store socket in the
// list, and show the store socket's settings: its name, not the study socket's under the new
// selection. Back, the panel is the store socket's page.
TEST_F(DemoHardwareSocketE2eTest, TheOpenSettingsFollowTheSocketPickedInTheList) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  std::optional<ShownText> found;
  const auto waitFor = [&](std::initializer_list<QString> wanted, int ms = 30000) {
    return vn::test::waitUntil(
        [&] {
          texts = panelTexts(*title);
          found = exactly(texts, wanted);
          return found.has_value();
        },
        ms);
  };
  ASSERT_TRUE(waitFor({u"Settings"_s, u"设置"_s})) << "no settings button: " << joined(texts).toStdString();
  click(found->area.center());
  ASSERT_TRUE(waitFor({u"Hardware Name"_s, u"硬件名称"_s})) << "no settings page: " << joined(texts).toStdString();
  QThread::msleep(600);
  ASSERT_TRUE(waitFor({kStudySocket})) << "the settings are not the study socket's: " << joined(texts).toStdString();
  const std::optional<ShownText> nameRow = exactly(panelTexts(*title), {u"Hardware Name"_s, u"硬件名称"_s});
  ASSERT_TRUE(nameRow);

  // The store socket's card, left of the panel.
  std::optional<ShownText> card;
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == kStoreSocket && shown.area.right() < title->area.left()) card = shown;
  }
  ASSERT_TRUE(card) << "no card of the store socket: " << joined(shownTexts()).toStdString();
  click(card->area.center());
  const bool followed = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return countOf(texts, kStoreSocket) >= 1 && countOf(texts, kStudySocket) == 0 &&
               exactly(texts, {u"Hardware Name"_s, u"硬件名称"_s}).has_value();
      },
      20000);
  QThread::msleep(600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_settingsFollow"_s);
  ASSERT_TRUE(followed) << "the settings shown under the store socket's selection: " << joined(texts).toStdString();
  {
    const std::optional<ShownText> row = exactly(texts, {u"Hardware Name"_s, u"硬件名称"_s});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->area.top(), nameRow->area.top()) << "the settings page is not where it was: it slid again";
  }
  // Back from the settings: the store socket's own page, offline as seeded. The page's title is
  // the leftmost "Settings" (the bar's button under the page is at the right).
  std::optional<ShownText> settingsTitle;
  for (const ShownText& shown : panelTexts(*title)) {
    if ((shown.text == u"Settings"_s || shown.text == u"设置"_s) &&
        (!settingsTitle || shown.area.left() < settingsTitle->area.left())) {
      settingsTitle = shown;
    }
  }
  ASSERT_TRUE(settingsTitle);
  click(QPoint(settingsTitle->area.left() - 11, settingsTitle->area.center().y()));
  const bool back = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return !exactly(texts, {u"Hardware Name"_s, u"硬件名称"_s}) && exactly(texts, {u"Device Offline"_s, u"设备已离线"_s});
      },
      20000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_settingsFollowBack"_s);
  ASSERT_TRUE(back) << "not back on the store socket's page: " << joined(texts).toStdString();
  EXPECT_GE(countOf(texts, kStoreSocket), 1) << joined(texts).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// In a window made as large as the screen the side panel grows with it instead of keeping its
// narrow width: the study socket's panel and its tabs take the room there is.
TEST_F(DemoHardwareSocketE2eTest, TheSidePanelGrowsWithALargeWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  const QString mainId = QString::number(mainWindow().first);
  // The test display is 1600 x 1000, as scripts/run makes it.
  const QSize screen(1600, 1000);
  ASSERT_EQ(xdotool({u"windowmove"_s, mainId, u"0"_s, u"0"_s}), 0);
  ASSERT_EQ(xdotool({u"windowsize"_s, mainId, QString::number(screen.width()), QString::number(screen.height())}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return mainWindow().second.width() >= screen.width() - 8; }, 10000))
      << "the window is " << mainWindow().second.width() << " wide on a screen " << screen.width() << " wide";
  std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  std::optional<ShownText> details;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        details = exactly(panelTexts(*title), {u"Details"_s, u"详情"_s});
        return details.has_value();
      },
      30000))
      << "no tabs: " << joined(panelTexts(*title)).toStdString();
  QThread::msleep(600);
  const QImage window = mainWindow().second;
  vn::test::saveScreen(window, suite() + u"_largeWindowPanel"_s);
  // The panel reaches from left of its title's back arrow to the window's right edge.
  const int panelWidth = window.width() - (title->area.left() - 38);
  EXPECT_GT(panelWidth, 340) << "the panel kept its narrow width in a " << window.width() << " wide window";
  EXPECT_LT(panelWidth, window.width() / 3) << "the list keeps the larger share";

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// The firmware road on the study socket offered "2.2.0": entering its page asks (the notes, the
// restart hint), Upgrade slides the firmware page in, Update Now starts the device's upgrade
// ("plug_upgrade"), which the page follows to its end; the offer is not asked again.
TEST_F(DemoHardwareSocketE2eTest, AnOfferedFirmwareIsAskedOnEntryAndUpgradedFromItsPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"firmware"_s, kStudySn, u"2.2.0"_s,
                                     u"Reconnects faster\\nThe light follows the outlet"_s, u"abc123"_s})
                .code,
            0);
  std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  std::optional<ShownText> found;
  const auto waitFor = [&](std::initializer_list<QString> wanted, int ms = 30000) {
    return vn::test::waitUntil(
        [&] {
          texts = shownTexts();
          found = exactly(texts, wanted);
          return found.has_value();
        },
        ms);
  };
  // The dialog's title and buttons are painted: the notes and the hint show it, its filled
  // button is "Upgrade".
  ASSERT_TRUE(waitFor({u"Reconnects faster\nThe light follows the outlet"_s})) << "no offer: " << joined(texts).toStdString();
  const std::optional<ShownText> hint = exactly(texts, {u"Note: The smart plug will restart after a successful upgrade."_s,
                                                        u"注：升级成功后插座将自动重启"_s});
  ASSERT_TRUE(hint) << joined(texts).toStdString();
  // The filled button in the dialog's footer, below the hint.
  QThread::msleep(400);
  const QRect upgrade = blueBox(mainWindow().second, QRect(hint->area.left() - 40, hint->area.bottom(), 700, 140));
  ASSERT_GT(upgrade.width(), 40) << "no dialog with its filled button";
  QThread::msleep(300);
  vn::test::saveScreen(mainWindow().second, suite() + u"_offer"_s);
  click(upgrade.center());
  ASSERT_TRUE(waitFor({u"Update Now"_s, u"立即更新"_s})) << "no firmware page: " << joined(texts).toStdString();
  EXPECT_TRUE(exactly(texts, {u"2.2.0"_s}));
  QThread::msleep(600);
  vn::test::saveScreen(mainWindow().second, suite() + u"_firmwarePage"_s);
  // Where the button is once the page has slid in.
  ASSERT_TRUE(waitFor({u"Update Now"_s, u"立即更新"_s}));
  click(found->area.center());
  // The start is the one "plug_upgrade" line that is no status read.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendCount("plug_upgrade") > backendCount("plug_upgrade_status"); }, 20000))
      << "no upgrade started";
  EXPECT_TRUE(backendLogged("abc123")) << "the release's MD5 goes with the start";
  EXPECT_TRUE(waitFor({u"Upgrading firmware..."_s, u"固件升级中..."_s}, 10000));
  QThread::msleep(2500);
  vn::test::saveScreen(mainWindow().second, suite() + u"_upgrading"_s);
  ASSERT_TRUE(waitFor({u"Firmware upgraded successfully"_s, u"固件升级成功"_s}, 40000))
      << "the upgrade did not end: " << joined(texts).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_upgraded"_s);
  EXPECT_TRUE(backendLogged("plug_upgrade_status"));

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// Answers of the wrong shape from the device: a status without "response" shows the socket online
// and off (although it is on at the device), a countdown whose count is not a number shows none.
TEST_F(DemoHardwareSocketE2eTest, AStatusWithoutResponseShowsTheSocketOffAndAnOddCountdownShowsNone) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, kStudySn, u"0"_s, u"on"_s}).code, 0);
  for (const QStringList& reply : {QStringList{u"get_plug_status"_s, uR"({"result":0})"_s, u"5"_s},
                                   QStringList{u"plug_cntdown_get"_s, uR"({"result":0,"count":"x","action":1})"_s, u"5"_s}}) {
    ASSERT_EQ(script(u"demo-stack"_s, QStringList{u"hardware"_s, u"reply"_s, kStudySn} + reply).code, 0);
  }
  const std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return exactly(texts, {u"Details"_s, u"详情"_s}) && backendLogged("plug_cntdown_get");
      },
      30000))
      << "the socket is not shown online: " << joined(texts).toStdString();
  QThread::msleep(1500);
  texts = panelTexts(*title);
  vn::test::saveScreen(mainWindow().second, suite() + u"_oddAnswers"_s);
  const ShownText details = *exactly(texts, {u"Details"_s, u"详情"_s});
  const QRect below(title->area.left() - 40, details.area.bottom() + 4, 10000, 10000);
  EXPECT_LT(blueBox(mainWindow().second, below).width(), 50) << "a status without outlets shows the socket on";
  EXPECT_FALSE(exactly(texts, {u"Device Offline"_s, u"设备已离线"_s})) << "read as offline";
  for (const ShownText& shown : texts) {
    EXPECT_FALSE(shown.text.contains(u"Turn on in"_s) || shown.text.contains(u"后开启"_s)) << "a countdown tip: "
                                                                                          << shown.text.toStdString();
  }

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// A countdown as a user sets one on the count down tab: 1 h 5 min picked by tapping the rows below
// the middle one, started on the device, shown on the details tab as the time until the socket
// (off in the seed) turns on, and cancelled on the device; started again and run out on the
// device's clock, which switches the socket on.
TEST_F(DemoHardwareSocketE2eTest, ACountdownPickedOnTheCountDownTabRunsOnTheDeviceShowsItsTipAndIsCancelled) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  const std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  std::optional<ShownText> details;
  std::optional<ShownText> countDown;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = panelTexts(*title);
        details = exactly(texts, {u"Details"_s, u"详情"_s});
        countDown = exactly(texts, {u"Countdown"_s, u"倒计时"_s});
        return details && countDown && backendLogged("plug_cntdown_get");
      },
      30000))
      << joined(panelTexts(*title)).toStdString();
  click(countDown->area.center());

  std::optional<ShownText> hours;
  std::optional<ShownText> minutes;
  std::optional<ShownText> start;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = panelTexts(*title);
        hours = exactly(texts, {u"h"_s, u"小时"_s});
        minutes = exactly(texts, {u"min"_s, u"分钟"_s});
        start = exactly(texts, {u"Start countdown"_s, u"开始倒计时"_s});
        return hours && minutes && start;
      },
      15000))
      << "the count down tab shows no picker: " << joined(panelTexts(*title)).toStdString();
  // A tap on a row below the middle one selects it: one row for the hour, 2 + 2 + 1 for the minutes.
  const auto tapRowsBelow = [&](const ShownText& column, int rows) {
    click(QPoint(column.area.center().x(), column.area.center().y() + rows * 44));
    QThread::msleep(600);
  };
  tapRowsBelow(*hours, 1);
  tapRowsBelow(*minutes, 2);
  tapRowsBelow(*minutes, 2);
  tapRowsBelow(*minutes, 1);
  vn::test::saveScreen(mainWindow().second, suite() + u"_picked"_s);
  click(start->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("plug_cntdown_add"); }, 15000))
      << "no countdown was started; " << consoleTail().toStdString();
  QByteArray added;
  QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  for (const QByteArray& line : calls.readAll().split('\n')) {
    if (line.contains("plug_cntdown_add")) added = line;
  }
  EXPECT_TRUE(added.contains("count=3900") && added.contains("action=1")) << added.toStdString();

  // The details tab tells when the socket turns on.
  click(details->area.center());
  const QStringList tips{u"Turn on in 1h 5min"_s, u"Turn on in 1h 4min"_s, u"1小时5分钟后开启"_s, u"1小时4分钟后开启"_s};
  std::optional<ShownText> tip;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        tip.reset();
        for (const ShownText& shown : panelTexts(*title)) {
          if (tips.contains(shown.text)) tip = shown;
        }
        return tip.has_value();
      },
      15000))
      << "no countdown tip: " << joined(panelTexts(*title)).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_tip"_s);

  // Cancelled on the count down tab: deleted on the device, and the tip goes.
  click(countDown->area.center());
  std::optional<ShownText> cancel;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        cancel = exactly(panelTexts(*title), {u"Cancel"_s, u"取消"_s});
        return cancel.has_value();
      },
      15000))
      << "no cancel on the running countdown: " << joined(panelTexts(*title)).toStdString();
  vn::test::saveScreen(mainWindow().second, suite() + u"_running"_s);
  click(cancel->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("plug_cntdown_del"); }, 15000))
      << "the countdown was not cancelled on the device";
  click(details->area.center());
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : panelTexts(*title)) {
          if (tips.contains(shown.text)) return false;
        }
        return true;
      },
      15000))
      << "the tip stays after the cancel";

  // Picked and started again, then run out on the device's clock: the device switches the socket
  // on and pushes it, and the details tab shows it on without the tip.
  click(countDown->area.center());
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = panelTexts(*title);
        hours = exactly(texts, {u"h"_s, u"小时"_s});
        minutes = exactly(texts, {u"min"_s, u"分钟"_s});
        start = exactly(texts, {u"Start countdown"_s, u"开始倒计时"_s});
        return hours && minutes && start;
      },
      15000));
  tapRowsBelow(*hours, 1);
  tapRowsBelow(*minutes, 2);
  tapRowsBelow(*minutes, 2);
  tapRowsBelow(*minutes, 1);
  // The button takes taps again once the cancel has settled; a tap before that is given again.
  bool restarted = false;
  for (int attempt = 0; attempt < 3 && !restarted; ++attempt) {
    click(start->area.center());
    restarted = vn::test::waitUntil([&] { return backendCount("plug_cntdown_add") >= 2; }, 5000);
  }
  vn::test::saveScreen(mainWindow().second, suite() + u"_restarted"_s);
  ASSERT_TRUE(restarted) << "the second countdown was not started";
  click(details->area.center());
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : panelTexts(*title)) {
          if (tips.contains(shown.text)) return true;
        }
        return false;
      },
      15000))
      << "no tip for the second countdown";
  const QRect below(title->area.left() - 40, details->area.bottom() + 4, 10000, 10000);
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"clock"_s, u"3900"_s}).code, 0);
  const bool ranOut = vn::test::waitUntil(
      [&] {
        if (blueBox(mainWindow().second, below).width() < 50) return false;
        for (const ShownText& shown : panelTexts(*title)) {
          if (tips.contains(shown.text)) return false;
        }
        return true;
      },
      20000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_ranOut"_s);
  EXPECT_TRUE(ranOut) << "the countdown run out on the device does not show the socket on without the tip: "
                      << joined(panelTexts(*title)).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

// A switch at the device reaches the switch log: the electricity tab's preview shows it, and the
// preview's header opens the whole log over the panel, which asks the back end for page 1 again.
TEST_F(DemoHardwareSocketE2eTest, ASwitchAtTheDeviceShowsInTheElectricityTabsPreviewAndItsSwitchLog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  // Switched before the panel opens: its electricity tab reads the log as it is built.
  ASSERT_EQ(script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, kStudySn, u"0"_s, u"on"_s}).code, 0);
  const std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("get_plug_status"); }, 30000));

  std::optional<ShownText> electric;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        electric = exactly(panelTexts(*title), {u"Electricity"_s, u"电量统计"_s});
        return electric.has_value();
      },
      30000))
      << "no electricity tab: " << joined(panelTexts(*title)).toStdString();
  click(electric->area.center());
  // The preview entry names the device and reads " open" after it.
  std::optional<ShownText> preview;
  std::optional<ShownText> header;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> shown = panelTexts(*title);
        preview = find(shown, kStudySocket + u" open"_s);
        if (!preview) preview = find(shown, kStudySocket + u" 开启"_s);
        header = exactly(shown, {u"Electricity log"_s, u"用电日志"_s});
        return preview.has_value() && header.has_value();
      },
      20000))
      << "no switch preview: " << joined(panelTexts(*title)).toStdString() << "; calls: "
      << backendCallsWith("status-logs").join('\n').toStdString() << "; " << consoleTail().toStdString();
  EXPECT_FALSE(backendCallsWith("get-status-logs").isEmpty());

  // The card stands below the chart: the page is scrolled with the wheel until its header shows,
  // the pointer staying where the chart comes to stand under it (the chart passes the wheel on).
  const int windowHeight = mainWindow().second.height();
  for (int turn = 0; turn < 10 && header->area.bottom() > windowHeight - 24; ++turn) {
    const QString id = QString::number(mainWindow().first);
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(electric->area.center().x()),
             QString::number(electric->area.bottom() + 200), u"click"_s, u"5"_s});
    QThread::msleep(150);
    header = exactly(panelTexts(*title), {u"Electricity log"_s, u"用电日志"_s});
    ASSERT_TRUE(header);
  }
  ASSERT_LT(header->area.bottom(), windowHeight - 24) << "the switch-log card was not scrolled into view";
  vn::test::saveScreen(mainWindow().second, suite() + u"_switchPreview"_s);
  const qsizetype asked = backendCallsWith("get-status-logs").size();
  click(header->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendCallsWith("get-status-logs").size() > asked; }, 15000))
      << "the switch log asked for nothing; " << consoleTail().toStdString();
  EXPECT_TRUE(backendCallsWith("get-status-logs").last().contains("page=1"));
  // The log page: its title over a card whose first entry has the green dot of a switch on.
  QRect panel;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        // The page's own title stands at the top, above the preview card's header it covers.
        std::optional<ShownText> logTitle;
        for (const ShownText& shown : panelTexts(*title)) {
          if (shown.text != u"Electricity log"_s && shown.text != u"用电日志"_s) continue;
          if (!logTitle || shown.area.top() < logTitle->area.top()) logTitle = shown;
        }
        if (!logTitle || logTitle->area.top() > title->area.bottom() + 60) return false;
        panel = QRect(title->area.left() - 40, logTitle->area.bottom(), 400, 300);
        return vn::test::countPixels(mainWindow().second, [](QRgb p) {
                 return qGreen(p) > 140 && qRed(p) < 60 && qBlue(p) < 90;
               }, panel) >= 12;
      },
      15000))
      << "no switch log with a green dot: " << joined(panelTexts(*title)).toStdString();
  QThread::msleep(600);  // the page has slid in
  vn::test::saveScreen(mainWindow().second, suite() + u"_switchLog"_s);
}

// The electricity tab's weekly chart is the web console's chart page in a web view: the page asks
// the stand-in for its picture with the account's token, and the overview reads the socket every
// 10 s while it shows, and no more once another device is shown.
TEST_F(DemoHardwareSocketE2eTest, TheElectricityTabShowsTheWeeklyChartPageAndReadsTheSocketEveryTenSeconds) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  const std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  std::optional<ShownText> electric;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        electric = exactly(panelTexts(*title), {u"Electricity"_s, u"电量统计"_s});
        return electric.has_value();
      },
      30000))
      << "no electricity tab: " << joined(panelTexts(*title)).toStdString();
  click(electric->area.center());

  const auto chartCalls = [&] {
    QList<QJsonObject> calls;
    for (const QByteArray& line : backendCallsWith("\"route\":\"chart_page\"")) {
      calls << QJsonDocument::fromJson(line).object();
    }
    return calls;
  };
  ASSERT_TRUE(vn::test::waitUntil([&] { return !chartCalls().isEmpty(); }, 90000))
      << "the chart page asked for no picture; " << consoleTail().toStdString();
  const QJsonObject call = chartCalls().first();
  const QString location = call.value(u"location"_s).toString();
  EXPECT_EQ(call.value(u"kind"_s).toString(), u"week"_s);
  EXPECT_EQ(call.value(u"sn"_s).toString(), kStudySn);
  // The page is asked for the app's look: the panel's background tells which.
  const QImage shown = mainWindow().second;
  const bool dark = qGray(shown.pixel(title->area.right() + 4, title->area.bottom() + 4)) < 128;
  const QString theme = dark ? u"dark"_s : u"light"_s;
  EXPECT_TRUE(location.contains(u"/subs/vncc-mobile-web/chart.html#/pdu/electric/?theme="_s + theme + u"&lang="_s))
      << location.toStdString();
  EXPECT_TRUE(location.contains(u"&sn=H4B2A0007001&token=sha256:"_s)) << location.toStdString();
  EXPECT_FALSE(location.contains(u"index="_s)) << "a socket's weekly chart names no outlet";
  EXPECT_FALSE(call.contains(u"refused"_s));

  // The bars in the card under its header, drawn in the brand's blue.
  std::optional<ShownText> header;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        // The card bears the title as well: the header is the smallest box of it.
        header.reset();
        for (const ShownText& text : panelTexts(*title)) {
          if (text.text != u"Electricity Details"_s && text.text != u"用电详情"_s) continue;
          if (!header || text.area.height() < header->area.height()) header = text;
        }
        return header.has_value();
      },
      20000))
      << joined(panelTexts(*title)).toStdString();
  const QRect chartArea(header->area.left() - 16, header->area.bottom() + 6, header->area.width() + 32, 240);
  const bool bars = vn::test::waitUntil([&] { return bluePixels(mainWindow().second, chartArea) > 150; }, 40000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_weeklyChart"_s);
  ASSERT_TRUE(bars) << "no bars in the chart card " << header->area.x() << "," << header->area.y();

  // The live reading: every 10 s while the tab shows.
  const auto readings = [&] {
    qsizetype count = 0;
    for (const QByteArray& line : backendCallsWith("get_plug_electric")) count += line.contains(kStudySn.toUtf8()) ? 1 : 0;
    return count;
  };
  const qsizetype before = readings();
  QThread::msleep(25500);
  const qsizetype during = readings() - before;
  EXPECT_GE(during, 2) << "fewer readings than one each 10 s";
  EXPECT_LE(during, 3) << "more readings than one each 10 s";

  // Another device in the panel: the study socket is read no more.
  const std::optional<ShownText> other = openPanel(kStoreSocket);
  ASSERT_TRUE(other) << joined(shownTexts()).toStdString();
  QThread::msleep(1500);
  const qsizetype closed = readings();
  QThread::msleep(12000);
  EXPECT_EQ(readings(), closed) << "the study socket was still read after its page closed";
}

}  // namespace

namespace {

class DemoHardwareSocketTimerE2eTest : public DemoHardwareSocketE2eTest {
 protected:
  QJsonObject backendCommand(const QJsonObject& command) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    if (!ctl.waitForFinished(20000) || ctl.exitCode() != 0) return {};
    return QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
  }
  // The study socket's timers at the device simulator, as "time/repeat/action" texts.
  QStringList timersAtTheDevice() const {
    QStringList timers;
    const QJsonObject state = backendCommand({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kStudySn}});
    for (const QJsonValue& timer : state.value(u"timers"_s).toArray().at(0).toArray()) {
      timers << QString::number(timer[u"time"_s].toInt()) + u'/' + QString::number(timer[u"repeat"_s].toInt()) + u'/' +
                    QString::number(timer[u"action"_s].toInt());
    }
    return timers;
  }
  void hold(const QStringList& arguments) {
    const ScriptRun run = script(u"demo-stack"_s, QStringList{u"hardware"_s} + arguments);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
  }
  // Ends the app the test opened at once, as a crash or a kill does: the app program among the
  // children of the script that started it, by its pid.
  void killApp() {
    const qint64 script = app.processId();
    QFile children(u"/proc/%1/task/%1/children"_s.arg(script));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const QString appName = QFileInfo(QString::fromUtf8(VN_APP_PATH)).fileName();
    int killed = 0;
    QStringList seen;
    for (const QByteArray& pid : children.readAll().simplified().split(' ')) {
      if (pid.isEmpty()) continue;
      // A build that replaced the program meanwhile leaves its running copy marked deleted.
      QString program = QFileInfo(u"/proc/"_s + QString::fromLatin1(pid) + u"/exe"_s).symLinkTarget();
      if (program.endsWith(u" (deleted)"_s)) program.chop(10);
      seen << QString::fromLatin1(pid) + u' ' + program;
      if (QFileInfo(program).fileName() != appName) continue;
      killed += ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL) == 0 ? 1 : 0;
    }
    ASSERT_EQ(killed, 1) << "the app's process was not found among " << seen.join(u", "_s).toStdString();
    ASSERT_TRUE(app.waitForFinished(15000));
  }
  qsizetype timerWrites() const {
    return backendCallsWith("plug_timer_set").size() + backendCallsWith("plug_timer_del").size() +
           backendCallsWith("plug_timer_add").size();
  }
};

// A timer edit on the study socket's timing tab, as a user makes one: the card tapped, the editor's
// Save. Whatever step of it the device refuses, and if the app is killed while the device's
// answer is still on its way, the user's timer is still on the device.
TEST_F(DemoHardwareSocketTimerE2eTest, ATimerEditThatIsRefusedOrKilledBeforeTheAnswerLeavesTheUsersTimer) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  const std::optional<ShownText> title = openPanel(kStudySocket);
  ASSERT_TRUE(title) << "no panel of the study socket: " << joined(shownTexts()).toStdString();
  std::optional<ShownText> timing;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        timing = exactly(panelTexts(*title), {u"Timer"_s, u"定时"_s});
        return timing.has_value();
      },
      30000))
      << joined(panelTexts(*title)).toStdString();
  const QStringList before = timersAtTheDevice();
  ASSERT_EQ(before, QStringList{u"1320/2/1"_s}) << "the socket's one timer of the seed";
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("plug_cntdown_get"); }, 30000)) << "the panel did not load";
  click(timing->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("plug_timer_get"); }, 15000)) << "the timing tab did not load";
  QThread::msleep(1500);
  vn::test::saveScreen(mainWindow().second, suite() + u"_timerTab"_s);
  // The tab's one card (its texts are painted) lies below the tab bar, right under the add button.
  click(QPoint(timing->area.center().x() - 40, timing->area.center().y() + 125));
  // The editor, titled "Edit"; its painted Save link ends the title's row.
  std::optional<ShownText> edit;
  const auto editorShown = [&] {
    edit = exactly(panelTexts(*title), {u"Edit"_s, u"编辑"_s});
    return edit.has_value();
  };
  ASSERT_TRUE(vn::test::waitUntil(editorShown, 15000)) << "no editor: " << joined(shownTexts()).toStdString();
  QThread::msleep(800);
  vn::test::saveScreen(mainWindow().second, suite() + u"_timerEditor"_s);
  const std::optional<ShownText> save =
      ShownText{u"Save"_s, QRect(mainWindow().second.width() - 48, edit->area.top() - 6, 32, 20)};
  vn::test::saveScreen(mainWindow().second, suite() + u"_timerEditor"_s);

  // Every step an edit could take is refused at the device: a change in place, and the addition
  // (twice: the new timer, and the old one put back after a deletion).
  hold({u"answer"_s, kStudySn, u"0"_s, u"9"_s, u"plug_timer_set"_s});
  hold({u"reply"_s, kStudySn, u"plug_timer_add"_s, u"{\"result\":8}"_s, u"2"_s});
  qsizetype writes = timerWrites();
  click(save->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return timerWrites() > writes; }, 15000)) << consoleTail().toStdString();
  // The refusal shows, and the editor stays with what the user set.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return exactly(shownTexts(), {u"Schedule does not exist"_s, u"定时不存在"_s}).has_value(); }, 15000))
      << joined(shownTexts()).toStdString();
  QThread::msleep(1500);
  vn::test::saveScreen(mainWindow().second, suite() + u"_refused"_s);
  EXPECT_EQ(timersAtTheDevice(), before) << "a refused edit leaves the user's timer";
  ASSERT_TRUE(vn::test::waitUntil(editorShown, 15000)) << "the editor stays open after a failure";

  // The device does the next step at once but its answer is held; the app goes before it comes.
  hold({u"answer"_s, kStudySn, u"20000"_s, u"0"_s, u"plug_timer_set"_s});
  hold({u"answer"_s, kStudySn, u"20000"_s, u"0"_s, u"plug_timer_del"_s});
  writes = timerWrites();
  click(save->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return timerWrites() > writes; }, 15000)) << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(killApp());
  EXPECT_EQ(timersAtTheDevice(), before) << "killed before the answer, the user's timer is on the device";
}

}  // namespace
