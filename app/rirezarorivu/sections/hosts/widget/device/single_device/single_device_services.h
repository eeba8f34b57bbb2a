#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_item.h"

class QWidget;
class VNHost;

// What the single-host view, the bind guide and the add icon reach outside the host list: the
// feature lists and the extended display of the connect screens, the connector, the partner
// products, the add-device page, group management and the pieces other screens own. Each hook has
// the program's own call (or the default named) when left empty; tests point them at recorders.
struct SingleDeviceServices {
  // TrackLog.sendDataAnalysisEvent. Default: TrackLog's.
  std::function<void(const QString& page, const QString& action, const QString& value)> track;

  // PluginViewModelExtension.getSupportPluginList. Default: the host's features by its flags.
  std::function<QList<PluginItemModel>(const VNHost& host)> supportPluginList;
  // PluginViewModelExtension.getExtendScreenPluginItemModel(host, true). Default: none.
  std::function<std::optional<PluginItemModel>(const VNHost& host)> extendScreenItem;
  // PluginViewModelExtension.getPluginList(host, withControl). Default: control (when asked) and watch.
  std::function<QList<PluginItemModel>(const VNHost& host, bool withControl)> pluginList;

  // PexaProductEntryRowWidget.canShowOnHost and buildGridItems. Default: false and none.
  std::function<bool(const VNHost& host)> canShowProducts;
  std::function<QList<QWidget*>(QWidget* parent, const std::shared_ptr<VNHost>& host)> productTiles;

  // ExtendScreenModel. Defaults: the host's own flags; no hook registry; preparing answers false.
  std::function<bool(const VNHost& host)> isExtendScreenNow;
  std::function<bool(const VNHost& host)> isExtendScreenStarting;
  std::function<void(const QString& type, std::function<void(std::function<void()> action)> hook)>
      setStateForExtendScreen;
  std::function<void(const QString& type)> clearStateForExtendScreen;
  std::function<QCoro::Task<bool>(QWidget* context, std::shared_ptr<VNHost> host)> prepareExtendScreen;
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNHost> host, QString fastcode)>
      checkExtendScreenForApi;
  std::function<void()> extendScreenStop;
  // Whether a stop is under way (the End button reads "Ending"). Default: false.
  std::function<bool()> isExtendScreenStopping;
  // ExtendScreenStopConfirm as a dialog over the root context; `onConfirm` stops. Default: only logs.
  std::function<void(QWidget* context, bool dismissOnTapOutside, std::function<void()> onConfirm)>
      showExtendScreenStopConfirm;
  // HomeFastCodeViewModel.fastcode. Default: the home view model's.
  std::function<QString()> fastcode;

  // VnPluginConnectUtils.pluginItemConnect. Default: the connector's.
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item,
                              std::function<bool()> beforeConnect)>
      pluginItemConnect;
  // PortForwardDialogUtils.showPortForwardSettingDialog. Default: only logs.
  std::function<void(QWidget* context, const PluginItemModel& item, const std::shared_ptr<VNHost>& host)>
      showPortForwardSettings;

  // The tiles of the connect screens: DesktopPlugItemWidget (preview), PlugItemWidget (grid) and
  // DeviceTakeoverWidget. Defaults: plain tiles of this view and no take-over bar. A tile built
  // here reports its taps through `onTap`; the view watches its pointer.
  std::function<QWidget*(QWidget* parent, const PluginItemModel& item, bool dimmed, std::function<void()> onTap)>
      desktopTile;
  std::function<QWidget*(QWidget* parent, const PluginItemModel& item, bool running, std::function<void()> onTap)>
      plugTile;
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<VNHost>& host)> takeoverBar;
  // An object with a changed() signal after which the take-over bar is looked at again (the home
  // view model). Default: none.
  std::function<QObject*()> homeNotifier;

  // VNRcConfigModel.hideDesktopWallpaper. Default: the server-side common module's, off while unset.
  std::function<bool()> hideDesktopWallpaper;
  // Calls `changed` after the hide-wallpaper setting may have changed, for as long as the returned
  // handle lives. Default: the server-side configuration's notices of its common module.
  std::function<std::shared_ptr<void>(std::function<void()> changed)> watchHideDesktopWallpaper;

  // Parts of neighbouring screens: the show-type icon in its single form, the quick apps and the
  // cable panel. Defaults: the landed widgets.
  std::function<QWidget*(QWidget* parent)> showTypeIcon;
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<VNHost>& host, bool running,
                         std::function<void()> appListAction, int width)>
      appList;
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<VNHost>& host)> cablePanel;

  // Pushes AddDevicePage as "/addDevice" (not opaque, full screen, 600 by 438) with these tabs,
  // opened on `tab`; answers what the page reports (the added type's name, or nothing). Default:
  // the named route.
  std::function<QCoro::Task<QVariant>(QWidget* context, QStringList tabs, int tab)> showAddDevice;

  // MixinGroupManage (the group management of the device page). Defaults: not allowed; nothing.
  std::function<bool()> isSupportGroupManage;
  std::function<void(QWidget* context)> addGroup;

  // Opens an address in the browser. Default: the kit's opener.
  std::function<void(const QString& url)> openUrl;

  static SingleDeviceServices& hooks();

  // The hooks' values, with their defaults.
  static void analytics(const QString& page, const QString& action, const QString& value = {});
  static QList<PluginItemModel> supportPlugins(const VNHost& host);
  static std::optional<PluginItemModel> extendScreenPlugin(const VNHost& host);
  static QList<PluginItemModel> plugins(const VNHost& host, bool withControl);
  static bool extendScreenNow(const VNHost& host);
  static bool extendScreenStarting(const VNHost& host);
  static bool extendScreenStopping();
  static bool hideWallpaper();
  static std::shared_ptr<void> watchHideWallpaper(std::function<void()> changed);
  static QCoro::Task<> connect(QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item,
                               std::function<bool()> beforeConnect);
  static QCoro::Task<QVariant> addDevice(QWidget* context, QStringList tabs, int tab);
  // The client download link (setting "[device_guide] client_download").
  static QString clientDownloadUrl();
};
