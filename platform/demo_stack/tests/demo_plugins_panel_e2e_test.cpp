// The host feature panel on the demo stack's device page: signed in, a click on an online Windows
// host's row opens its feature panel in the side panel with its grid and extensions; the three
// dots slide the detail panel in; "2nd Monitor" asks the back end to offer this PC's screen to
// the host; "Camera" opens the host's camera session window. What the app did is read from the
// back end's call log and the window hub's registry. The power menu of the panel's header restarts
// and shuts the host down once the user confirmed; "Hardware" of a host without power-on hardware
// leads to the hardware page.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kHostName = u"400800";
constexpr auto kHostId = u"100000003";

class DemoPluginsPanelE2eTest : public vn::test::DemoAppTest {
 protected:
  void service(const QJsonObject& command) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(serviceCtl.waitForFinished(20000));
    ASSERT_EQ(serviceCtl.exitCode(), 0) << serviceCtl.readAllStandardError().toStdString();
  }
  // The power actions the host side was sent: the "act" of each call of its control page.
  QStringList powerActionsSent() const {
    QStringList sent;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return sent;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (!line.contains("control.cgi")) continue;
      for (const char* act : {"reboot", "shutdown"}) {
        if (line.contains(act)) sent << QString::fromLatin1(act);
      }
    }
    return sent;
  }
  std::optional<ShownText> shownIn(qint64 session, const QStringList& wanted) const {
    for (const ShownText& shown : shownTexts(session)) {
      if (wanted.contains(shown.text)) return shown;
    }
    return std::nullopt;
  }
  // A user's click on session window `xid` at `point` of its own pixels.
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  std::optional<ShownText> exactly(const QStringList& wanted) const {
    const QImage page = mainWindow().second;
    for (const ShownText& shown : shownTexts()) {
      if (wanted.contains(shown.text) && page.rect().contains(shown.area.center())) return shown;
    }
    return std::nullopt;
  }
  std::optional<ShownText> waitFor(const QStringList& wanted, int ms = 30000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil([&] { return (shown = exactly(wanted)).has_value(); }, ms);
    return shown;
  }
  // The side panel is the right-most 300 pixels of the page.
  void photograph(const QString& name) const {
    const QImage page = mainWindow().second;
    vn::test::saveScreen(page, u"DemoPluginsPanelE2eTest_"_s + name);
    ASSERT_GE(page.width(), 900);
    const QRect panel(page.width() - 300, 60, 300, page.height() - 120);
    const QRgb background = vn::test::dominantColor(page, panel);
    EXPECT_GT(vn::test::countPixels(page, [&](QRgb p) { return !vn::test::nearColor(p, background, 24); }, panel),
              panel.width() * panel.height() / 60)
        << name.toStdString() << ": the side panel is blank";
  }
};

TEST_F(DemoPluginsPanelE2eTest, AHostsFeaturePanelOpensItsDetailsAndStartsItsFeatures) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  // This PC can serve as an extended screen: the service says so when asked.
  ASSERT_NO_FATAL_FAILURE(service(QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"is_support_extendscreen"_s}, {u"ret"_s, 1}}));
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  std::optional<ShownText> row = waitFor({QString::fromUtf16(kHostName)}, 60000);
  ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
  click(row->area.center());

  // The panel of the host: its feature tiles and its extensions (below them, scrolled out of view).
  const std::optional<ShownText> monitor = waitFor({u"2nd Monitor"_s, u"副屏"_s});
  ASSERT_TRUE(monitor.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  for (const QStringList& wanted : {QStringList{u"Desktop Watch"_s, u"桌面观看"_s}, QStringList{u"Camera"_s, u"摄像头"_s}}) {
    EXPECT_TRUE(exactly(wanted).has_value()) << wanted.first().toStdString() << ": " << joined(shownTexts()).toStdString();
  }
  const QList<ShownText> all = shownTexts();
  EXPECT_TRUE(find(all, u"Extensions"_s) || find(all, u"扩展功能"_s)) << joined(all).toStdString();
  ASSERT_NO_FATAL_FAILURE(photograph(u"host"_s));

  // The three dots slide the detail panel in over the features; its own close slides it out.
  std::optional<ShownText> details = waitFor({u"Details"_s, u"详情"_s});
  ASSERT_TRUE(details.has_value()) << joined(shownTexts()).toStdString();
  click(details->area.center());
  // Its rows name the host's device ID, which the panel below does not show.
  ASSERT_TRUE(waitFor({u"Device ID"_s, u"识别码"_s}, 10000).has_value())
      << "the detail panel did not slide in: " << joined(shownTexts()).toStdString();
  QThread::msleep(500);
  ASSERT_NO_FATAL_FAILURE(photograph(u"details"_s));
  // The detail panel's close sits at its top left, 250 pixels left of the three dots it covers.
  click(QPoint(details->area.center().x() - 250, details->area.center().y()));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !exactly({u"Device ID"_s, u"识别码"_s}).has_value(); }, 10000))
      << "the detail panel did not close";
  QThread::msleep(500);

  // "2nd Monitor" asks the back end to offer this PC's screen to the host.
  std::optional<ShownText> monitorTile = waitFor({u"2nd Monitor"_s, u"副屏"_s});
  ASSERT_TRUE(monitorTile.has_value()) << joined(shownTexts()).toStdString();
  click(monitorTile->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged("/screens/extend"); }, 30000))
      << "the extended screen was not asked for\n" << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(photograph(u"starting"_s));
  // The start ends (nobody connects back on the stack) and uncovers the panel.
  const QStringList starting{u"Starting extended display..."_s, u"正在开启副屏..."_s};
  EXPECT_TRUE(vn::test::waitUntil([&] { return !exactly(starting).has_value(); }, 40000))
      << joined(shownTexts()).toStdString();
  QThread::msleep(500);

  // The camera opens in a session window of its own.
  std::optional<ShownText> camera = waitFor({u"Camera"_s, u"摄像头"_s});
  ASSERT_TRUE(camera.has_value()) << joined(shownTexts()).toStdString();
  click(camera->area.center());
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kHostId) + u"&pluginType=2"_s;
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) != 0; }, 30000))
      << "no camera window; " << consoleTail().toStdString();
}

