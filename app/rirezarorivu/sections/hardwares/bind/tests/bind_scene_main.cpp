// The binding pages on a display of their own. VN_BIND_STATE is "<state>-<light|dark>", the state
// one of "skeleton" (the bind page while the hosts load, the shimmer held mid-run), "list" (the
// bindable hosts), "bound" (the bound-host page with a 3900 s delay) and "guide" (the power-on guide
// of a power strip's third outlet). No device request leaves the scene.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "bind_device_list_widget.h"
#include "button/list_item_button.h"
#include "checkbox/pexa_checkbox.h"
#include "detail_frame_widgets.h"
#include "device_list_compact_widget.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "shutdown_guide_widget.h"
#include "theme_utils.h"
#include "unbind_device_list_widget.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Position and size of a widget in window coordinates, for the report. A null widget gives an
// empty object. isVisibleTo looks at the widget and its parents below the window, so the answer
// does not depend on the window being on screen.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

// Names and remarks are read as UTF-8 because some hold Chinese text; ids and systems are plain
// Latin-1. The remark goes under info.description.
QCborMap hostJson(const char* id, const char* name, const char* os, bool online, const char* remark) {
  return QCborMap{{u"remote_id"_s, QString::fromLatin1(id)},
                  {u"info"_s, QCborMap{{u"name"_s, QString::fromUtf8(name)}, {u"os"_s, QString::fromLatin1(os)},
                                       {u"description"_s, QString::fromUtf8(remark)}}},
                  {u"state"_s, QCborMap{{u"state"_s, online}, {u"osname"_s, QCborMap{{u"platform"_s, QString::fromLatin1(os)}}}}}};
}

}  // namespace

