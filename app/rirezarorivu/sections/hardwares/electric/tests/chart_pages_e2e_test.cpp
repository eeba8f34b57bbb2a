// The chart views in real web views on the stand-in's chart page: the page draws the device the
// address names for the account whose token it carries, a theme change reloads the same view, a
// serial number holding "&" stays one serial number, and the app's log never holds the token.

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "electric_chart_widgets.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "opened_addresses.h"
#include "pdu_voltage_log_widgets.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "theme_mode_value.h"
#include "theme_utils.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "wakeup_device_item.h"
#include "web/web_view_controller.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The initializer runs with the program's other static objects, ahead of the code in main, so the
// process is prepared before an application object is created there.
const bool kChartPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

// The upper limit of a single wait, one minute, for steps that depend on a real page loading.
constexpr int kChartPageWaitMs = 60000;
const QString kUserId = u"500001"_s;

class ChartPagesE2eTest : public ::testing::Test {
 protected:
  // One backend process serves the whole suite; SetUp clears its state and its call log so that
  // tests do not see each other's data.
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s, u"other=https@localhost"_s});
  }
  static void TearDownTestSuite() {
    // The process works in this directory, so it is stopped before the directory is removed.
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kChartPrepared);
    VnLogger::setImpl(&log);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    // Only the "web" host is listed for the bridge. The "other" host is left out on purpose, as
    // the last test needs a host that is not listed.
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, _standin->authority(u"web"_s)},
                                     {u"web_console/host"_s, _standin->authority(u"web"_s)}}));
    _standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"charts"_s}, {u"password"_s, u"pw-charts"_s},
                       {u"userid"_s, kUserId}});
    // Kept in the fixture because TearDown searches the log for it.
    token = _standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"charts"_s}})
                .value(u"access_token"_s)
                .toString();
    ASSERT_FALSE(token.isEmpty());
    _standin->command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1},
      {"device_id":7003,"sn":"J9PR00007003","model":"J9Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":8}])").array()}});
    WebPageServices::reset();
    // The lambda captures its own copy of the token, so the service does not refer to the fixture.
    const QString issued = token;
    WebPageServices::instance().accessToken = [issued]() -> QCoro::Task<QString> { co_return issued; };
    window = std::make_unique<QWidget>();
    theme = new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    window->resize(420, 560);
    window->show();
  }
  void TearDown() override {
    // The window goes first and takes its chart views with it, while the services, the
    // certificates and the logger they use are still in place.
    window.reset();
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
    VnLogger::setImpl(nullptr);
    // The account's token is in no line the app logged.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
  }
  // The id and serial number should match an entry registered in SetUp, unless the test wants a
  // device the account does not have.
  static std::shared_ptr<WakeupDeviceItem> device(qint64 id, const QString& sn) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = id;
    item->sn = sn;
    item->type = 5;
    return item;
  }
  // Picks the chart page's requests out of all recorded calls, including refused ones. SetUp
  // clears the record, so the list covers the current test only.
  static QList<QJsonObject> chartCalls() {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"chart_page"_s) found << call;
    }
    return found;
  }
  // The count is the total since the test began, not the number of new calls since the last wait.
  static bool waitForCalls(qsizetype count) {
    return vn::test::waitUntil([count] { return chartCalls().size() >= count; }, kChartPageWaitMs);
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  vn::test::RecordingLogger log;
  // As a member it is in force before SetUp creates the window and for the whole test, so texts
  // are in English.
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QString token;
  std::unique_ptr<QWidget> window;
  PexaTheme* theme = nullptr;
};

