// The host feature panel on the demo stack's device page: signed in, a click on an online Windows
// host's row opens its feature panel in the side panel with its grid and extensions; the three
// dots slide the detail panel in; "2nd Monitor" asks the back end to offer this PC's screen to
// the host; "Camera" opens the host's camera session window. What the app did is read from the
// back end's call log and the window hub's registry.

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

}  // namespace