// Another host chosen while the panel shows one: the panel shows the one chosen last, still after
// its details have loaded, and its "Desktop Control" opens that host's desktop.
TEST_F(DemoPluginsPanelE2eTest, AnotherHostChosenWithThePanelOpenIsShownAndItsDesktopControlOpensIt) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  ASSERT_TRUE(waitFor({QString::fromUtf16(kHostName)}, 60000).has_value()) << joined(shownTexts()).toStdString();
  // The panel's title: the host's name in the right-most 320 pixels of the page.
  const auto titled = [&](const QString& name) {
    const int right = mainWindow().second.width() - 320;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == name && shown.area.left() > right && !shown.covered) return true;
    }
    return false;
  };
  const auto row = [&](const QString& name) {
    std::optional<ShownText> found;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == name && (!found || shown.area.left() < found->area.left())) found = shown;
    }
    return found;
  };
  const QString first = QString::fromUtf16(kHostName);
  const QString second = u"10086"_s;
  std::optional<ShownText> firstRow = row(first);
  ASSERT_TRUE(firstRow.has_value());
  click(firstRow->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return titled(first); }, 20000)) << joined(shownTexts()).toStdString();

  // One click on the other host's row, the panel open.
  std::optional<ShownText> secondRow = row(second);
  ASSERT_TRUE(secondRow.has_value()) << joined(shownTexts()).toStdString();
  click(secondRow->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return titled(second); }, 20000))
      << "the panel does not show the host chosen: " << joined(shownTexts()).toStdString();
  // The new panel loads the host's details and builds itself again: it still shows the host.
  QThread::msleep(3000);
  EXPECT_TRUE(titled(second)) << "the panel lost its host: " << joined(shownTexts()).toStdString();
  ASSERT_NO_FATAL_FAILURE(photograph(u"anotherHost"_s));
  std::optional<ShownText> control;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QImage page = mainWindow().second;
        control.reset();
        for (const ShownText& shown : shownTexts()) {
          if ((shown.text == u"Desktop Control"_s || shown.text == u"桌面控制"_s) &&
              shown.area.left() > page.width() - 320 && page.rect().contains(shown.area.center()) && !shown.covered) {
            control = shown;
          }
        }
        return control.has_value();
      },
      20000))
      << "no Desktop Control in the panel: " << joined(shownTexts()).toStdString();
  click(control->area.center());
  const QString keyCode = u"remoteScreen?remoteId=100000193&pluginType=0"_s;
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) != 0; }, 30000))
      << "Desktop Control opened no session of the host; " << consoleTail().toStdString();
}

