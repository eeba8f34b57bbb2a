// The smart-hardware screens for the screen test: VN_ADD_DEVICE_GALLERY_STATE "smart-<scene>",
// optionally followed by "-dark", over a fake radio and permission. Scenes: loading, error,
// scanning, results, empty, notfound, permission, forever, adapter, overlay, connect-error (the
// list); bind,
// manual-h6, manual-ble, manual-light (the model pages); scan (the single-model scan). Prints the
// shown texts and the parts' places as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "ble_loading.h"
#include "dialog/pexa_alert_dialog.h"
#include "localization_scope.h"
#include "manually_add_device.h"
#include "notice/notification_bar.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_material_page.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "smart_device_list.h"
#include "smart_device_scan_page.h"
#include "smart_device_widgets.h"
#include "smart_scan_fakes.h"
#include "theme_utils.h"

#include <qcoro/qcorotimer.h>

using namespace Qt::Literals::StringLiterals;
using smart_scan_test::seen;

namespace smart_gallery {

// Gives a widget's place in window coordinates, or an empty object when it is absent or hidden, so
// callers can pass the result of findChild unchecked. mapTo needs window to be an ancestor of the
// widget.
QJsonObject smartPlaceOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The real dialogs over the gallery's window; pushes go nowhere.
class GalleryServices final : public SmartScanServices {
 public:
  GalleryServices(QWidget* window, bool reminds) : _window(window), _reminds(reminds) {}
  // A page inside the router, as the app's root context is.
  QWidget* dialogRoot() override {
    // Looked up on each call, because the services are made before the list page exists. Scenes
    // without that page fall back to the window itself.
    QWidget* inside = _window->findChild<QWidget*>(u"smartDeviceListPage"_s);
    return inside != nullptr ? inside : _window;
  }
  // Ends at once unless the scene asked for the reminder. The "empty" scene ends its scan just as
  // "notfound" does, and without this check the dialog could cover it.
  QCoro::Task<> showNotFoundDialog(bool withCancel) override {
    if (!_reminds) co_return;
    QCoro::Task<> showing = SmartScanServices::showNotFoundDialog(withCancel);
    co_await std::move(showing);
  }
  // Finishes at once with an invalid QVariant, which a caller sees as a route that closed without
  // a result.
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString, QVariant) override { co_return QVariant(); }
  // Notes the text before showing it, so the report can list toasts that have already faded,
  // oldest first.
  void toast(QWidget* context, const QString& text) override {
    toasts << text;
    SmartScanServices::toast(context, text);
  }
  QStringList toasts;

 private:
  // Borrowed, not owned; the window must outlive the calls made on these services.
  QWidget* _window;
  bool _reminds;
};

// Finds a catalogue entry by its exact hardware name and returns a copy, since the categories are
// built anew for each call and gone afterwards. An unknown name gives a default SmartDevice.
SmartDevice deviceOf(const QString& model) {
  for (const SmartDeviceCategory& category : formSmartDeviceCategories(smart_scan_test::catalogue())) {
    for (const SmartDevice& device : category.devices) {
      if (device.hardwareName == model) return device;
    }
  }
  return {};
}

}  // namespace smart_gallery

