// The settings page on a display of its own, under the app's root router so that its dialogs
// show. VN_HARDWARE_SETTING_STATE is "<state>-<light|dark>", the state one of "socket", "strip",
// "pdu", "offline" (the page of that device), "editName", "editNote" (the editors), "networkGood",
// "networkNone" (the network check), "about" (the about page with an offered upgrade), "delete"
// (the delete question) and "deleting" (the removing overlay). The device cloud is scripted: no
// request leaves the scene. It prints what it shows as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "delete_hardware_section.h"
#include "detail_frame_widgets.h"
#include "dialog/pexa_alert_dialog.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_runtime_cache.h"
#include "hardware_setting_loaders.h"
#include "hardware_setting_services.h"
#include "hardware_setting_widget.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "time_source.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Maps the widget's top-left corner into the window's coordinates, so the rectangle can be laid
// straight on a picture of the window. The window has to be an ancestor of the widget, as mapTo()
// requires. A null widget gives an empty object, which is how "no sub-page open" reaches the
// report.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// Starts from an online socket with one outlet and lets a branch override fields. States without a
// branch, such as "about", "editName" or "networkGood", keep that socket, and the screen test
// expects its model, serial number, MAC and version literally. "delete" and "deleting" share the
// strip's data, so the question speaks of a power strip.
std::shared_ptr<WakeupDeviceItem> deviceFor(const QString& state) {
  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7201;
  device->type = 5;
  device->sn = u"H4B2A0007001"_s;
  device->model = u"H4-BLE-V2"_s;
  device->name = u"书房插座 Study socket"_s;
  device->description = u"给书房电脑上电"_s;
  device->mac = u"68:b9:d3:10:70:01"_s;
  device->version = u"2.1.8"_s;
  device->outletCount = 1;
  if (state == u"strip"_s || state == u"delete"_s || state == u"deleting"_s) {
    device->sn = u"J5PA00007002"_s;
    device->model = u"J5Pro"_s;
    device->name = u"Office power strip 办公室排插"_s;
    device->description.clear();
    device->powerboardFlag = true;
    device->outletCount = 4;
  } else if (state == u"pdu"_s) {
    device->sn = u"J9PR00007003"_s;
    device->model = u"J9Pro"_s;
    device->name = u"机房 PDU A1"_s;
    device->powerboardFlag = true;
    device->outletCount = 8;
  } else if (state == u"offline"_s) {
    device->sn = u"H3PR00007006"_s;
    device->model = u"H3Pro"_s;
    device->name = u"门店插座 Store socket"_s;
  }
  // Online state lives in two places, the item and its runtime cache entry. Both are set from the
  // same test so that they cannot disagree.
  device->isEnable = state != u"offline"_s;
  HardwareRuntimeCache::of(device)->online = device->isEnable;
  return device;
}

}  // namespace