int main(int argc, char** argv) {
  // A folder set from outside wins; otherwise the source tree is used. Done before any widget
  // exists, so the pictures are found from the start.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_BIND_STATE", u"list-light"_s);
  // The part before the dash is the state, the next one the brightness: "guide-dark" gives "guide"
  // and dark. Without a second part, or with any word other than dark, the scene is light.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;

  // The Mac host is there to be left out, so the list state shows the other three, with the
  // offline one last.
  QCborArray remotes{hostJson("100000261", "Render node 261", "linux", true, "Rack A1"),
                     hostJson("100000018", "Study PC", "windows", true, "给书房电脑上电"),
                     hostJson("100000019", "Office laptop", "windows", false, "3rd floor"),
                     hostJson("100000030", "MacBook", "mac", true, "")};
  VNHostMgr::share()._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, 4}});

  // Starts as a single socket bound to Study PC with 3900 s, shown as 1h5min. The bound state uses
  // it like this; the list and guide states change it before they build their page.
  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7001;
  device->sn = u"H4B2A0007001"_s;
  device->model = u"H4-BLE-V2"_s;
  device->type = 5;
  device->outletCount = 1;
  device->name = u"书房插座 Study socket"_s;
  device->isEnable = true;
  device->remoteIds = {u"100000018"_s};
  device->remotes = {WakeupDeviceItemRemote{0, u"100000018"_s}};
  device->delays = {WakeupDeviceItemDelay{3900, 0}};

  QWidget window;
  window.setWindowTitle(u"vn-bind-scene"_s);
  // No real bus stands behind this address, so the desktop's setting cannot interfere with the
  // mode taken from the scenario.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  // Without this Qt would not paint the palette's window colour set below, and the area around the
  // page would not follow light or dark.
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);
  window.resize(320, 780);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);

  // Only the pointer of the chosen state gets set. The report further down tests them to decide
  // which entries it writes.
  BindDeviceListSkeleton* skeleton = nullptr;
  BindDeviceListWidget* bind = nullptr;
  UnBindDeviceListWidget* unbind = nullptr;
  ShutdownGuideWidget* guide = nullptr;
  if (state == u"skeleton"_s) {
    // The bind page as it stands while the host list loads.
    layout->addWidget(new DetailNavWidget({.title = u"Bind device"_s, .onBack = [] {}, .rightView = nullptr, .subtitle = nullptr},
                                          &window));
    skeleton = new BindDeviceListSkeleton(&window);
    skeleton->setShimmerValue(0.5);
    layout->addWidget(skeleton);
    // Takes up the height left over, so the title bar and the skeleton stay at the top.
    layout->addStretch(1);
  } else if (state == u"list"_s) {
    // The bindable hosts are shown for a socket that has no host yet, so the binding is removed
    // first.
    device->remoteIds.clear();
    device->remotes.clear();
    bind = new BindDeviceListWidget({.device = device, .index = 0, .onBack = [] {}, .onBound = {}, .detail = nullptr},
                                    &window);
    layout->addWidget(bind);
  } else if (state == u"bound"_s) {
    unbind = new UnBindDeviceListWidget({.device = device, .index = 0, .onBack = [] {}}, &window);
    layout->addWidget(unbind);
  } else {
    // Any state not named above ends up here, so a misspelt one shows the guide. The device
    // becomes a strip with 300 s on index 2, which is the third outlet because indexes start at
    // zero.
    device->powerboardFlag = true;
    device->outletCount = 4;
    device->delays = {WakeupDeviceItemDelay{300, 2}};
    guide = new ShutdownGuideWidget({.device = device, .index = 2, .onBack = [] {}}, &window);
    layout->addWidget(guide);
  }
  window.show();

  // Waits so that the window is shown and laid out before anything is measured. The lambda
  // captures main's locals by reference, which holds because exec() keeps main running; the timer
  // is tied to the window and does not fire without it.
  QTimer::singleShot(1500, &window, [&] {
    QJsonObject report;
    if (skeleton) {
      report.insert(u"skeleton"_s, areaOf(skeleton, &window));
      const QRectF first = skeleton->rowRects().first();
      // The rows are painted, not widgets, so areaOf cannot measure them. Their rectangles are
      // relative to the skeleton and have to be mapped to the window.
      const QPoint at = skeleton->mapTo(&window, first.topLeft().toPoint());
      report.insert(u"row0"_s, QJsonObject{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, int(first.width())},
                                          {u"h"_s, int(first.height())}, {u"visible"_s, true}});
    }
    if (bind && bind->list()) {
      report.insert(u"list"_s, areaOf(bind->list(), &window));
      report.insert(u"rows"_s, int(bind->list()->rows().size()));
      // first() must not be called on an empty list, so the entry is left out when no host can be
      // bound.
      if (!bind->list()->rows().isEmpty()) report.insert(u"row0"_s, areaOf(bind->list()->rows().first(), &window));
    }
    if (unbind) {
      report.insert(u"hostLine"_s, areaOf(unbind->hostLine(), &window));
      report.insert(u"timingOff"_s, areaOf(unbind->timingOffRow(), &window));
      report.insert(u"timingOffText"_s, unbind->timingOffRow()->value());
      report.insert(u"guideRow"_s, areaOf(unbind->guideRow(), &window));
      report.insert(u"unbind"_s, areaOf(unbind->unbindButton(), &window));
      // Looked up among the page's children, and the entry is written only if there is a picture.
      const auto images = unbind->findChildren<GuideStepImage*>();
      if (!images.isEmpty()) report.insert(u"picture"_s, areaOf(images.first(), &window));
    }
    if (guide) {
      report.insert(u"complete"_s, areaOf(guide->completeButton(), &window));
      report.insert(u"checkbox"_s, areaOf(guide->checkbox(), &window));
      // Nobody has ticked the checkbox in this scene, so the button is expected to be disabled.
      report.insert(u"completeDisabled"_s, guide->completeButton()->options().disabled);
      report.insert(u"step0"_s, areaOf(guide->view()->steps().first(), &window));
      report.insert(u"step0Title"_s, guide->view()->steps().first()->titleText()->options().text);
      report.insert(u"picture0"_s, areaOf(guide->view()->images().first(), &window));
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // The program keeps running after the report, so without the flush the line could stay in the
    // buffer when stdout is a pipe.
    std::fflush(stdout);
  });
  // The report does not end the loop; the window stays up until it is closed or the process is
  // stopped.
  return application.exec();
}