TEST_F(ChartPagesE2eTest, TheWeeklyChartDrawsTheSocketAndTheSwitchToDarkReloadsTheSameView) {
  // No outlet is given here, and the address must then have no index at all, which is checked
  // below.
  auto* chart = new ElectricChartWeekWidget(device(7001, u"H4B2A0007001"_s), std::nullopt, window.get());
  chart->setGeometry(0, 0, 380, 240);
  chart->show();
  ASSERT_TRUE(waitForCalls(1)) << "the chart page asked for no picture";
  const QJsonObject first = chartCalls().first();
  EXPECT_EQ(first.value(u"kind"_s).toString(), u"week"_s);
  EXPECT_EQ(first.value(u"sn"_s).toString(), u"H4B2A0007001"_s);
  const QString location = first.value(u"location"_s).toString();
  EXPECT_TRUE(location.contains(u"#/pdu/electric/?theme=light&lang="_s)) << location.toStdString();
  // The recorded address shows a sha256 value in the token's place, so the test does not compare
  // the token itself.
  EXPECT_TRUE(location.contains(u"&sn=H4B2A0007001&token=sha256:"_s)) << location.toStdString();
  EXPECT_FALSE(location.contains(u"index="_s));
  // This line is written by the page, so finding it in the app's log proves that messages from the
  // page reach the app.
  ASSERT_TRUE(vn::test::waitUntil([&] { return log.contains(u"chart page: week shown"_s); }, kChartPageWaitMs))
      << "the page's writeLog did not reach the app's log: " << log.lines().join(u'\n').right(3000).toStdString();

  // Once loaded, the page keeps Control and "+" (or "=", "-") from zooming and shows no menu of its
  // own on a right click.
  const std::shared_ptr<WebViewController> controller = chart->controller();
  ASSERT_TRUE(controller);
  // A script without a result gives an empty string, which the waits below treat as "not yet".
  const auto inPage = [&](const QString& script) {
    return vn::test::awaitTask(controller->evaluate(script)).value_or(QString());
  };
  // The request for the picture can be recorded before the scripts that follow a load have run, so
  // their effect has to be waited for.
  ASSERT_TRUE(vn::test::waitUntil([&] { return inPage(u"String(window.__vnZoomBlocker === true)"_s) == u"true"_s; },
                                  kChartPageWaitMs))
      << "the zoom script did not run";
  // dispatchEvent returns only after the listeners have run, so defaultPrevented can be read at
  // once. The events must be cancelable, otherwise it would stay false whatever the page does.
  const auto prevented = [&](const QString& event) {
    return inPage(u"(function () { var e = "_s + event + u"; document.body.dispatchEvent(e); return String(e.defaultPrevented); })()"_s);
  };
  // Key code 187 is the main "=" and "+" key, and 107 is the plus on the number pad.
  EXPECT_EQ(prevented(u"new KeyboardEvent('keydown', {ctrlKey: true, keyCode: 187, bubbles: true, cancelable: true})"_s), u"true"_s);
  EXPECT_EQ(prevented(u"new KeyboardEvent('keydown', {ctrlKey: true, keyCode: 107, bubbles: true, cancelable: true})"_s), u"true"_s);
  EXPECT_EQ(prevented(u"new KeyboardEvent('keydown', {keyCode: 187, bubbles: true, cancelable: true})"_s), u"false"_s)
      << "a plain key is the page's";
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return prevented(u"new MouseEvent('contextmenu', {bubbles: true, cancelable: true})"_s) == u"true"_s; }, 5000))
      << "the weekly chart's context menu is not held back";

  // The user picks the dark look: the theme changes and its mode is announced.
  theme->setExplicitMode(PexaThemeMode::dark);
  theme->modeChangeNotifier().setValue(PexaThemeMode::dark);
  QJsonObject second;
  // Looks for a dark request instead of counting calls, so a repeated light one cannot satisfy the
  // wait. The match is left in second for the checks below.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const QJsonObject& call : chartCalls()) {
          if (call.value(u"theme"_s) == u"dark"_s) second = call;
        }
        return !second.isEmpty();
      },
      kChartPageWaitMs))
      << "no reload for the dark theme";
  EXPECT_EQ(second.value(u"theme"_s).toString(), u"dark"_s);
  EXPECT_TRUE(second.value(u"location"_s).toString().contains(u"?theme=dark&"_s));
  // The request alone would not show this, since a newly created view would send the same one.
  EXPECT_EQ(chart->createdViews(), 1) << "the same web view loaded the dark page";
}

