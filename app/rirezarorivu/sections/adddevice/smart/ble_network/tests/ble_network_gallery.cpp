// ble-network-gallery: the cellular add page and the Wi-Fi configuration page on the real router,
// with a scripted device and back end, as the screen test photographs them.
// VN_BLE_NETWORK_GALLERY_STATE names the state ("sim-loading", "sim-activate", "sim-network-error",
// "sim-ready", "sim-binding", "sim-failure", "sim-failure-hint", "wifi-form", "wifi-error"),
// optionally followed by "-dark". Prints the shown texts (painted words by their accessible names
// or labels) and the page's place as one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "base_request.h"
#include "bt_device_manager.h"
#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "configure_error_dialog.h"
#include "custom_rich_text.h"
#include "fake_ble_client.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "plug_records.h"
#include "router_kit_bridge.h"
#include "sim_ble_test_support.h"
#include "sim_device_ble_add_page.h"
#include "smart_add_services.h"
#include "smart_device_network_configure_page.h"
#include "theme_utils.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PHttpResponse answer(int status, QCborMap body) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = std::move(body);
  return response;
}

// The back end of one state: the card's status and the add's answer.
class GalleryServices final : public SmartAddServices {
 public:
  explicit GalleryServices(QString state) : _state(std::move(state)) {}

  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request) override {
    if (_state == u"sim-failure-hint"_s) throw PHttpError(500, u"server"_s, answer(500, {}));
    Q_UNUSED(request);
    co_return answer(200, QCborMap{{u"code"_s, 0},
                                   {u"datas"_s, QCborMap{{u"server"_s, u"127.0.0.1"_s}, {u"port"_s, u"18443"_s},
                                                         {u"model"_s, u"J7"_s}, {u"password"_s, QString()}}}});
  }
  QCoro::Task<SimActivateStatusEntity> getSimActivateStatus(QString) override {
    co_return SimActivateStatusEntity{_state != u"sim-activate"_s};
  }
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString, QVariant) override { co_return QVariant(); }
  void pop(const QWidget*) override {}
  void toast(QWidget*, const QString&) override {}

 private:
  QString _state;
};

QJsonObject placeOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QString state = qEnvironmentVariable("VN_BLE_NETWORK_GALLERY_STATE", u"sim-activate"_s);
  const bool dark = state.endsWith(u"-dark"_s);
  if (dark) state.chop(5);
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) {
    qputenv("VN_ASSETS_DIR", QString(QCoreApplication::applicationDirPath() + u"/../bin"_s).toUtf8());
  }
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  RouterKitBridge::install();
  vn::platform::BleClient::installShared(std::make_unique<vn::test::FakeBleClient>());
  SmartAddServices::install(std::make_shared<GalleryServices>(state));
  auto ops = std::make_shared<sim_ble_test::FakeOps>();
  const QString sn = u"J7AB00007201"_s;
  const QString iccid = u"89860000000000007201"_s;
  const bool online = state == u"sim-ready"_s || state == u"sim-binding"_s || state.startsWith(u"sim-failure"_s);
  auto networkGone = std::make_shared<bool>(false);
  ops->info = [state, sn, iccid, online, networkGone] {
    if (state == u"sim-loading"_s) return sim_ble_test::devInfo(QString(), QString(), QString(), u"invalid"_s);
    return sim_ble_test::devInfo(sn, u"J7"_s, iccid, online && !*networkGone ? u"valid"_s : u"invalid"_s);
  };
  if (state == u"sim-binding"_s) ops->initDelayMs = 3600 * 1000;
  SimDeviceBleOps::install(ops);
  // The bind's clock is moved by hand once the page is in (the router's own moves need time).
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();

  QWidget window;
  window.setWindowTitle(u"vn-ble-network-gallery"_s);
  window.resize(480, 800);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto page = std::make_shared<PexaMaterialPage>(
      [state](QWidget* parent) -> QWidget* {
        ScannedSmartDevice device;
        if (state.startsWith(u"wifi"_s)) {
          device.name = u"H6-H6SC00007202"_s;
          device.image = u"assets/images/H6_hardware_is_bound.png"_s;
          return new SmartDeviceNetworkConfigurePage(device, true, parent);
        }
        device.name = u"J7-V2-J7AB00007201"_s;
        return new SimDeviceBleAddPage(device, SimBleAddResources{u"https://127.0.0.1/j7-sim.html"_s}, parent);
      },
      u"/gallery"_s);
  auto* delegate = new PexaRouterDelegate({page}, u"bleNetworkGallery"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  QTimer::singleShot(800, &window, [&window, clock, state, networkGone] {
    if (state == u"wifi-error"_s) {
      auto* wifi = window.findChild<SmartDeviceNetworkConfigurePage*>();
      vn::toolkit::installTimeSource(clock);
      if (wifi != nullptr) wifi->viewModel()->setTimeoutError();
      for (int step = 0; step < 20; ++step) clock->advance(50);
      return;
    }
    auto* sim = window.findChild<SimDeviceBleAddPage*>();
    const bool binds = state == u"sim-binding"_s || state.startsWith(u"sim-failure"_s);
    if (sim == nullptr || !binds) return;
    vn::toolkit::installTimeSource(clock);
    if (state == u"sim-failure"_s) {
      // The network works when the bind starts, then is gone for good.
      *networkGone = true;
    }
    sim->view()->onPrimaryPressed();
    clock->advance(SimDeviceBleAddVM::kUsrConfGapMs);
    if (state == u"sim-binding"_s) clock->advance(30000);
    if (state == u"sim-failure"_s) clock->advance(SimDeviceBleAddVM::kBindTimeoutMs + 10000);
    for (int step = 0; step < 20; ++step) clock->advance(50);
  });
  QTimer::singleShot(1700, &window, [&window] {
    QJsonArray texts;
    for (const vn::kit::KitText* text : window.findChildren<vn::kit::KitText*>()) {
      if (text->isVisible()) texts.append(text->options().text);
    }
    for (const CustomRichText* text : window.findChildren<CustomRichText*>()) {
      if (text->isVisible()) texts.append(text->options().text);
    }
    // Buttons paint their words; they carry them as accessible names or labels.
    for (const ListItemButton* button : window.findChildren<ListItemButton*>()) {
      if (button->isVisible() && !button->accessibleName().isEmpty()) texts.append(button->accessibleName());
    }
    for (const PexaButton* button : window.findChildren<PexaButton*>()) {
      if (button->isVisible()) texts.append(button->options().text);
    }
    QWidget* shown = window.findChild<SimDeviceBleAddPage*>();
    if (shown == nullptr) shown = window.findChild<SmartDeviceNetworkConfigurePage*>();
    QJsonObject report{{u"page"_s, placeOf(shown, &window)}, {u"texts"_s, texts}};
    QWidget* dialog = window.findChild<SimBleAddFailureDialog*>();
    if (dialog == nullptr) dialog = window.findChild<ConfigureErrorDialog*>();
    report.insert(u"dialog"_s, placeOf(dialog, &window));
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