int main(int argc, char** argv) {
  // A value given from outside wins; an unset or empty one is replaced by the source directory. It
  // is set first, before anything that might look for assets is created.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  // Pins the texts to English whatever the machine's language; the tests compare them word for
  // word.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // "networkGood-dark" splits into the state "networkGood" and dark = true. A second part other
  // than "dark", or none at all, gives the light scheme. The default applies only when the
  // variable is unset.
  const QString scenario = qEnvironmentVariable("VN_HARDWARE_SETTING_STATE", u"socket-light"_s);
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  const std::shared_ptr<WakeupDeviceItem> device = deviceFor(state);

  // The same status goes to each device, the offline one included, so differences between the
  // pages come from the device and not from this answer.
  HardwareSettingLoaders::setStatusLoader([](std::shared_ptr<WakeupDeviceItem>, QString) -> QCoro::Task<std::optional<PlugStatus>> {
    PlugStatus status;
    status.led = 1;
    status.defSt = 2;
    co_return status;
  });
  HardwareSettingLoaders::setFuncListLoader([](QString) -> QCoro::Task<std::optional<FuncListInfo>> { co_return std::nullopt; });
  // Only "about" is offered an upgrade, 2.2.0 against the device's 2.1.8, which brings up the red
  // dot. The other states get no offer.
  HardwareSettingLoaders::setUpgradeInfoLoader([state](QString) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
    if (state != u"about"_s) co_return std::nullopt;
    PlugUpgradeInfo offer;
    offer.code = 0;
    offer.isUpgrade = true;
    offer.version = u"2.2.0"_s;
    offer.downloadUrl = u"http://127.0.0.1/downloads/firmware/h4.bin"_s;
    co_return offer;
  });
  HardwareSettingServices services;
  services.getPlugVersion = [](QString) -> QCoro::Task<std::optional<PlugVersionInfo>> { co_return std::nullopt; };
  // Hands back the version the item already has, so the firmware text stays at 2.1.8.
  services.fetchAndApplyFirmwareVersion = [](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<std::optional<QString>> {
    const QString version = item->version;
    co_return version;
  };
  services.updateNameOrDesc = [](std::shared_ptr<WakeupDeviceItem>, std::optional<QString>,
                                 std::optional<QString>) -> QCoro::Task<void> { co_return; };
  services.setPlugDefaultStatus = [](qint64, QString) -> QCoro::Task<void> { co_return; };
  services.setPlugLed = [](bool, QString) -> QCoro::Task<void> { co_return; };
  // Both network states open the same page and differ only here: a name made of blanks counts as
  // no connection.
  services.getPlugWifiSsid = [state](QString) -> QCoro::Task<QString> {
    co_return state == u"networkGood"_s ? u"Office-WiFi"_s : u"  "_s;
  };
  // A delete that does not answer while the scene is up.
  services.deleteSmartPlug = [](QString) -> QCoro::Task<void> { co_await vn::toolkit::sleepFor(600'000); };
  // Installed before the page is built and kept on main's stack, so the scripted services stay in
  // force until the event loop ends.
  HardwareSettingServicesScope scope(services);

  QWidget window;
  window.setWindowTitle(u"vn-hardware-setting-scene"_s);
  // The bus address has no socket behind it, so the desktop's own colour scheme cannot reach the
  // picture; the mode comes from the scenario alone.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xFF, 0xFF, 0xFF));
  window.setPalette(palette);
  const bool dialog = state == u"delete"_s;
  // The delete question needs more width than the 296 of the page. "deleting" keeps the narrow
  // window, because its dialog is closed again before the report.
  window.resize(dialog ? 560 : 296, 900);
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // Turns null by itself if the router destroys the page, which the timers below test before
  // touching it.
  QPointer<HardwareSettingWidget> page;
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>(
          [&](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            // The page is not handed this view model. It is created first, under the same box that
            // becomes the page's parent.
            new HardwareFirmwareUpgradeViewModel(box);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            page = new HardwareSettingWidget({.device = device, .isPushed = false, .onBack = [] {}, .onDeleted = [] {}}, box);
            // The fixed width and the stretch behind it keep the page at the left edge and equally
            // wide in the broader delete window.
            page->setFixedWidth(296);
            row->addWidget(page);
            row->addStretch(1);
            return box;
          },
          u"/hardware"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  // First step of a small schedule: open at 400 ms, confirm at 800, report at 1500. The gaps leave
  // time for loading and for slides, so moving one step means checking the others. "socket",
  // "strip", "pdu" and "offline" match nothing here and stay on the first page.
  QTimer::singleShot(400, &window, [&] {
    if (!page) return;
    if (state == u"editName"_s) page->_openBaseinfoEditPage(HardwareBaseinfoEditType::name);
    if (state == u"editNote"_s) page->_openBaseinfoEditPage(HardwareBaseinfoEditType::remark);
    if (state.startsWith(u"network"_s)) page->_openCheckNetworkPage();
    if (state == u"about"_s) page->_openAboutPage();
    if (state == u"delete"_s || state == u"deleting"_s) {
      if (auto* row = page->findChild<DeleteHardwareSection*>()) {
        // The coroutine waits for the answer to the question. It is not awaited, since blocking
        // here would stop the event loop that shows the dialog; it goes on after the local task
        // object is gone.
        QCoro::Task<> asking = row->_delete();
        Q_UNUSED(asking);
      }
    }
  });
  if (state == u"deleting"_s) {
    QTimer::singleShot(800, &window, [&] {
      for (auto* shown : window.findChildren<PexaAlertDialog*>()) {
        // The callback may be unset, and calling an empty std::function would throw.
        if (shown->isVisible() && shown->options().sureCallback) shown->options().sureCallback();
      }
    });
  }

  // Reports once and leaves the window up, so a picture can still be taken after the line has been
  // read.
  QTimer::singleShot(1500, &window, [&] {
    QJsonObject report;
    QJsonArray texts;
    if (page) {
      report.insert(u"page"_s, areaOf(page, &window));
      QWidget* shownPage = page->stackPage()->currentStacked();
      report.insert(u"stacked"_s, areaOf(shownPage, &window));
      // With a sub-page open only its texts are read, so those of the settings page behind it do
      // not mix in. Otherwise the whole page is read.
      QWidget* reading = shownPage ? shownPage : page.data();
      for (QWidget* widget : reading->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) continue;
        if (auto* text = qobject_cast<vn::kit::KitText*>(widget)) texts.append(text->options().text);
        if (auto* title = qobject_cast<PexaSmartTooltipText*>(widget)) texts.append(title->options().text);
      }
      // Looked up in the page itself, so the delete row is reported even while a sub-page is open.
      if (auto* remove = page->findChild<DeleteHardwareSection*>()) {
        texts.append(remove->button()->options().text);
        report.insert(u"delete"_s, areaOf(remove->button(), &window));
      }
      // A hidden overlay is written as an empty object, so a reader can tell the two cases apart
      // by whether the rectangle is valid.
      report.insert(u"overlay"_s, page->deletingOverlay()->isVisible() ? areaOf(page->deletingOverlay(), &window)
                                                                         : QJsonObject());
      if (page->deletingOverlay()->isVisible()) texts.append(page->deletingOverlay()->messageText()->options().text);
    }
    report.insert(u"texts"_s, texts);
    QJsonArray dialogTexts;
    // Dialogs that are closed but not yet destroyed are skipped. With several visible, their texts
    // run together and the last one's area replaces the earlier ones.
    for (auto* shown : window.findChildren<PexaAlertDialog*>()) {
      if (!shown->isVisible()) continue;
      report.insert(u"dialog"_s, areaOf(shown->card(), &window));
      for (auto* text : shown->findChildren<vn::kit::KitText*>()) dialogTexts.append(text->options().text);
      for (auto* button : shown->findChildren<PexaButton*>()) dialogTexts.append(button->options().text);
    }
    report.insert(u"dialogTexts"_s, dialogTexts);
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is buffered and the process keeps running, so without the flush the reader
    // would wait for the line.
    std::fflush(stdout);
  });
  return application.exec();
}