TEST_F(ChartPagesE2eTest, TheDetailAndVoltagePagesAskForTheirOutletAndAnAmpersandStaysInTheSerialNumber) {
  auto* detail = new ElectricStatisticsChartWidget([] {}, device(7003, u"J9PR00007003"_s), 3, window.get());
  detail->setGeometry(0, 0, 420, 280);
  detail->show();
  auto* voltage = new PduVoltageLogWidget(device(7003, u"J9PR00007003"_s), [] {}, window.get());
  voltage->setGeometry(0, 280, 420, 280);
  voltage->show();
  // Unescaped, this serial number would split into "sn=A" and a separate "index=9". It belongs to
  // no device registered in SetUp, so its request is looked for among the refused ones.
  auto* odd = new ElectricChartWeekWidget(device(9, u"A&index=9"_s), 0, window.get());
  odd->setGeometry(0, 0, 200, 120);
  odd->show();
  ASSERT_TRUE(waitForCalls(3)) << chartCalls().size();
  // The three views load side by side and their requests can come in any order, so they are sorted
  // by kind rather than by position.
  QHash<QString, QJsonObject> byKind;
  QJsonObject refused;
  for (const QJsonObject& call : chartCalls()) {
    if (call.contains(u"refused"_s)) {
      refused = call;
    } else {
      byKind.insert(call.value(u"kind"_s).toString(), call);
    }
  }
  // Asserted first, because value() on a missing key gives an empty object and the checks below
  // would fail with a less clear message.
  ASSERT_TRUE(byKind.contains(u"detail"_s));
  EXPECT_EQ(byKind.value(u"detail"_s).value(u"index"_s).toString(), u"3"_s);
  EXPECT_TRUE(byKind.value(u"detail"_s).value(u"location"_s).toString().contains(u"#/pdu/electric/log/?"_s));
  ASSERT_TRUE(byKind.contains(u"voltageLog"_s));
  EXPECT_EQ(byKind.value(u"voltageLog"_s).value(u"index"_s).toString(), u"0"_s);
  // If no request was refused, the object is empty and this check fails as well.
  EXPECT_EQ(refused.value(u"sn"_s).toString(), u"A&index=9"_s) << "one serial number reached the page";
}

// A chart view that was sent to a page of another host hears nothing from it: its "openUrl"
// opens no browser, while the same ask from a page of the bridge's hosts does.
TEST_F(ChartPagesE2eTest, APageOfAnotherHostInTheChartViewOpensNothing) {
  OpenedAddresses browser;
  auto* chart = new ElectricChartWeekWidget(device(7001, u"H4B2A0007001"_s), std::nullopt, window.get());
  chart->setGeometry(0, 0, 380, 240);
  chart->show();
  ASSERT_TRUE(waitForCalls(1));
  const std::shared_ptr<WebViewController> controller = chart->controller();
  ASSERT_TRUE(controller);
  const auto testPage = [](const QString& host, const QString& name) -> QString {
    QString authority = _standin->authority(host);
    // Both hosts run on the same machine, so the name localhost is what sets this one apart from
    // the listed host.
    if (host == u"other"_s) authority.replace(u"127.0.0.1"_s, u"localhost"_s);
    return u"https://"_s + authority + u"/webtest/"_s + name + u".html"_s;
  };
  // Tells that the page has carried out its action, not that the app reacted to it.
  const auto ran = [](const QString& name) {
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == u"ran"_s &&
          call.value(u"page"_s).toString() == name) {
        return true;
      }
    }
    return false;
  };
  // Loads the page, then has it post {"event":"openUrl","data":{"url":...}} to the app. True means
  // the message was posted; whether an address was opened is checked separately.
  const auto askToOpen = [&](const QString& host, const QString& name, const QString& url) {
    controller->loadUrl(testPage(host, name));
    _standin->command({{u"cmd"_s, u"webtest.action"_s},
                       {u"page"_s, name},
                       {u"action"_s, QJsonObject{{u"kind"_s, u"post"_s},
                                                 {u"text"_s, QString::fromUtf8(QJsonDocument(QJsonObject{
                                                     {u"event"_s, u"openUrl"_s},
                                                     {u"data"_s, QJsonObject{{u"url"_s, url}}}}).toJson(QJsonDocument::Compact))}}}});
    return vn::test::waitUntil([&] { return ran(name); }, kChartPageWaitMs);
  };
  ASSERT_TRUE(askToOpen(u"other"_s, u"stranger"_s, u"https://example.invalid/from-stranger"_s));
  // An ignored message leaves no trace to wait for, so it gets 800 ms to arrive. Without the pause
  // the check could pass merely because it came too early.
  QTest::qWait(800);
  EXPECT_TRUE(browser.opened.isEmpty()) << browser.opened.join(u' ').toStdString();
  // The same request from the listed host must succeed. This shows that the empty list above was
  // not caused by a message that never works.
  ASSERT_TRUE(askToOpen(u"web"_s, u"listed"_s, u"https://example.invalid/from-listed"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browser.opened.isEmpty(); }, 5000)) << "the listed page was not heard";
  // The exact comparison also catches the first page's address if it was opened late.
  EXPECT_EQ(browser.opened, QStringList{u"https://example.invalid/from-listed"_s});
}

}  // namespace
