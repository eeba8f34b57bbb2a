// The PDU's temperature and humidity pages in real web views on the stand-in back end's sensor
// page: the landscape tab opens the settings page signed in with the account's token, the page
// shows the device's readings, and its "Close" reloads the tab; the stacked page with its own bar
// closes instead. A token of an account that does not own the device reads nothing, and the
// token is in no line the app logged.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include "bridge_settings.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_runtime_cache.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "powerboard_detail_widget.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "temperature_humidity_entry_widget.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

const bool kPowerboardPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kPowerboardPageWaitMs = 60000;
const QString kPowerboardSn = u"J9PR00007003"_s;

class PowerboardSensorPageE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kPowerboardPrepared);
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    PexaSslCert::setDeploymentRoots(testCaPem());
    ASSERT_TRUE(settings.isValid());
    // The web console's pages come from the same stand-in host, one of the bridge's hosts.
    ASSERT_TRUE(writeBridgeSettings(settings.filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, standin().authority(u"api"_s)},
                                     {u"web_console/host"_s, standin().authority(u"api"_s)}}));
    token = standin().command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"hosts"_s}})
                .value(u"access_token"_s)
                .toString();
    ASSERT_FALSE(token.isEmpty());
    WebPageServices::reset();
    TemperatureHumidityServices::reset();
    useToken(token);
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7003}, {u"sn"_s, kPowerboardSn},
                                                             {u"model"_s, u"J9Pro"_s}, {u"type"_s, 5},
                                                             {u"ispowerboard"_s, true}, {u"outletcount"_s, 8},
                                                             {u"version"_s, u"3.0.2"_s}, {u"isenable"_s, true},
                                                             {u"name"_s, u"Rack PDU"_s}}}}});
    pdu = std::make_shared<WakeupDeviceItem>();
    pdu->deviceId = 7003;
    pdu->sn = kPowerboardSn;
    pdu->model = u"J9Pro"_s;
    pdu->type = 5;
    pdu->powerboardFlag = true;
    pdu->outletCount = 8;
    pdu->name = u"Rack PDU"_s;
    pdu->isEnable = true;
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  void TearDown() override {
    delete page;
    detail.reset();
    WebPageServices::reset();
    TemperatureHumidityServices::reset();
    PexaSslCert::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    // No token of either account is in a line the app logged.
    for (const QString& line : log.lines()) {
      EXPECT_FALSE(line.contains(token)) << line.toStdString();
      if (!otherToken.isEmpty()) {
        EXPECT_FALSE(line.contains(otherToken)) << line.toStdString();
      }
    }
    HostStandinTest::TearDown();
  }

  // How the stand-in's log writes a secret.
  static QString digest(const QString& secret) {
    return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
  static void useToken(const QString& value) {
    WebPageServices::instance().accessToken = [value]() -> QCoro::Task<QString> { co_return value; };
  }
  // The landscape page of the PDU, its readings in.
  void openPage() {
    detail->setSelectedHardware(pdu);
    PowerboardDetailWidget::Options options;
    options.device = pdu;
    options.detail = detail.get();
    options.onBack = [] {};
    page = new PowerboardDetailWidget(options, &root);
    root.resize(420, 760);
    page->setGeometry(0, 0, 420, 760);
    root.show();
    ASSERT_TRUE(waitUntil([&] { return detail->selectedHardwareElectricInfo().has_value(); }, 15000))
        << calls().join(u'\n').toStdString();
    ASSERT_NE(page->tabBar(), nullptr);
  }
  // What the sensor page reported, in order ({"view","location","sn","readings"}).
  static QList<QJsonObject> reports() {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s) == u"temp_hum_page"_s) found << call;
    }
    return found;
  }
  static std::shared_ptr<RireDedOdir2Controller> controllerOf(const TemperatureHumidityEntryWidget* entry) {
    auto* view = dynamic_cast<IWebviewPlatform*>(entry->webView());
    return view ? view->currentController() : nullptr;
  }
  static QString inPage(const std::shared_ptr<RireDedOdir2Controller>& controller, const QString& script) {
    if (!controller) return {};
    return awaitTask(controller->evaluate(script)).value_or(QString());
  }
  // The page's text of an element, once the page has filled it.
  static QString shown(const std::shared_ptr<RireDedOdir2Controller>& controller, const QString& id) {
    return inPage(controller, u"(function () { var e = document.getElementById('%1'); return e ? e.textContent : ''; })()"_s.arg(id));
  }
  // The window photographed once the page has drawn what it shows, kept as "<name>.png", and the
  // pixels of the web view's part of it that are near `colour`.
  int photographedPixelsNear(const TemperatureHumidityEntryWidget* entry, const QString& name, const QColor& colour) {
    QTest::qWait(800);
    const QImage image = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR));
    image.save(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR) + u"/powerboard-sensor-"_s + name + u".png"_s);
    const QWidget* view = entry->webView();
    const QRect area = QRect(view->mapTo(&root, QPoint(0, 0)), view->size()).intersected(image.rect());
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor at = image.pixelColor(x, y);
        if (qAbs(at.red() - colour.red()) < 40 && qAbs(at.green() - colour.green()) < 40 &&
            qAbs(at.blue() - colour.blue()) < 40) {
          ++near;
        }
      }
    }
    return near;
  }
  // The page's "Close" lies inside the view, not cut at its edge.
  static bool closeIsInView(const std::shared_ptr<RireDedOdir2Controller>& controller) {
    return inPage(controller, u"(function () { var r = document.getElementById('close').getBoundingClientRect();"
                              u" return String(r.height > 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth); })()"_s) ==
           u"true"_s;
  }
  bool pageShows(TemperatureHumidityEntryWidget* entry, qsizetype reportsBefore) {
    return waitUntil(
        [&] {
          return entry->bodyState() == TemperatureHumidityEntryWidget::BodyState::page && controllerOf(entry) &&
                 reports().size() > reportsBefore;
        },
        kPowerboardPageWaitMs);
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QTemporaryDir settings;
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> pdu;
  QPointer<PowerboardDetailWidget> page;
  QString token;
  QString otherToken;
};

