#include "single_device_services.h"

#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "home_fastcode_view_model.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_router.h"
#include "text/kit_url_opener.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"
#include "vn_user_config_mgr.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceServices& SingleDeviceServices::hooks() {
  static SingleDeviceServices services;
  return services;
}

void SingleDeviceServices::analytics(const QString& page, const QString& action, const QString& value) {
  if (hooks().track) {
    hooks().track(page, action, value);
    return;
  }
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QList<PluginItemModel> SingleDeviceServices::supportPlugins(const VNHost& host) {
  if (hooks().supportPluginList) return hooks().supportPluginList(host);
  // The program installs the feature lists; without them only the host's own flags count.
  QList<PluginItemModel> items;
  const auto add = [&items](PluginItemType type, const QString& title) {
    PluginItemModel item;
    item.type = type;
    item.title = title;
    items.append(item);
  };
  if (host.desktop()) add(PluginItemType::watch, l10n().desktopWatch());
  if (host.file()) add(PluginItemType::file, l10n().remoteFile());
  return items;
}

std::optional<PluginItemModel> SingleDeviceServices::extendScreenPlugin(const VNHost& host) {
  return hooks().extendScreenItem ? hooks().extendScreenItem(host) : std::nullopt;
}

QList<PluginItemModel> SingleDeviceServices::plugins(const VNHost& host, bool withControl) {
  if (hooks().pluginList) return hooks().pluginList(host, withControl);
  QList<PluginItemModel> items;
  if (withControl) {
    PluginItemModel control;
    control.type = PluginItemType::control;
    control.title = l10n().remoteDesktop();
    items.append(control);
  }
  return items;
}

bool SingleDeviceServices::extendScreenNow(const VNHost& host) {
  return hooks().isExtendScreenNow ? hooks().isExtendScreenNow(host) : host.extendScreenNow;
}

bool SingleDeviceServices::extendScreenStarting(const VNHost& host) {
  return hooks().isExtendScreenStarting ? hooks().isExtendScreenStarting(host) : host.extendScreenStarting;
}

bool SingleDeviceServices::extendScreenStopping() {
  return hooks().isExtendScreenStopping ? hooks().isExtendScreenStopping() : false;
}

bool SingleDeviceServices::hideWallpaper() {
  if (hooks().hideDesktopWallpaper) return hooks().hideDesktopWallpaper();
  const auto& common = VNUserConfigMgr::share().commonConfig();
  return common && common->hideDesktopWallpaper.value_or(false);
}

namespace {

// Tells of every change of the common module, where the hide-wallpaper setting lives.
class CommonModuleWatch final : public IVNUserConfigListener {
 public:
  explicit CommonModuleWatch(std::function<void()> changed) : _changed(std::move(changed)) {}
  void callbackVNUserConfigChange(ModuleName module) override {
    if (module == ModuleName::common && _changed) _changed();
  }

 private:
  std::function<void()> _changed;
};

}  // namespace

std::shared_ptr<void> SingleDeviceServices::watchHideWallpaper(std::function<void()> changed) {
  if (hooks().watchHideDesktopWallpaper) return hooks().watchHideDesktopWallpaper(std::move(changed));
  auto watch = std::make_shared<CommonModuleWatch>(std::move(changed));
  VNUserConfigMgr::share().addListener(watch);
  return watch;
}

QCoro::Task<> SingleDeviceServices::connect(QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item,
                                            std::function<bool()> beforeConnect) {
  if (hooks().pluginItemConnect) {
    co_await hooks().pluginItemConnect(context, std::move(host), std::move(item), std::move(beforeConnect));
    co_return;
  }
  co_await VnPluginConnectUtils::pluginItemConnect(context, std::move(host), std::move(item), std::move(beforeConnect));
}

QCoro::Task<QVariant> SingleDeviceServices::addDevice(QWidget* context, QStringList tabs, int tab) {
  if (hooks().showAddDevice) co_return co_await hooks().showAddDevice(context, std::move(tabs), tab);
  const QVariantMap arguments{{u"tab"_s, tab},        {u"width"_s, 600},          {u"height"_s, 438},
                              {u"types"_s, tabs},     {u"opaque"_s, false},       {u"fullscreenDialog"_s, true}};
  co_return co_await PexaRouter::pushNamed(context, u"/addDevice"_s, arguments, true);
}

QString SingleDeviceServices::clientDownloadUrl() {
  return vn::platform::installSetting(u"device_guide"_s, u"client_download"_s);
}
