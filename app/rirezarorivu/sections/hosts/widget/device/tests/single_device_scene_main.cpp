// The single-host view and the bind guide for the screen test. VN_SINGLE_DEVICE_STATE picks what
// shows: "wide" (1000 wide, an online host with three feature tiles, both ad slots), "narrow" (700
// wide), "panel" (1000 wide with a side panel open), "offline" (an offline KVM host), "guide" (the
// bind guide), "dark" (the wide view in the dark look), "starting" (the host's extended screen
// starting, under its overlay), "serving" (the host serving as extended screen, with its card).
// Prints one JSON line with where each part was drawn.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "ad/ad_engine.h"
#include "device_base_info_widget.h"
#include "device_bind_guide_widget.h"
#include "device_last_image_plusw_widget.h"
#include "device_list_view_model.h"
#include "device_single_widget.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "localization_scope.h"
#include "l10n_locale.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "single_device_ad_widget.h"
#include "single_device_header_widget.h"
#include "single_device_plugs_widget.h"
#include "single_device_services.h"
#include "single_device_tile.h"
#include "button/pexa_button.h"
#include "theme_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers the list style with false, which keeps the device list in its single-host form. The
// clock is not overridden, so nowMs() stays the interface's own.
class SceneServices final : public HostListServices {
 public:
  QCoro::Task<std::optional<bool>> deviceListIsListStyle() override { co_return false; }
  QCoro::Task<> setDeviceListIsListStyle(bool) override { co_return; }
  void track(const QString&, const QString&, const QString&) override {}
  bool pushChannelConnected() override { return true; }
  QCoro::Task<> loadDetail(std::shared_ptr<VNHost>) override { co_return; }
};

// The ad engine's stand-in: every position has one ad, drawn as a framed box with its title.
class SceneAdTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    // Both slots get the same title; only adType carries the position asked for.
    co_return AdvertisementInfo{.advertisementId = 1, .title = u"AD"_s, .adType = position};
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
};