TEST_F(PowerboardSensorPageE2eTest, TheSensorTabOpensTheSettingsPageWithTheReadingsAndItsCloseReloadsTheTab) {
  openPage();
  ASSERT_EQ(page->tabBar()->tabs().value(2), u"Temp/Humidity"_s);
  QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->labelBox(2).center().toPoint());
  auto* entry = page->findChild<TemperatureHumidityEntryWidget*>();
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(pageShows(entry, 0)) << "the sensor page reported nothing: " << calls().join(u'\n').toStdString();
  EXPECT_EQ(entry->title(), u"Temp/Humidity sensor settings"_s);
  std::shared_ptr<RireDedOdir2Controller> controller = controllerOf(entry);

  // Where the page was opened: the settings view, signed in with the account's token, for the PDU.
  const QUrl location(inPage(controller, u"location.href"_s));
  ASSERT_TRUE(location.fragment().startsWith(u"/setting?"_s)) << location.toString().toStdString();
  const QUrlQuery query(location.fragment().section(u'?', 1));
  EXPECT_EQ(query.queryItemValue(u"token"_s), token);
  EXPECT_EQ(query.queryItemValue(u"sn"_s), kPowerboardSn);
  EXPECT_EQ(shown(controller, u"title"_s), u"Temp/Humidity sensor settings"_s);

  // The device's readings, read by the page with that token; its report holds the token masked.
  ASSERT_TRUE(waitUntil([&] { return shown(controller, u"temperature"_s) == u"24.5"_s; }, kPowerboardPageWaitMs))
      << shown(controller, u"error"_s).toStdString();
  EXPECT_EQ(shown(controller, u"humidity"_s), u"41"_s);
  EXPECT_EQ(shown(controller, u"sn"_s), kPowerboardSn);
  EXPECT_TRUE(shown(controller, u"error"_s).isEmpty());
  // Drawn: the page's dark text in the tab, no error in red.
  EXPECT_GT(photographedPixelsNear(entry, u"tab-light"_s, QColor(0x1d2129)), 400) << "the tab shows no page";
  EXPECT_EQ(photographedPixelsNear(entry, u"tab-light"_s, QColor(0xdd3a5f)), 0);
  EXPECT_TRUE(closeIsInView(controller));
  ASSERT_EQ(reports().size(), 1);
  const QJsonObject first = reports().first();
  EXPECT_EQ(first.value(u"view"_s).toString(), u"setting"_s);
  EXPECT_EQ(first.value(u"sn"_s).toString(), kPowerboardSn);
  EXPECT_TRUE(first.value(u"readings"_s).toBool());
  const QString reported = first.value(u"location"_s).toString();
  EXPECT_TRUE(reported.contains(u"#/setting?"_s)) << reported.toStdString();
  // The stand-in's log writes each secret as its digest: the page sent "***" in the token's place.
  EXPECT_TRUE(reported.contains(u"token="_s + digest(u"***"_s) + u'&')) << reported.toStdString();
  EXPECT_FALSE(reported.contains(digest(token)));
  EXPECT_TRUE(log.contains(u"Temperature and humidity page: "_s)) << "the app keeps where it opened the page";
  for (const QString& line : log.lines().filter(u"Temperature and humidity page: "_s)) {
    EXPECT_TRUE(line.contains(u"#/setting?token=***&sn=J9PR00007003"_s)) << line.toStdString();
  }
  bool readWithToken = false;
  for (const QJsonObject& call : standin().calls()) {
    if (call.value(u"path"_s) == u"/plug"_s && call.value(u"query"_s).toString().contains(u"get_plug_electric"_s) &&
        call.value(u"headers"_s).toObject().value(u"authorization"_s).toString() == digest(u"Bearer "_s + token)) {
      readWithToken = true;
    }
  }
  EXPECT_TRUE(readWithToken) << "the readings were not read with the account's token";

  // "Close" posts {"event":"close"} over "WebChannel": the tab has nothing to close, it shows the
  // page again, and the page is still the PDU's tab.
  inPage(controller, u"document.getElementById('close').click(); 'clicked'"_s);
  ASSERT_TRUE(pageShows(entry, 1)) << "the tab did not reload: " << calls().join(u'\n').toStdString();
  EXPECT_EQ(page->findChild<TemperatureHumidityEntryWidget*>(), entry) << "the tab reloads, nothing closes";
  EXPECT_EQ(page->tabController()->index(), 2);
  EXPECT_FALSE(page->shownStackPage().has_value());
  controller = controllerOf(entry);
  ASSERT_TRUE(waitUntil([&] { return shown(controller, u"temperature"_s) == u"24.5"_s; }, kPowerboardPageWaitMs));
  EXPECT_EQ(reports().size(), 2);
}