// Sets up the fakes and the scene first, then shows the window and lets three timers play the
// scene: at 400 ms the radio answers, at 700 ms a found item is tapped, at 1500 ms the report is
// printed. The order matters, as each timer relies on what the one before brought up.
int runSmartGallery(QApplication& application) {
  Q_UNUSED(application)
  QString state = qEnvironmentVariable("VN_ADD_DEVICE_GALLERY_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  // Drops the 5 characters of "-dark", so "smart-bind-dark" becomes "smart-bind", and the next
  // step takes off the 6 of "smart-" to leave "bind".
  if (dark) state.chop(5);
  // "--smart" alone shows the list with results.
  state = state.startsWith(u"smart-"_s) ? state.mid(6) : u"results"_s;
  // A directory set by the caller wins; otherwise the assets are looked for in the bin directory
  // beside the program's own.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) {
    qputenv("VN_ASSETS_DIR", QString(QCoreApplication::applicationDirPath() + u"/../bin"_s).toUtf8());
  }
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  RouterKitBridge::install();
  // Declared before the window, so it is destroyed after it, and widgets still holding the fakes
  // go first.
  smart_scan_test::Rig rig;

  QWidget window;
  window.setWindowTitle(u"vn-add-device-gallery"_s);
  window.resize(560, 760);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto services = std::make_shared<smart_gallery::GalleryServices>(&window, state == u"notfound"_s);
  SmartScanServices::install(services);

  if (state == u"permission"_s) {
    // Denied both before and after a request, so asking again does not change the scene and the
    // permission card stays.
    rig.permission->current = vn::platform::PermissionStatus::denied;
    rig.permission->afterRequest = vn::platform::PermissionStatus::denied;
  }
  if (state == u"forever"_s) rig.permission->current = vn::platform::PermissionStatus::permanentlyDenied;
  if (state == u"adapter"_s) rig.client->adapter = vn::platform::BleAdapterState::off;
  // The id "r1" matches the first device that the 400 ms timer reports, so a connect to that
  // device finds this entry.
  rig.client->devices.insert(u"r1"_s, {{vn::test::FakeBleClient::standardService()}, 185, false});
  // A device without the provisioning service: the connect fails.
  if (state == u"connect-error"_s) rig.client->devices.insert(u"r1"_s, {{}, 185, true});

  auto* bar = new NotificationBarController(&window);
  SmartDeviceVM::CatalogLoader loader = []() -> QCoro::Task<ADHostGroup> { co_return smart_scan_test::catalogue(); };
  if (state == u"loading"_s) {
    // Sleeps far longer than the 1500 ms until the report, so the list is still loading when it is
    // described.
    loader = []() -> QCoro::Task<ADHostGroup> {
      co_await QCoro::sleepFor(std::chrono::hours(1));
      co_return ADHostGroup{};
    };
  }
  if (state == u"error"_s) {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then kept in the task and comes out where the loader is awaited; without it,
    // the throw would leave the call itself.
    loader = []() -> QCoro::Task<ADHostGroup> {
      throw CatalogFormatError("hostMgr error 500");
      co_return ADHostGroup{};
    };
  }
  // The builder captures by value because the page keeps it and may call it after this statement.
  // The model scenes return their own page; the remaining states share the list below.
  auto page = std::make_shared<PexaMaterialPage>(
      [state, bar, loader](QWidget* parent) -> QWidget* {
        if (state == u"bind"_s) return new SmartDeviceBindMethodPage(smart_gallery::deviceOf(u"J7"_s), parent);
        if (state == u"manual-h6"_s) return new ManuallyAddDevicePage(smart_gallery::deviceOf(u"H6"_s), parent);
        if (state == u"manual-ble"_s) return new ManuallyAddDevicePage(smart_gallery::deviceOf(u"J9"_s), parent);
        if (state == u"manual-light"_s) return new ManuallyAddDevicePage(smart_gallery::deviceOf(u"J5Pro"_s), parent);
        if (state == u"scan"_s) return new SmartDeviceScanPage(smart_gallery::deviceOf(u"J7"_s), parent);
        auto* host = new QWidget(parent);
        host->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new SmartDeviceList(bar, nullptr, host, loader));
        return host;
      },
      u"/gallery"_s);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* delegate = new PexaRouterDelegate({page}, u"smartGallery"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  // Made after the router's widget as a child of the same window, so it is stacked above the
  // pages.
  new NotificationBar(bar, 300, QEasingCurve::OutCubic, &window);
  window.show();

  // "scanning" matches none of these branches: nothing is reported and the scan does not end, so
  // it stays as it is.
  QTimer::singleShot(400, &window, [&window, &rig, state] {
    if (state == u"results"_s || state == u"overlay"_s || state == u"scan"_s || state == u"connect-error"_s) {
      rig.client->reportScan({seen(u"r1"_s, u"J7-V2-J7AB00007201"_s), seen(u"r3"_s, u"J9Pro-J9PR00007203"_s)});
    }
    // The scan ends with no device reported, which is what brings up the empty state.
    if (state == u"empty"_s || state == u"notfound"_s) rig.scanEnds();
    if (state == u"forever"_s) {
      if (auto* card = window.findChild<smart_widgets::Tappable*>(u"smartPermissionCard"_s)) card->tap();
    }
  });
  QTimer::singleShot(700, &window, [&window, state] {
    // Both scenes start with the same tap and differ in the fake device behind it: one has the
    // standard service, the other has none.
    if (state != u"overlay"_s && state != u"connect-error"_s) return;
    if (auto* item = window.findChild<smart_widgets::Tappable*>(u"smartFoundItem"_s)) item->tap();
  });
  QTimer::singleShot(1500, &window, [&window, services] {
    QJsonArray texts;
    // A widget with both a text and an accessible name is listed twice, so readers should look for
    // a text rather than count the entries.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) texts.append(label->text());
    }
    // Buttons and cards paint their words; they carry them as accessible names.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
      if (widget->isVisible() && !widget->accessibleName().isEmpty()) texts.append(widget->accessibleName());
    }
    // The alert card paints its words: its title, content and buttons go in by their options.
    for (const PexaAlertDialog* alert : window.findChildren<PexaAlertDialog*>()) {
      if (!alert->isVisible()) continue;
      const PexaAlertDialog::Options& options = alert->options();
      if (options.title) texts.append(*options.title);
      if (options.content) texts.append(*options.content);
      // The cancel text counts only when its button is shown, as the option may hold a text for a
      // button that is not there.
      if (options.showCancelBtn && options.cancelText) texts.append(*options.cancelText);
      if (options.sureText) texts.append(*options.sureText);
    }
    QJsonArray found;
    // Hidden found items stay in the array as empty objects, whereas the cards below are filtered,
    // so only the card count equals what is visible.
    for (const QWidget* item : window.findChildren<QWidget*>(u"smartFoundItem"_s)) found.append(smart_gallery::smartPlaceOf(item, &window));
    QJsonArray cards;
    for (const QWidget* card : window.findChildren<QWidget*>(u"smartModelCard"_s)) {
      if (card->isVisible()) cards.append(smart_gallery::smartPlaceOf(card, &window));
    }
    QJsonObject report{{u"texts"_s, texts},
                       {u"scanArea"_s, smart_gallery::smartPlaceOf(window.findChild<QWidget*>(u"smartScanArea"_s), &window)},
                       {u"found"_s, found},
                       {u"cards"_s, cards},
                       {u"overlay"_s, BleLoading::isShown()},
                       {u"toasts"_s, QJsonArray::fromStringList(services->toasts)},
                       {u"permissionCard"_s, smart_gallery::smartPlaceOf(window.findChild<QWidget*>(u"smartPermissionCard"_s), &window)},
                       {u"adapterCard"_s, smart_gallery::smartPlaceOf(window.findChild<QWidget*>(u"smartAdapterCard"_s), &window)},
                       {u"empty"_s, smart_gallery::smartPlaceOf(window.findChild<QWidget*>(u"smartScanEmpty"_s), &window)},
                       {u"scanning"_s, smart_gallery::smartPlaceOf(window.findChild<QWidget*>(u"smartScanning"_s), &window)},
                       {u"bar"_s, smart_gallery::smartPlaceOf(window.findChild<NotificationBar*>(), &window)}};
    // Compact JSON keeps the report on one line. The flush is needed because the program keeps
    // running afterwards, and output to a pipe would otherwise sit in the buffer.
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  // The overlay is reached through static calls rather than owned here, so it is taken down while
  // the window still exists.
  BleLoading::dismiss();
  return code;
}