class SceneAdView final : public QWidget {
 public:
  // The title is copied out of the options, so painting needs nothing else from them. The object
  // name is the key by which singleReport() finds the drawn box inside an ad slot; renaming it
  // here alone would empty both ad areas in the report.
  SceneAdView(AdWidget::Options options, QWidget* parent) : QWidget(parent), _title(options.info.title) {
    setObjectName(u"sceneAd"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The fill is strong in red and has no blue, which is what the screen test counts (red above
    // 230, blue below 40) to tell the ad from the blue preview.
    painter.fillRect(rect(), QColor(0xFF, 0xB4, 0x00));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, _title);
  }

 private:
  QString _title;
};

PluginItemModel item(PluginItemType type, const QString& title) {
  PluginItemModel model;
  model.type = type;
  model.title = title;
  return model;
}

// Gives a widget's rectangle in window coordinates, or an empty object when it is null or not
// visible. The empty object is how the report says "not drawn". mapTo() needs `window` to be an
// ancestor of the widget, so a part living in another top-level window can't be measured this way.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// A hidden widget still yields an entry, holding its text but no coordinates, so lists keep their
// length and order.
QJsonObject textArea(const QWidget* widget, const QWidget* window, const QString& text) {
  QJsonObject entry = areaOf(widget, window);
  entry.insert(u"text"_s, text);
  return entry;
}

// Collects the areas of the single view. The four main parts are always present as keys, with an
// empty object for a part that is not built, while the ad keys appear only if the view has made
// the slot. The screen test relies on that difference: it checks the grid for emptiness and the
// ads for absence.
QJsonObject singleReport(const DeviceSingleWidget& view, const QWidget& window) {
  QJsonObject report{{u"column"_s, areaOf(view.column(), &window)},
                     {u"header"_s, areaOf(view.header(), &window)},
                     {u"preview"_s, areaOf(view.preview(), &window)},
                     {u"grid"_s, areaOf(view.grid(), &window)}};
  // The slot includes its margins, so the box inside it is measured instead. If no ad has arrived
  // yet, the lookup gives null and areaOf() turns that into an empty object.
  if (view.leftAd() != nullptr) report.insert(u"leftAd"_s, areaOf(view.leftAd()->findChild<QWidget*>(u"sceneAd"_s), &window));
  if (view.rightAd() != nullptr) {
    report.insert(u"rightAd"_s, areaOf(view.rightAd()->findChild<QWidget*>(u"sceneAd"_s), &window));
  }
  if (view.header() != nullptr) {
    if (auto* name = static_cast<DeviceBaseInfoWidget*>(view.header()->baseInfo())->nameLabel()) {
      report.insert(u"name"_s, textArea(name, &window, name->text()));
    }
  }
  QJsonArray tiles;
  // The entries follow the order of the widget tree, which the screen test compares with the order
  // of the plugin lists.
  for (auto* tile : view.findChildren<SingleDeviceTile*>()) tiles.append(textArea(tile, &window, tile->title()));
  report.insert(u"tiles"_s, tiles);
  QJsonArray tips;
  for (auto* tip : view.findChildren<QLabel*>(u"offlineTip"_s)) tips.append(textArea(tip, &window, tip->text()));
  report.insert(u"tips"_s, tips);
  return report;
}

std::shared_ptr<VNHost> sceneHost(const QString& id, const QString& name, bool online, const QString& os) {
  hostlist_test::HostFixture fixture(id, name, online, os);
  auto host = hostlist_test::host(fixture);
  // Every scene host has the same creation time, so age gives no order between them.
  host->createTime = u"1700000000"_s;
  return host;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object and any widget exist, so that no asset is looked up without
  // it.
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString state = qEnvironmentVariable("VN_SINGLE_DEVICE_STATE", u"wide"_s);
  const bool dark = state == u"dark"_s;
  // The services, the ad tool and the view maker are installed before the first view model or
  // widget is built, because those may ask for them while being constructed.
  HostListServices::install(std::make_shared<SceneServices>());
  AdDataTool::install(std::make_shared<SceneAdTool>());
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) { return new SceneAdView(std::move(options), parent); });
  auto& hooks = SingleDeviceServices::hooks();
  hooks.track = [](const QString&, const QString&, const QString&) {};
  hooks.pluginList = [](const VNHost&, bool withControl) {
    QList<PluginItemModel> items;
    if (withControl) items << item(PluginItemType::control, u"Remote Desktop"_s);
    // Unlike control, watch is offered whatever the flag says, so a scene host has at least one
    // desktop item.
    items << item(PluginItemType::watch, u"Desktop Watching"_s);
    return items;
  };
  hooks.supportPluginList = [](const VNHost&) {
    return QList<PluginItemModel>{item(PluginItemType::camera, u"Remote Camera"_s),
                                  item(PluginItemType::file, u"Remote File"_s),
                                  item(PluginItemType::cmd, u"Remote CMD"_s)};
  };
  hooks.hideDesktopWallpaper = [] { return false; };
  // These two hooks are set only in their own state; in the others they stay as they were, and
  // neither the overlay nor the serving card is asked for by the scene.
  if (state == u"starting"_s) hooks.isExtendScreenStarting = [](const VNHost&) { return true; };
  if (state == u"serving"_s) hooks.isExtendScreenNow = [](const VNHost&) { return true; };
  // The advertising-message switch on, as the signed-in user's settings have it by default.
  VNRcConfig::share()->callbackRpcVNRcConfigChange(
      VNRcConfigKeys::advertMessage, {{vnRcConfigKeyName(VNRcConfigKeys::advertMessage), true}});

  VNHostMgr mgr;
  // The guide state adds no host at all, the offline state a single one, and the rest two, so that
  // the header has another host to switch to.
  if (state == u"offline"_s) {
    mgr.addRemoteHost(sceneHost(u"31"_s, u"rack kvm"_s, false, u"pexakvm"_s));
  } else if (state != u"guide"_s) {
    mgr.addRemoteHost(sceneHost(u"11"_s, u"studio"_s, true, u"windows"_s));
    mgr.addRemoteHost(sceneHost(u"12"_s, u"lab"_s, true, u"windows"_s));
  }
  GroupViewModel groups(mgr);
  HostManagerVm vm(mgr, groups, [](const QString&, const QString&) {});
  // Set by hand, since no account is loaded here and the view shows nothing for an empty, unloaded
  // list.
  vm.loaded = true;
  DeviceListViewModel devices(mgr, &vm);
  // A QCoro task begins to run when it is called, so the list is read from the cache here even
  // though main() can't co_await. The task is kept in a named variable and marked unused to quiet
  // the compiler about the ignored result.
  QCoro::Task<> changed = devices.hostMgrRemotesDidChanged();
  Q_UNUSED(changed)
  QCoro::Task<> choosing = devices.setSingleHostRemoteId(state == u"offline"_s ? u"31"_s : u"11"_s);
  Q_UNUSED(choosing)

  QWidget window;
  window.setWindowTitle(u"vn-single-device-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  // Owned by the window as its child, and created before the views so that they find the theme
  // above them. The mode is passed explicitly: only the "dark" state asks for dark, every other
  // state is light.
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  const int width = state == u"narrow"_s ? 700 : 1000;
  // Exactly one of the two pointers is set below, and the report uses them to decide which keys to
  // write.
  DeviceSingleWidget* single = nullptr;
  DeviceBindGuideWidget* guide = nullptr;
  if (state == u"guide"_s) {
    guide = new DeviceBindGuideWidget(devices, vm, groups, [] {}, {}, &window);
    layout->addWidget(guide);
  } else {
    // Only the "panel" state opens the side panel. The window stays 1000 wide for it, so the
    // narrower column comes from the flag and not from the width.
    single = new DeviceSingleWidget(devices, &vm, {.sidePanelOpen = state == u"panel"_s}, &window);
    layout->addWidget(single);
  }
  window.resize(width, 760);
  window.show();
  // The delay lets the layout, the pictures and the ads settle before anything is measured.
  // Capturing by reference works because exec() keeps main()'s variables alive, and the window as
  // context object drops the timer with it.
  QTimer::singleShot(900, &window, [&] {
    QJsonObject report{{u"state"_s, state}};
    if (single != nullptr) report.insert(u"single"_s, singleReport(*single, window));
    if (single != nullptr) {
      // The view's own area is reported beside the overlay's, so the test can compare the two
      // rectangles for equality.
      report.insert(u"view"_s, areaOf(single, &window));
      report.insert(u"loading"_s, areaOf(single->extendScreenLoading(), &window));
      if (single->extendScreenLoading() != nullptr) report.insert(u"loadingText"_s, single->extendScreenLoading()->text());
      report.insert(u"end"_s, areaOf(single->findChild<QWidget*>(u"extendScreenEnd"_s), &window));
      report.insert(u"serving"_s, areaOf(single->findChild<QWidget*>(u"extendScreenControlled"_s), &window));
      QStringList shown;
      for (const QLabel* label : single->findChildren<QLabel*>()) {
        // Hidden labels are left out, so a text found in this list was really on the screen and
        // not merely constructed.
        if (label->isVisible() && !label->text().isEmpty()) shown << label->text();
      }
      report.insert(u"texts"_s, shown.join(u'\n'));
    }
    if (guide != nullptr) {
      QJsonArray buttons;
      for (auto* button : guide->findChildren<PexaButton*>()) buttons.append(textArea(button, &window, button->options().text));
      report.insert(u"buttons"_s, buttons);
      report.insert(u"picture"_s, areaOf(guide->picture(), &window));
      report.insert(u"first"_s, areaOf(guide->firstLine(), &window));
      report.insert(u"second"_s, areaOf(guide->secondLine(), &window));
    }
    const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact);
    // Compact JSON holds no raw line breaks, as the ones in "texts" are escaped, so one line is
    // the whole report. The flush is needed because stdout to a pipe is buffered and the process
    // goes on running in exec() with its window open.
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
  });
  return application.exec();
}
