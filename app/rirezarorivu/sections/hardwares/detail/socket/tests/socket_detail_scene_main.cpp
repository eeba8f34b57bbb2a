// The socket detail page on a display of its own, under the app's root router so that its dialogs
// show. VN_SOCKET_DETAIL_STATE is "<state>-<light|dark>", the state one of "tab0".."tab3" (the
// side panel on that tab), "portrait" (the full page with its operation list), "dialogoff" (the
// power-off dialog), "dialoghost" (the power-off dialog with a bound host), "ripple" (a switch
// request running), "ring" (a countdown a quarter run), "offline", "led" (the light-off badge) and
// "settings" (the settings placeholder slid in from the badge). No device request leaves the
// scene: the device has no serial number and its state is set on the view model.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "count_down_widget.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "dialog/pexa_alert_dialog.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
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
#include "socket_detail_base_info_widget.h"
#include "socket_detail_widget.h"
#include "theme_utils.h"
#include "plug_outlet_countdown_panel.h"
#include "time_list_widget.h"
#include "timing_list.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Positions are relative to the window, so they can be used directly as pixel areas in its
// picture. A null widget gives an empty object, from which the screen tests get an invalid
// rectangle; that is how they see that a switch or a tab bar is absent.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

// A switch request that does not answer while the scene is up.
QCoro::Task<void> never(QString, qint64, qint64) { co_await vn::toolkit::sleepFor(600'000); }

}  // namespace

// The device and the view model are filled in first, then the page is built from them, and timers
// do the rest: at 400 ms the state's tab, switch or badge is operated, at 1100 ms the ripple state
// confirms its dialog, and at 1500 or 1700 ms one line of JSON with areas and texts goes to
// standard output. Nothing here quits afterwards, so the window stays up to be photographed.
int main(int argc, char** argv) {
  // A directory already given in the environment wins; the source directory is the fallback.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_SOCKET_DETAIL_STATE", u"tab0-light"_s);
  // "tab2-dark" splits into the state "tab2" and the scheme "dark". Any scheme other than "dark"
  // is shown light.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  const bool portrait = state == u"portrait"_s;

  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7101;
  device->model = u"H3Pro"_s;
  device->type = 5;
  device->name = u"书房插座 Study socket"_s;
  device->outletCount = 1;
  device->isEnable = state != u"offline"_s;
  // Set by hand because no status read will fill it in. It has to agree with isEnable above.
  HardwareRuntimeCache::of(device)->online = state != u"offline"_s;
  if (state == u"led"_s || state == u"settings"_s) HardwareRuntimeCache::of(device)->led = 0;
  // The two states left out have no bound host and so get the plain power-off dialog. In the
  // others the id in remoteIds must equal the remote_id of the host added here, as that is the
  // link between the device and "Study PC".
  if (state != u"dialogoff"_s && state != u"ripple"_s) {
    auto host = VNHost::fromRemotesJson(
        QCborMap{{u"remote_id"_s, u"rid-study"_s}, {u"info"_s, QCborMap{{u"name"_s, u"Study PC"_s}}}});
    VNHostMgr::share().addRemoteHost(host);
    device->remoteIds = {u"rid-study"_s};
  }

  // Starts from an empty set and not from defaultServices(), so just the three operations assigned
  // below are present, and none of them sends anything.
  HardwareDetailViewModel::Services services;
  services.delPlugCntDown = [](qint64, QString) -> QCoro::Task<> { co_return; };
  services.attachOutletStatus = [](const auto&) {};
  services.attachSensor = [](const auto&) {};
  HardwareDetailViewModel detail(VNHardwareMgr::share(), services);
  detail.setSelectedHardware(device);
  PlugStatus status;
  PlugSocketStatus outlet;
  outlet.index = 0;
  // Outlet 0 is on, which is why pressing the power button later asks about switching off.
  outlet.status = 1;
  status.response = {outlet};
  detail.setSelectedHardwareOutletStatus(status);
  if (state == u"ring"_s) {
    PlugCntDown countdown;
    // In seconds: 3600 - 2700 = 900 have passed, a quarter of the ring, and the 2700 left read as
    // "Turn on in 45min". The action 1 is what makes it "Turn on".
    countdown.count = 3600;
    countdown.remain = 2700;
    countdown.action = 1;
    detail.setSelectedHardwareCntDown(countdown);
  }

  QWidget window;
  window.setWindowTitle(u"vn-socket-detail-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xFF, 0xFF, 0xFF));
  window.setPalette(palette);
  // These states need room for a dialog, so the window is 560 wide while the page keeps its 296,
  // leaving 264 empty on the right. The other side panel states use a window of exactly 296, and
  // the full page gets 420.
  const bool dialogs = state == u"dialogoff"_s || state == u"dialoghost"_s || state == u"ripple"_s;
  window.resize(portrait ? 420 : (dialogs ? 560 : 296), 900);
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // Filled in by the page builder below, which the router calls. The timers check it because it is
  // null until then and becomes null again if the page is deleted.
  QPointer<SocketDetailWidget> page;
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>(
          [&](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            SocketDetailWidget::Options options;
            options.device = device;
            options.isPortrait = portrait;
            options.detail = &detail;
            options.onBack = [] {};
            // The switch request is replaced by one that sleeps for 600 seconds, so it is still
            // pending, and the ripple still running, when the report is written at 1700 ms.
            if (state == u"ripple"_s) options.switchServices = WakeupSwitchWidget::Services{.setPlugStatus = never, .openBoundHost = {}};
            page = new SocketDetailWidget(options, box);
            // A fixed width keeps the panel's right edge at 295 whatever the window's width; the
            // stretch added below takes the rest.
            if (!portrait) page->setFixedWidth(296);
            row->addWidget(page);
            if (!portrait) row->addStretch(1);
            return box;
          },
          u"/hardware"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  // The delay lets the window be shown and laid out first. Capturing main's locals by reference is
  // fine because the timers fire inside exec(), while main is still running.
  QTimer::singleShot(400, &window, [&] {
    if (!page) return;
    // "tab2" gives index 2 from its fourth character on. The full page and the offline page have
    // no tab bar, and their states do not start with "tab".
    if (state.startsWith(u"tab"_s) && page->tabController()) page->tabController()->setIndex(state.mid(3).toInt());
    WakeupSwitchWidget* power = page->baseInfo() ? page->baseInfo()->powerSwitch() : nullptr;
    if (dialogs && power) power->_switchStatus();
    if (state == u"settings"_s && page->ledNotice()) {
      if (auto* badge = qobject_cast<LedSwitchCloseNotcieWidget*>(page->ledNotice())) {
        // The badge gets a release without a press before it. sendEvent delivers at once and does
        // not take ownership, so an event on the stack is enough.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(badge->body(), &release);
      }
    }
  });
  // The ripple is pressed through the dialog's confirm button, then photographed mid-sweep.
  if (state == u"ripple"_s) {
    // Comes 700 ms after the switch was pressed, when the dialog is up. Hidden dialogs and those
    // without a confirm callback are passed over.
    QTimer::singleShot(1100, &window, [&] {
      for (auto* dialog : window.findChildren<PexaAlertDialog*>()) {
        if (dialog->isVisible() && dialog->options().sureCallback) dialog->options().sureCallback();
      }
    });
  }

  // For the ripple this is 600 ms after the confirm, in the middle of the sweep. The other states
  // get 1100 ms after their action, time for a dialog or the settings page to finish moving in.
  QTimer::singleShot(state == u"ripple"_s ? 1700 : 1500, &window, [&] {
    QJsonObject report;
    if (page) {
      report.insert(u"page"_s, areaOf(page, &window));
      report.insert(u"tabBar"_s, areaOf(page->tabBar(), &window));
      // -1 stands for no tabs, so it cannot be mistaken for the first tab.
      report.insert(u"tabIndex"_s, page->tabController() ? page->tabController()->index() : -1);
      report.insert(u"operateList"_s, areaOf(page->operateList(), &window));
      report.insert(u"ledNotice"_s, areaOf(page->ledNotice(), &window));
      report.insert(u"subtitle"_s, areaOf(page->navSubtitle(), &window));
      if (SocketDetailBaseInfoWidget* info = page->baseInfo()) {
        report.insert(u"switch"_s, areaOf(info->powerSwitch(), &window));
        report.insert(u"offlineTip"_s, areaOf(info->offlineTip(), &window));
        report.insert(u"countdownTip"_s, areaOf(info->countdownTip(), &window));
        report.insert(u"picture"_s, areaOf(info->picture(), &window));
        if (info->powerSwitch()) {
          report.insert(u"rippling"_s, info->powerSwitch()->rippleRunning());
          // buttonRect() is in the switch's own coordinates, so its corner is mapped to the window
          // like the other areas.
          report.insert(u"button"_s, QJsonObject{{u"x"_s, info->powerSwitch()->mapTo(&window, info->powerSwitch()->buttonRect().topLeft()).x()},
                                                 {u"y"_s, info->powerSwitch()->mapTo(&window, info->powerSwitch()->buttonRect().topLeft()).y()},
                                                 {u"w"_s, info->powerSwitch()->buttonRect().width()},
                                                 {u"h"_s, info->powerSwitch()->buttonRect().height()}});
        }
      }
      // Written just when a sub page is open; otherwise the key is absent and reads as an invalid
      // rectangle.
      if (QWidget* sub = page->stackPage()->currentStacked()) report.insert(u"stacked"_s, areaOf(sub, &window));
      if (page->tabViews()) report.insert(u"tabView"_s, areaOf(page->tabViews()->currentWidget(), &window));
      if (PlugOutletCountdownPanel* countdown = page->countdownTab()) {
        report.insert(u"countdownButton"_s, areaOf(countdown->button(), &window));
        report.insert(u"countdownPicker"_s, areaOf(countdown->picker(), &window));
      }
      if (TimeListWidget* timing = page->timingTab()) {
        report.insert(u"timingAdd"_s, areaOf(timing->list()->addButton(), &window));
        report.insert(u"timingEmpty"_s, areaOf(timing->list()->emptyView(), &window));
      }
      QJsonArray placeholders;
      for (QWidget* holder : page->findChildren<QWidget*>(u"detailSubPagePlaceholder"_s)) {
        // Pages that exist but are hidden, such as those of other tabs, are not reported.
        if (holder->isVisibleTo(&window)) placeholders.append(holder->property("pageName").toString());
      }
      report.insert(u"placeholders"_s, placeholders);
      QJsonArray settingPages;
      for (QWidget* settings : page->findChildren<QWidget*>(u"hardwareSetting"_s)) {
        if (settings->isVisibleTo(&window)) settingPages.append(u"HardwareSettingWidget"_s);
      }
      report.insert(u"settingPages"_s, settingPages);
    }
    QJsonArray dialogTexts;
    for (auto* dialog : window.findChildren<PexaAlertDialog*>()) {
      if (!dialog->isVisible()) continue;
      // With several visible dialogs the last one's area replaces the earlier ones, while the
      // texts of all are collected.
      report.insert(u"dialog"_s, areaOf(dialog->card(), &window));
      for (auto* text : dialog->findChildren<vn::kit::KitText*>()) dialogTexts.append(text->options().text);
      for (auto* button : dialog->findChildren<PexaButton*>()) dialogTexts.append(button->options().text);
    }
    report.insert(u"dialogTexts"_s, dialogTexts);
    // Compact JSON has no line breaks, so a reader can take one line as the whole report. The
    // flush matters because output to a pipe is buffered and the process keeps running.
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