TEST_F(DemoPluginsPanelE2eTest, TheHostsPowerMenuRestartsAndShutsItDownOnceConfirmedAndHardwareLeadsToItsPage) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  ASSERT_TRUE(waitFor({QString::fromUtf16(kHostName)}, 60000).has_value()) << joined(shownTexts()).toStdString();
  // The host's row (the leftmost of its name) opens its panel, titled with the name on the right;
  // a tap on another row while a panel is open may close it first, so the user taps again.
  const auto openPanel = [&](const QString& name) {
    std::optional<ShownText> row;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == name && (!row || shown.area.left() < row->area.left())) row = shown;
    }
    if (!row) return false;
    const auto titled = [&] {
      const int right = mainWindow().second.width() - 320;
      for (const ShownText& shown : shownTexts()) {
        if (shown.text == name && shown.area.left() > right) return true;
      }
      return false;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
      click(row->area.center());
      if (vn::test::waitUntil(titled, 8000)) return true;
    }
    return false;
  };

  const struct {
    const char* name;
    int downs;  // the menu lists shutdown, then restart
    int pluginType;
    QString act;
    QString hostName;
    QString hostId;
  } choices[] = {{"restart", 2, 11, u"reboot"_s, QString::fromUtf16(kHostName), QString::fromUtf16(kHostId)},
                 {"shutdown", 1, 12, u"shutdown"_s, u"10086"_s, u"100000193"_s}};
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.name);
    ASSERT_TRUE(openPanel(choice.hostName)) << joined(shownTexts()).toStdString();
    const std::optional<ShownText> power = waitFor({u"Shutdown/Restart"_s, u"关机/重启"_s}, 60000);
    ASSERT_TRUE(power.has_value()) << "no power button: " << joined(shownTexts()).toStdString();
    click(power->area.center());
    QThread::msleep(700);
    for (int i = 0; i < choice.downs; ++i) ASSERT_EQ(xdotool({u"key"_s, u"Down"_s}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);

    const QString keyCode = u"remoteScreen?remoteId="_s + choice.hostId + u"&pluginType="_s +
                            QString::number(choice.pluginType);
    qint64 session = 0;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
        << "the power feature opened no window; " << consoleTail().toStdString();
    quint32 xid = 0;
    vn::test::waitUntil([&] { return (xid = display.findWindows(choice.hostName).value(0)) != 0; }, 30000);
    ASSERT_NE(xid, 0u) << "no window titled after the host";

    // The host's access password first (none is kept), then the confirmation (its text is drawn,
    // its two buttons are what the window names; the photograph shows the question).
    const auto asksToConfirm = [&] {
      return shownIn(session, {u"Cancel"_s, u"取消"_s}).has_value() && shownIn(session, {u"Confirm"_s, u"确认"_s}) &&
             !shownIn(session, {u"记住密码"_s, u"Remember"_s});
    };
    std::optional<ShownText> remember;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          remember = shownIn(session, {u"记住密码"_s, u"Remember"_s});
          return remember || asksToConfirm();
        },
        60000))
        << joined(shownTexts(session)).toStdString();
    if (remember) {
      ASSERT_NO_FATAL_FAILURE(
          typeAccessPassword(session, xid, remember->text, asksToConfirm));
    }
    ASSERT_TRUE(vn::test::waitUntil(asksToConfirm, 60000))
        << "no confirmation: " << joined(shownTexts(session)).toStdString() << "\n" << consoleTail().toStdString();
    QThread::msleep(500);
    vn::test::saveScreen(display.grabWindow(xid), u"DemoPluginsPanelE2eTest_confirm_"_s + QString::fromLatin1(choice.name));
    EXPECT_FALSE(powerActionsSent().contains(choice.act)) << "sent before the user confirmed";

    const qsizetype sentBefore = powerActionsSent().count(choice.act);
    const std::optional<ShownText> sure = shownIn(session, {u"Confirm"_s, u"确认"_s});
    ASSERT_TRUE(sure.has_value()) << joined(shownTexts(session)).toStdString();
    clickIn(xid, sure->area.center());
    EXPECT_TRUE(vn::test::waitUntil([&] { return powerActionsSent().count(choice.act) > sentBefore; }, 30000))
        << "the host was sent no " << choice.act.toStdString() << "; " << consoleTail().toStdString();
    // The user hears how it went, then the window goes.
    EXPECT_TRUE(vn::test::waitUntil([&] { return shownIn(session, {u"Success"_s, u"操作成功"_s}).has_value(); }, 10000))
        << joined(shownTexts(session)).toStdString();
    EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) == 0; }, 30000)) << "the window stayed";
  }

  // A host without power-on hardware names the hardware in its panel; that leads to the page.
  ASSERT_TRUE(openPanel(u"3306-66"_s)) << joined(shownTexts()).toStdString();
  const auto hardwareLink = [&]() -> std::optional<ShownText> {
    const QImage page = mainWindow().second;
    for (const ShownText& shown : shownTexts()) {
      // The rail's own entry also reads "Hardware" in English; the panel's is on the right.
      if ((shown.text == u"Hardware"_s || shown.text == u"开机硬件"_s) && shown.area.left() > page.width() - 320 &&
          page.rect().contains(shown.area.center())) {
        return shown;
      }
    }
    return std::nullopt;
  };
  // It sits below the features, out of view: the user scrolls the panel down to it.
  std::optional<ShownText> hardware;
  for (int attempt = 0; attempt < 6 && !hardware; ++attempt) {
    const QImage page = mainWindow().second;
    const QString id = QString::number(mainWindowId());
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(page.width() - 150), QString::number(page.height() / 2),
             u"click"_s, u"--repeat"_s, u"5"_s, u"5"_s});
    vn::test::waitUntil([&] { return (hardware = hardwareLink()).has_value(); }, 2000);
  }
  ASSERT_TRUE(hardware.has_value()) << joined(shownTexts()).toStdString();
  QThread::msleep(500);
  click(hardware->area.center());
  EXPECT_TRUE(waitFor({u"All Hardware"_s, u"全部硬件"_s}, 20000).has_value())
      << "the hardware page did not open: " << joined(shownTexts()).toStdString();
}

}  // namespace