// The same page pushed over the tabs has its own bar; its "Close" closes it, and the readings are
// read again. Opened with the token of an account that does not own the PDU, the page reads
// nothing of it.
TEST_F(PowerboardSensorPageE2eTest, ThePushedPageClosesOnItsCloseAndAStrangersTokenReadsNothing) {
  standin().command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"stranger"_s}, {u"password"_s, u"pw-stranger"_s},
                     {u"userid"_s, u"500077"_s}});
  otherToken = standin().command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"stranger"_s}})
                   .value(u"access_token"_s)
                   .toString();
  ASSERT_FALSE(otherToken.isEmpty());
  openPage();
  useToken(otherToken);
  page->showStackPage(PowerboardStackPageType::temperatureHumidity);
  TemperatureHumidityEntryWidget* entry = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    entry = qobject_cast<TemperatureHumidityEntryWidget*>(page->stackPage() ? page->stackPage()->currentStacked() : nullptr);
    return entry != nullptr;
  }));
  EXPECT_NE(entry->findChild<DetailNavWidget*>(), nullptr) << "a pushed page has its bar";
  ASSERT_TRUE(pageShows(entry, 0)) << calls().join(u'\n').toStdString();
  const std::shared_ptr<RireDedOdir2Controller> controller = controllerOf(entry);
  ASSERT_TRUE(waitUntil([&] { return !shown(controller, u"error"_s).isEmpty(); }, kPowerboardPageWaitMs));
  EXPECT_EQ(shown(controller, u"error"_s), u"Device not available"_s);
  EXPECT_EQ(shown(controller, u"temperature"_s), u"--"_s);
  EXPECT_EQ(shown(controller, u"humidity"_s), u"--"_s);
  EXPECT_GT(photographedPixelsNear(entry, u"page-refused-light"_s, QColor(0xdd3a5f)), 40) << "the refusal is not shown";
  EXPECT_TRUE(closeIsInView(controller));
  ASSERT_EQ(reports().size(), 1);
  EXPECT_FALSE(reports().first().value(u"readings"_s).toBool());
  EXPECT_TRUE(reports().first().value(u"location"_s).toString().contains(u"token="_s + digest(u"***"_s)));

  const qsizetype readsBefore = calls().filter(u"get_plug_electric"_s).size();
  inPage(controller, u"document.getElementById('close').click(); 'clicked'"_s);
  ASSERT_TRUE(waitUntil([&] { return !page->shownStackPage().has_value(); }, kPowerboardPageWaitMs)) << "the page did not close";
  ASSERT_TRUE(waitUntil([&] { return calls().filter(u"get_plug_electric"_s).size() > readsBefore; }, 15000))
      << "no readings after the sensor page";
  QTest::qWait(300);
  EXPECT_EQ(reports().size(), 1) << "a closed page is not opened again";
}

}  // namespace
