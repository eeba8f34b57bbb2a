#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "device_list_ad_mixin.h"
#include "device_widget_open.h"
#include "group_item_model.h"
#include "stretch_layout.h"

class DeviceListViewModel;
class IHostMgrListener;
class PluginsWidget;
class DeviceListWidget;
class GroupListWidget;
class GroupViewModel;
class QHBoxLayout;
class QStackedLayout;
class SinglePointMgrModel;
class VNEventSubscription;
class VNHost;
class VNHostMgr;

// What the device page reaches outside the host list: the signed-in state, the account's
// group-column settings, window messages to the main window and the log. The defaults reach the
// program's own; tests install a recorder.
class DeviceWidgetServices {
 public:
  virtual ~DeviceWidgetServices() = default;
  virtual bool isSignedIn();
  virtual QCoro::Task<bool> hostListShowGroup();
  virtual QCoro::Task<std::optional<double>> hostListGroupNavWidth();
  virtual void setHostListGroupNavWidth(double width);
  // AppWindowManager.sendMessageToMain, not waited for.
  virtual void sendMessageToMain(const QString& method, const QVariantMap& data);
  virtual void info(const QString& line);
  // The controlled side's advertising-message switch; unset counts as off.
  virtual bool advertMessage();

  static DeviceWidgetServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<DeviceWidgetServices> services);
};

// The device page at "/device": the list of the account's hosts with the group column, or the
// single-host view, or the bind guide, and at most one side panel 296 wide on the right. The
// state lives in HostManagerVm and DeviceListViewModel; the page picks what is shown, opens and
// closes panels, refreshes and answers route requests.
class DeviceWidget final : public QWidget, public IDeviceOpenPage, public StretchLayout, public DeviceListAdMixin {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 296;
  static constexpr int kAdBottomPadding = 150;
  static constexpr int kCornerAdInset = 10;
  static constexpr auto kRoute = "/device";
  static constexpr auto kExpandSubscription = "host-detail-expand-subscribtion";

  DeviceWidget(HostManagerVm& vm, DeviceListViewModel& devices, GroupViewModel& groups, VNHostMgr& hostMgr,
               QWidget* parent = nullptr);
  ~DeviceWidget() override;

  // The view models of the engine's provider scope; none when the scope lacks them.
  static DeviceWidget* fromProviders(QWidget* parent);

  // The host-authorisation page shown in place of the device list while the single-point model
  // asks for it (start-up installs the web page's owner).
  using GrantPageBuilder = std::function<QWidget*(QWidget* parent, SinglePointMgrModel& model)>;
  static GrantPageBuilder& grantPageBuilder();
  QWidget* grantPage() const { return _grantPage; }

  // IDeviceOpenPage
  QWidget* pageContext() override { return this; }
  HostManagerVm& hostManagerVm() override { return _vm; }
  void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost> host) override;
  void showListExpandInfo(DrawerNames drawer) override;
  void hideListExpandInfo() override;

  void _getRefresh(bool isForce = true);
  void _updateGroupListData();
  QCoro::Task<> _calculateConfigColumnTypeList(bool isModify = true);
  void _handleConfigColumn();
  void _handleSelectGroup(const QString& name, const QList<std::shared_ptr<VNHost>>& hosts,
                          const std::optional<GroupItemModel>& item);
  void _handleRemoteDeviceSelection(const QVariant& data);
  QCoro::Task<> _loadRemoteListIfNeed();
  // The columns, the group column's settings, then a refresh (forced or not), loaded or not.
  QCoro::Task<> _loadRemoteList(bool isForce);
  QCoro::Task<> _initShowGroupView();
  void _handleSelectSelfAndShowGuild();
  void _openHostDetail();
  void _openSelectedHostDetailInfo();
  void _handleSelectSelfClient();

  // Route callbacks (also reached by tests).
  void onRouteIn(const QVariant& data);
  void onRoutePop();
  void onForceRouteIn(const QVariant& data);

  DeviceListWidget* deviceList() const { return _list; }
  GroupListWidget* groupList() const { return _groupList; }
  QWidget* mainArea() const { return _main; }
  QWidget* sidePanel() const { return _panel; }
  QWidget* groupPanelBox() const { return _groupBox; }
  DeviceListFixedAdWidget* cornerAd() const { return _cornerAd; }
  DeviceWidgetOpen& opener() { return _open; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeCornerAd();
  void rebuild();
  void rebuildMain();
  void rebuildList();
  void rebuildPanel();
  QWidget* buildPanelChild();
  QPointer<PluginsWidget> _pluginsPanel;
  QWidget* buildPlaceholder(const QString& name);
  void track(const QString& page, const QString& action);

  HostManagerVm& _vm;
  DeviceListViewModel& _devices;
  GroupViewModel& _groups;
  VNHostMgr& _hostMgr;
  DeviceWidgetOpen _open{*this};
  std::shared_ptr<IHostMgrListener> _hostListener;
  std::shared_ptr<VNEventSubscription> _expandSubscription;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  QHBoxLayout* _row = nullptr;
  QWidget* _main = nullptr;
  QStackedLayout* _mainLayout = nullptr;
  QPointer<QWidget> _grantPage;
  void _syncGrantView();
  QWidget* _mainChild = nullptr;
  QWidget* _listArea = nullptr;
  QWidget* _groupBox = nullptr;
  GroupListWidget* _groupList = nullptr;
  DeviceListWidget* _list = nullptr;
  DeviceListFixedAdWidget* _cornerAd = nullptr;
  QWidget* _panel = nullptr;
  QWidget* _panelChild = nullptr;
  int _shownType = -1;
  std::optional<DrawerNames> _shownDrawer;
  std::shared_ptr<VNHost> _shownPanelHost;
  bool _rebuildQueued = false;

  Q_DISABLE_COPY_MOVE(DeviceWidget)
};
