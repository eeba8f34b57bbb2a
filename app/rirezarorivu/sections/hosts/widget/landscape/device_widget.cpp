/*
 * Runs the device page: a main area in guide, single-host or list form, and a side panel whose
 * content follows the view model's drawer name. Route callbacks, the event bus, the host manager,
 * the sign-in and the child widgets call handlers that mainly write to HostManagerVm; its changed
 * signal leads to rebuild(), which queues one pass of rebuildMain() and rebuildPanel(). Loading
 * runs from _loadRemoteListIfNeed() through _loadRemoteList() to _getRefresh(), which fetches the
 * hosts and selects the group again. Work that finishes later holds a QPointer to the page and
 * tests it first.
 */
#include "device_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_account.h"
#include "app_window_manager.h"
#include "device_apps_sort_widget.h"
#include "device_bind_guide_widget.h"
#include "device_detail_widget.h"
#include "device_edit_widget.h"
#include "host_detail_item_view_model.h"
#include "host_detail_widget.h"
#include "plugins_widget.h"
#include "device_list_column_widget.h"
#include "device_list_services.h"
#include "device_list_view_model.h"
#include "device_list_widget.h"
#include "device_single_widget.h"
#include "group_list_widget.h"
#include "app_localizations.h"
#include "group_view_model.h"
#include "host_data_source.h"
#include "l10n.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "single_point_mgr_model.h"
#include "shell_events.h"
#include "vn_config.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The slot shared by install() and instance(); it is empty until something is installed.
std::shared_ptr<DeviceWidgetServices>& installedServices() {
  static std::shared_ptr<DeviceWidgetServices> services;
  return services;
}

// These names are also the "setCurrentGroup" values that DevicePageOpen::groupData() sends.
// groupTypeOf() reads them back through this function, so a changed name must be changed on both
// sides.
QString typeName(GroupItemType type) {
  switch (type) {
    case GroupItemType::all:
      return u"all"_s;
    case GroupItemType::history:
      return u"history"_s;
    case GroupItemType::fastcode:
      return u"fastcode"_s;
  }
  return {};
}

// Accepts the enum value itself or its name, bare or prefixed: "history" and
// "GroupItemType.history" both give history. Other text gives no value, and onRouteIn() then
// leaves the current group alone.
std::optional<GroupItemType> groupTypeOf(const QVariant& value) {
  // canConvert() alone would also let integers through, so the exact type is compared as well.
  if (value.canConvert<GroupItemType>() && value.metaType() == QMetaType::fromType<GroupItemType>()) {
    return value.value<GroupItemType>();
  }
  const QString text = value.toString();
  for (GroupItemType type : {GroupItemType::all, GroupItemType::history, GroupItemType::fastcode}) {
    if (text == typeName(type) || text == u"GroupItemType."_s + typeName(type)) return type;
  }
  return std::nullopt;
}

// Turns both Qt map types into one. Other data gives an empty map, whose lookups return invalid
// variants, so callers need no separate check for missing arguments.
QVariantMap textKeyedMap(const QVariant& data) {
  if (data.typeId() == QMetaType::QVariantMap) return data.toMap();
  if (data.typeId() == QMetaType::QVariantHash) {
    QVariantMap map;
    const QVariantHash hash = data.toHash();
    for (auto it = hash.begin(); it != hash.end(); ++it) map.insert(it.key(), it.value());
    return map;
  }
  return {};
}

// A QCoro task starts at once and runs on after its Task object is dropped. Nobody waits for it or
// sees its result, so the coroutine itself must check that the objects it uses still exist after
// each wait.
void startDetached(QCoro::Task<> task) { Q_UNUSED(task); }

// The side panel right of the list, with its thin left border. The border is painted, not set by a
// style sheet: under a style sheet the pages in the panel lose the look's palette and draw their
// labels and fields in the light default colours in the dark look.
class DeviceSidePanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Black at alpha 20 of 255, about 8 percent, so the line darkens the background it lies on in
    // place of having a colour of its own.
    painter.fillRect(QRect(0, 0, 1, height()), QColor(0, 0, 0, 20));
  }
};

}  // namespace

bool DeviceWidgetServices::isSignedIn() { return AppAccount::current().isLoginSuccessState(); }

QCoro::Task<bool> DeviceWidgetServices::hostListShowGroup() {
  co_return co_await VNConfig::share().getHostListShowGroup();
}

QCoro::Task<std::optional<double>> DeviceWidgetServices::hostListGroupNavWidth() {
  co_return co_await VNConfig::share().getHostListGroupNavWidth();
}

// Returns before the width is stored, and the caller is not told how the write ended.
void DeviceWidgetServices::setHostListGroupNavWidth(double width) {
  startDetached(VNConfig::share().setHostListGroupNavWidth(width));
}

void DeviceWidgetServices::sendMessageToMain(const QString& method, const QVariantMap& data) {
  // Name and request are parameters taken by value, so they live in the coroutine's frame across
  // the wait. Captures would belong to the temporary lambda, which is gone once this statement
  // ends.
  [](QString name, QCborMap request) -> QCoro::Task<> {
    co_await AppWindowManager::share().sendMessageToMain(name, request);
  }(method, QCborMap::fromVariantMap(data));
}

void DeviceWidgetServices::info(const QString& line) { VnLogger::info(line); }

bool DeviceWidgetServices::advertMessage() {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  // A missing config and an unset field both count as no advert.
  return config && config->boolField(VNRcConfigKeys::advertMessage).value_or(false);
}

// The installed object wins over the shared default. It is looked up on each call, so an install
// takes effect from the next call on.
DeviceWidgetServices& DeviceWidgetServices::instance() {
  static DeviceWidgetServices defaults;
  return installedServices() ? *installedServices() : defaults;
}

// Passing null brings the defaults back. The previous object may be destroyed here, so a reference
// obtained from instance() must not be kept across this call.
void DeviceWidgetServices::install(std::shared_ptr<DeviceWidgetServices> services) {
  installedServices() = std::move(services);
}

// Passes host list changes on to the page. The page is held by QPointer, so a notification that
// arrives after its destruction does nothing.
struct DeviceWidgetHostListener final : IHostMgrListener {
  explicit DeviceWidgetHostListener(DeviceWidget& page) : page(&page) {}
  void hostMgrRemotesDidChanged() override {
    if (page) page->_updateGroupListData();
  }
  QPointer<DeviceWidget> page;
};

// A slot filled through the returned reference. While it is empty, _syncGrantView() shows no grant
// page even if the model asks for one.
DeviceWidget::GrantPageBuilder& DeviceWidget::grantPageBuilder() {
  static GrantPageBuilder builder;
  return builder;
}

// Puts the grant page on top of the main stack or takes it away, following the model. The normal
// page stays in the stack underneath, so nothing has to be rebuilt when the grant page goes. A
// builder that returns null leaves the normal page showing, and the next change of the model tries
// again.
void DeviceWidget::_syncGrantView() {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  const bool show = model != nullptr && model->showGrantview() && grantPageBuilder();
  if (show && !_grantPage) {
    _grantPage = grantPageBuilder()(_main, *model);
    if (_grantPage) {
      _mainLayout->addWidget(_grantPage);
      _mainLayout->setCurrentWidget(_grantPage);
    }
  } else if (!show && _grantPage) {
    _mainLayout->removeWidget(_grantPage);
    // Deletion waits for the event loop, as the change may come from a handler inside the grant
    // page itself. The pointer is cleared at once so that a further call sees the page as gone.
    _grantPage->deleteLater();
    _grantPage.clear();
    if (_mainChild) _mainLayout->setCurrentWidget(_mainChild);
  }
}

// Gives null when either view model is not provided, so the caller has to test the result.
DeviceWidget* DeviceWidget::fromProviders(QWidget* parent) {
  auto* vm = ProviderScope::maybeRead<HostManagerVm>();
  auto* devices = ProviderScope::maybeRead<DeviceListViewModel>();
  if (vm == nullptr || devices == nullptr) return nullptr;
  return new DeviceWidget(*vm, *devices, GroupViewModel::share(), VNHostMgr::share(), parent);
}

DeviceWidget::DeviceWidget(HostManagerVm& vm, DeviceListViewModel& devices, GroupViewModel& groups,
                           VNHostMgr& hostMgr, QWidget* parent)
    : QWidget(parent), DeviceListAdMixin(static_cast<QWidget&>(*this)), _vm(vm), _devices(devices), _groups(groups),
      _hostMgr(hostMgr) {
  setObjectName(u"deviceWidget"_s);
  setAttribute(Qt::WA_StyledBackground, true);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  _main = new QWidget(this);
  _main->setObjectName(u"deviceMainArea"_s);
  _mainLayout = new QStackedLayout(_main);
  _row->addWidget(_main, 1);
  _panel = new DeviceSidePanel(this);
  _panel->setObjectName(u"deviceSidePanel"_s);
  _panel->setFixedWidth(kPanelWidth);
  auto* panelLayout = new QVBoxLayout(_panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  _panel->hide();
  _row->addWidget(_panel);

  const std::weak_ptr<bool> alive = _alive;
  const QPointer<DeviceWidget> self(this);
  _expandSubscription = VNEventBus::registerSubscription<HostDetailExpandEvent>(
      QString::fromLatin1(kExpandSubscription), [self](const HostDetailExpandEvent& event) {
        if (!self) return;
        // A request to collapse closes the panel whatever its source. A request to expand opens
        // the selected host's detail, except for a device search outside the list form, which
        // switches the single-host choice instead.
        if (!event.expand) {
          self->hideListExpandInfo();
          return;
        }
        const bool listForm = self->_devices.listShowType() == DeviceListShowType::list;
        if (event.source == HostDetailExpandSource::deviceSearch && !listForm) {
          if (const auto& host = self->_vm.selectedHost()) {
            self->_vm.setCurrentSecondTapHost(host);
            QCoro::Task<> picking = self->_devices.setSingleHostRemoteId(host->remoteId());
            Q_UNUSED(picking);
          }
          return;
        }
        self->_openSelectedHostDetailInfo();
      });

  auto listener = std::make_shared<DeviceWidgetHostListener>(*this);
  _hostMgr.addWeakListener(listener);
  _hostListener = listener;

  const QString route = QString::fromLatin1(kRoute);
  // The route callbacks are registered under the route and this; the destructor must remove them
  // with the same pair.
  PexaRouterDelegate::registerInRouteCallback(route, this, [self](const PexaNavigatorKeyPtr&, const QVariant& data) {
    if (self) self->onRouteIn(data);
  });
  PexaRouterDelegate::registerPopRouteCallback(route, this, [self](const PexaNavigatorKeyPtr&, const QVariant&) {
    if (self) self->onRoutePop();
  });
  PexaRouterDelegate::registerForceInRouteCallback(route, this,
                                                   [self](const PexaNavigatorKeyPtr&, const QVariant& data) {
                                                     if (self) self->onForceRouteIn(data);
                                                   });

  // A start on this page usually comes before the automatic sign-in has finished, and the page is
  // current by then, so no route entry follows: the sign-in itself loads the list.
  connect(&AppAccount::current(), &AppAccount::loginStateModified, this, [self](LoginState state) {
    if (!self || state != LoginState::success) return;
    // A page that is neither the current route nor visible does not load here; its next route
    // entry does that through onRouteIn().
    if (!self->_vm.isDevicePage() && !self->isVisible()) return;
    DeviceWidgetServices::instance().info(
        u"[DeviceWidget] [accountMgrStateModify] signed in on the device page, checking whether device list data needs loading"_s);
    startDetached(self->_loadRemoteListIfNeed());
  });
  // All three view models end in the same queued rebuild(), so changes that arrive together cost
  // one pass.
  connect(&_vm, &HostManagerVm::changed, this, &DeviceWidget::rebuild);
  // The page is already the current route when the account changes under it, so no route entry
  // would load it. The reset dropped the list in memory, whatever the loaded flag says by the time
  // the reload starts: a load begun before the reset still ends and marks its remains loaded, and
  // while it runs an unforced refresh would be dropped. So the reset's reload is forced.
  connect(&_vm, &HostManagerVm::accountReset, this, [self] {
    if (!self || !DeviceWidgetServices::instance().isSignedIn()) return;
    DeviceWidgetServices::instance().info(u"[DeviceWidget] [accountReset] loading the device list of the new account"_s);
    startDetached(self->_loadRemoteList(true));
  });
  connect(&_devices, &DeviceListViewModel::changed, this, &DeviceWidget::rebuild);
  connect(&_groups, &GroupViewModel::changed, this, &DeviceWidget::rebuild);

  if (auto* singlePoint = ProviderScope::maybeRead<SinglePointMgrModel>()) {
    connect(singlePoint, &SinglePointMgrModel::changed, this, &DeviceWidget::_syncGrantView);
  }

  // The page is built without waiting for the stored columns; they arrive later through the view
  // model.
  startDetached(_calculateConfigColumnTypeList(false));
  // Called directly and not through rebuild(), so the page has its content when the constructor
  // returns. The grant page comes last because it has to lie on top of the main child.
  rebuildMain();
  rebuildPanel();
  _syncGrantView();
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->initAdState();
    // When nobody is signed in yet, the load is left to the loginStateModified handler above.
    if (!DeviceWidgetServices::instance().isSignedIn()) return;
    DeviceWidgetServices::instance().info(u"[DeviceWidget] [initState] checking whether device list data needs loading"_s);
    startDetached(self->_loadRemoteListIfNeed());
  });
}

// Takes back the registrations held outside Qt: the route callbacks, the bus subscription and the
// host listener. The signal connections need no such step, since they end with the page.
DeviceWidget::~DeviceWidget() {
  *_alive = false;
  disposeAd();
  const QString route = QString::fromLatin1(kRoute);
  PexaRouterDelegate::removeInRouteCallback(route, this);
  PexaRouterDelegate::removePopRouteCallback(route, this);
  PexaRouterDelegate::removeForceInRouteCallback(route, this);
  _expandSubscription.reset();
  VNEventBus::unregisterSubscription(QString::fromLatin1(kExpandSubscription));
  if (_hostListener) _hostMgr.removeListener(_hostListener);
}

void DeviceWidget::track(const QString& page, const QString& action) { DeviceListServices::instance().track(page, action); }

void DeviceWidget::reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost> host) {
  const QPointer<DeviceWidget> self(this);
  // After the frame that (re)built the side panel for the host, so the new panel loads.
  QTimer::singleShot(0, this, [self, host] {
    // The panel may have been closed or replaced by another kind before the timer fires, so it is
    // looked up now and not captured.
    if (!self || !self->_pluginsPanel || !host) return;
    QCoro::Task<> loading = self->_pluginsPanel->loadHostDetail();
    Q_UNUSED(loading)
  });
}

// Sets just the drawer name; the panel itself is built by the rebuild that the view model's change
// brings about.
void DeviceWidget::showListExpandInfo(DrawerNames drawer) {
  _vm.setDrawerNames(drawer);
  track(u"导航_设备"_s, u"设备列表_设备详情"_s);
}

// Clears the popup flags, both host choices and the drawer name. An empty drawer name is what
// makes rebuildPanel() drop the panel's content and hide it.
void DeviceWidget::hideListExpandInfo() {
  _vm.setShowHostDetailPopup(false);
  _vm.setShowHostDetailPopup2(false);
  _vm.showDeviceItemPage = false;
  _vm.setSelectedHost(nullptr);
  _vm.setCurrentSecondTapHost(nullptr);
  _vm.setDrawerNames(std::nullopt);
  track(u"设备_设备详情"_s, u"收起"_s);
}

// The detail panel shows currentSecondTapHost, not the selected host, so callers set the former
// before they come here.
void DeviceWidget::_openHostDetail() {
  _vm.setSelectedHost(nullptr);
  showListExpandInfo(DrawerNames::hostDetail);
}

// Refreshes the hosts and then selects a group of the same kind as before. With history current,
// history is looked up again after the refresh and selected if found; otherwise the group of kind
// all is taken. The method returns while the refresh is still running.
void DeviceWidget::_getRefresh(bool isForce) {
  const std::optional<GroupItemModel> current = _vm.getCurrentGroupItem();
  const std::optional<GroupItemType> kind =
      current ? std::optional<GroupItemType>(current->groupItemType) : std::nullopt;
  // The kind was copied out above, so resetting the current item here does not lose it.
  if (!_vm.tempPages().isEmpty()) _vm.setCurrentGroupItem(GroupItemModel{});
  const QPointer<DeviceWidget> self(this);
  [](QPointer<DeviceWidget> page, std::optional<GroupItemType> kind, bool isForce) -> QCoro::Task<> {
    // The coroutine runs at once up to its first wait, so the page still exists here; after the
    // wait this no longer holds.
    HostManagerVm& vm = page->_vm;
    const QPointer<HostManagerVm> vmGuard(&vm);
    co_await vm.refreshDeviceList(page, isForce);
    // The view model is tested separately because it can outlive the page: the group is still
    // selected then, and just the steps that need the page are left out.
    if (!vmGuard) co_return;
    std::optional<GroupItemModel> pick;
    if (kind && *kind != GroupItemType::all) pick = vm.findGroupItemModel(*kind);
    if (!pick) pick = vm.findGroupItemModel(GroupItemType::all);
    vm.selectGroupItemModel(pick);
    if (page) page->_updateGroupListData();
    if (page && vm.selectedHost()) page->reloadFeaturePanelAfterFrame(vm.selectedHost());
  }(self, kind, isForce);
}

void DeviceWidget::_updateGroupListData() {
  startDetached(_calculateConfigColumnTypeList(false));
  _vm.updateGroupListData();
}

// Reads the stored columns and hands them to the view model. isModify is true when the column
// button reported a change and false for an ordinary load.
QCoro::Task<> DeviceWidget::_calculateConfigColumnTypeList(bool isModify) {
  const QPointer<DeviceWidget> self(this);
  const QList<DeviceColumnType> columns = co_await loadDeviceListColumns();
  if (!self) co_return;
  _vm.setColumnTypeList(columns, isModify);
}

void DeviceWidget::_handleConfigColumn() {
  startDetached(_calculateConfigColumnTypeList(true));
}

// With a panel open, the drawer becomes hostPlugs without a selected host, which buildPanelChild()
// turns into the empty panel. The panel thus stays open but no longer shows a host of the group
// left behind. A closed panel stays closed.
void DeviceWidget::_handleSelectGroup(const QString& name, const QList<std::shared_ptr<VNHost>>& hosts,
                                      const std::optional<GroupItemModel>& item) {
  Q_UNUSED(name);
  if (_vm.drawerNames()) {
    _vm.setDrawerNames(DrawerNames::hostPlugs);
    _vm.setSelectedHost(nullptr);
    _vm.setCurrentSecondTapHost(nullptr);
  }
  // Without an item the current group stays, and only its host list is replaced.
  if (item) _vm.setCurrentGroupItem(*item);
  _vm.setCurrentGroupHostList(hosts);
  _vm.setSelectedTagId(QString());
}

// Takes the first case that fits: a host not found is handed to the main window, the own device
// leads to the home page, the single-host form switches to the host, and otherwise the list form
// is shown with the host's detail open.
void DeviceWidget::_handleRemoteDeviceSelection(const QVariant& data) {
  if (data.typeId() != QMetaType::QVariantMap && data.typeId() != QMetaType::QVariantHash) return;
  const QVariantMap map = textKeyedMap(data);
  const QString remoteId = map.value(u"remoteid"_s).toString();
  if (remoteId.isEmpty()) return;
  std::shared_ptr<VNHost> host = _hostMgr.hostGroupGetHost(remoteId);
  if (!host) {
    // The request goes back under the method name it carries; without such a name it is dropped.
    const QString origin = map.value(u"originMethodName"_s).toString();
    if (!origin.isEmpty()) DeviceWidgetServices::instance().sendMessageToMain(origin, map);
    return;
  }
  if (host->isSelfClient() || host->remoteId() == VNHost::localRemoteId().value_or(u"\x01"_s)) {
    DeviceWidgetServices::instance().sendMessageToMain(u"jumptoHome"_s, map);
    return;
  }
  if (_devices.listShowType() == DeviceListShowType::single) {
    startDetached(_devices.setSingleHostRemoteId(remoteId));
    return;
  }
  // The guide form has no list, so it gives way to the list form before the detail opens.
  if (_devices.listShowType() != DeviceListShowType::list) _devices.setListShowType(DeviceListShowType::list, true);
  // The group of kind all is chosen first, so the host is not left outside the group on show.
  _handleSelectSelfAndShowGuild();
  _open._handleTapEvent(host, DeviceHandleType::detail, true);
}

// Asks for an unforced load, and only while the view model is not marked as loaded. Callers can
// therefore use it on each entry without causing repeated refreshes.
QCoro::Task<> DeviceWidget::_loadRemoteListIfNeed() {
  if (_vm.loaded) co_return;
  co_await _loadRemoteList(false);
}

// Columns and group column settings are awaited before the refresh starts, so they are in place
// when the hosts arrive. The page can be destroyed during either wait, hence a test after each.
QCoro::Task<> DeviceWidget::_loadRemoteList(bool isForce) {
  const QPointer<DeviceWidget> self(this);
  co_await _calculateConfigColumnTypeList(false);
  if (!self) co_return;
  co_await _initShowGroupView();
  if (!self) co_return;
  _getRefresh(isForce);
}

QCoro::Task<> DeviceWidget::_initShowGroupView() {
  const QPointer<DeviceWidget> self(this);
  const bool show = co_await DeviceWidgetServices::instance().hostListShowGroup();
  if (!self) co_return;
  resetStretchLayout();
  const std::optional<double> width = co_await DeviceWidgetServices::instance().hostListGroupNavWidth();
  if (!self) co_return;
  // Written after both settings have been read, so visibility and width of the group column reach
  // the view model together.
  _vm.setIsShowGroup(show);
  _vm.setGroupWidth(width);
}

// Sets the group item and leaves the host list alone, unlike _handleSelectGroup(). If there is no
// group of kind all, nothing changes.
void DeviceWidget::_handleSelectSelfAndShowGuild() {
  if (auto item = _vm.findGroupItemModel(GroupItemType::all)) _vm.setCurrentGroupItem(*item);
}

void DeviceWidget::_openSelectedHostDetailInfo() {
  const std::shared_ptr<VNHost> host = _vm.selectedHost();
  if (!host) return;
  if (!host->isSelfClient()) {
    _open._handleTapEvent(host, DeviceHandleType::detail, true);
    return;
  }
  // _handleSelectSelfClient() returns at once while this flag is set, so without clearing it the
  // own device's panel would not open again.
  _vm.setShowHostDetailPopup(false);
  _handleSelectSelfClient();
}

// The flag marks the own device's panel as open already, which keeps a second call from setting
// the drawer and tracking it again.
void DeviceWidget::_handleSelectSelfClient() {
  if (_vm.showHostDetailPopup()) return;
  _vm.setShowHostDetailPopup(true);
  showListExpandInfo(DrawerNames::hostPlugs);
}

// Handles entry to the page in a fixed order: group, load, local host, then a host named in the
// arguments. The last step comes after the group choice because it may select the group of kind
// all and so has the final word.
void DeviceWidget::onRouteIn(const QVariant& data) {
  const QPointer<DeviceWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->_vm.setIsDevicePage(true);
  });
  const QVariantMap map = textKeyedMap(data);
  std::optional<GroupItemType> kind;
  if (map.contains(u"setCurrentGroup"_s)) kind = groupTypeOf(map.value(u"setCurrentGroup"_s));
  if (kind) {
    // If no item of this kind is found, for instance before a list has been loaded, the current
    // group stays.
    if (auto item = _vm.findGroupItemModel(*kind)) {
      _vm.setCurrentGroupItem(*item);
      _vm.setCurrentGroupHostList(item->hostList);
    }
  }
  DeviceWidgetServices::instance().info(u"[DeviceWidget] [registerInRouteCallback] refreshing device list - groupType: "_s +
                                        (kind ? typeName(*kind) : u"default"_s));
  startDetached(_loadRemoteListIfNeed());
  if (map.value(u"addLocalHost"_s).toBool()) {
    _vm.setIsClickAddHost(true);
    // isAdd decides whether the local host is added; the group of kind all is selected in both
    // cases.
    if (map.value(u"isAdd"_s).toBool()) startDetached(_vm.addLocalHost());
    _handleSelectSelfAndShowGuild();
  }
  _handleRemoteDeviceSelection(data);
}

void DeviceWidget::onRoutePop() { _vm.setIsDevicePage(false); }

void DeviceWidget::onForceRouteIn(const QVariant& data) {
  const QPointer<DeviceWidget> self(this);
  // The rail's device tab chosen again while it is current: a list that never loaded loads now.
  if (DeviceWidgetServices::instance().isSignedIn()) {
    _vm.setIsDevicePage(true);
    startDetached(_loadRemoteListIfNeed());
  }
  // The data is copied into the lambda, since the reference passed in need not outlive this call.
  QTimer::singleShot(0, this, [self, data] {
    if (self) self->_handleRemoteDeviceSelection(data);
  });
}

// Merges a burst of changes into one pass on the next turn of the event loop. The five setter
// calls in hideListExpandInfo(), for example, lead to a single rebuild even if each of them
// notifies.
void DeviceWidget::rebuild() {
  if (_rebuildQueued) return;
  _rebuildQueued = true;
  const QPointer<DeviceWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared before building, so a change raised during the build queues another pass and is not
    // lost.
    self->_rebuildQueued = false;
    self->rebuildMain();
    self->rebuildPanel();
  });
}

// Replaces the main child only when the show type has changed or there is none yet. In list form
// the existing list is then given fresh options on each pass.
void DeviceWidget::rebuildMain() {
  const int type = static_cast<int>(_devices.listShowType());
  if (type != _shownType || !_mainChild) {
    _shownType = type;
    if (_mainChild) {
      _mainLayout->removeWidget(_mainChild);
      // The change of form may come from a handler inside the old child, so its deletion waits for
      // the event loop.
      _mainChild->deleteLater();
    }
    // These point into the old child's tree. They are cleared before the switch, so the guide and
    // single-host forms leave them null, and the tests on _list and _cornerAd then skip the list's
    // work.
    _list = nullptr;
    _cornerAd = nullptr;
    _listArea = nullptr;
    _groupList = nullptr;
    _groupBox = nullptr;
    const QPointer<DeviceWidget> self(this);
    switch (_devices.listShowType()) {
      case DeviceListShowType::guide:
        _mainChild = new DeviceBindGuideWidget(
            _devices, _vm, _groups, [self] { if (self) self->_getRefresh(); },
            [self](const QString& name, const QList<std::shared_ptr<VNHost>>& hosts, const GroupItemModel& item) {
              if (self) self->_handleSelectGroup(name, hosts, item);
            },
            _main);
        break;
      case DeviceListShowType::single: {
        DeviceSingleWidget::Inputs inputs;
        inputs.switchAction = [self](const std::shared_ptr<VNHost>& host) {
          // Switching the host matters to the panel only while it shows the host detail; an open
          // detail then follows the new host.
          if (!self || self->_vm.drawerNames() != DrawerNames::hostDetail) return;
          self->_vm.setCurrentSecondTapHost(host);
          self->_openHostDetail();
        };
        inputs.refreshAction = [self] { if (self) self->_getRefresh(); };
        inputs.detailsAction = [self](const std::shared_ptr<VNHost>& host) {
          if (!self) return;
          self->_vm.setCurrentSecondTapHost(host);
          self->_vm.setSelectedHost(nullptr);
          self->_vm.setShowHostDetailPopup(false);
          self->_openHostDetail();
        };
        inputs.appListAction = [self] {
          if (self) self->_vm.setDrawerNames(DrawerNames::appList);
        };
        inputs.sidePanelOpen = _vm.drawerNames().has_value();
        _mainChild = new DeviceSingleWidget(_devices, &_vm, std::move(inputs), _main);
        break;
      }
      case DeviceListShowType::list: {
        _listArea = new QWidget(_main);
        _listArea->setObjectName(u"deviceListArea"_s);
        auto* layout = new QHBoxLayout(_listArea);
        layout->setContentsMargins(0, 0, 0, 0);
        _groupList = new GroupListWidget(
            _vm, _groups, _hostMgr,
            [self](const QString& name, const QList<std::shared_ptr<VNHost>>& hosts,
                   const std::optional<GroupItemModel>& item) {
              if (self) self->_handleSelectGroup(name, hosts, item);
            },
            nullptr);
        DeviceListWidget::Options options;
        // Just enough to construct the list; rebuildList() fills in the rest at the end of this
        // same pass.
        options.hostMgr = &_hostMgr;
        _list = new DeviceListWidget(_vm, options, nullptr);
        _groupBox = _groupList;
        layout->addWidget(buildMouseRegion(_list, StretchLayout::kResetWidth, _groupList, std::nullopt, {}));
        // The corner ad floats over the list area's lower left corner.
        _cornerAd = new DeviceListFixedAdWidget(_devices, _listArea);
        // The ad is not part of the layout, so it has to be moved by hand when the area changes
        // size; eventFilter() does that.
        _listArea->installEventFilter(this);
        _mainChild = _listArea;
        break;
      }
    }
    _mainLayout->addWidget(_mainChild);
    // A grant page on show stays on top, otherwise a change of form would cover it.
    _mainLayout->setCurrentWidget(_grantPage ? _grantPage.data() : _mainChild);
    placeCornerAd();
  }
  if (_list) rebuildList();
}

// Gathers the list's whole state from the view models. Each field has to be set on each pass,
// because DeviceListWidget::setOptions() keeps nothing of the earlier options.
void DeviceWidget::rebuildList() {
  const QPointer<DeviceWidget> self(this);
  const std::optional<double> stored = _vm.groupWidth();
  // A hidden group column is a column fixed at width 0. When it is shown no width is fixed, and
  // the stored one, if there is one, applies.
  const std::optional<qreal> fixed = _vm.isShowGroup() ? std::nullopt : std::optional<qreal>(0);
  buildMouseRegion(_list, stored ? std::optional<qreal>(*stored) : std::nullopt, _groupList, fixed,
                   [self](qreal width) {
                     if (!self) return;
                     // The width goes to the view model for the running page and to the stored
                     // setting, which _initShowGroupView() reads on a later load.
                     self->_vm.setGroupWidth(width);
                     DeviceWidgetServices::instance().setHostListGroupNavWidth(width);
                   });
  if (_groupList) {
    // Both the view model and the remote config must allow the ad. The padding then keeps the last
    // groups from lying under it.
    const bool adShown = _devices.isShowListAd() && DeviceWidgetServices::instance().advertMessage();
    _groupList->setBottomPadding(adShown ? kAdBottomPadding : 0);
  }

  DeviceListWidget::Options options;
  const std::optional<GroupItemModel> item = _vm.getCurrentGroupItem();
  // Without a current group the defaults stay: no title, no columns and a group that does not
  // count as empty.
  if (item) {
    options.title = _vm.currentGroupName(getLocalizations(this));
    // A null host list is not reported as an empty group; an existing list without hosts is.
    options.groupIsEmpty = _vm.currentGroupHostList() && _vm.currentGroupHostList()->isEmpty();
    options.columns = _vm.columnTypeList();
    options.isFastcode = item->groupItemType == GroupItemType::fastcode;
    options.isHistory = item->groupItemType == GroupItemType::history;
    options.subGroupShown = _vm.getCurrentSubGroup() != nullptr;
  }
  const DeviceListFilters& filters = _vm.filters();
  // A login time counts only with both ends set: with just a start time and no other filter, the
  // filter button is not marked active.
  options.filtersActive = filters.isOnline.has_value() || filters.systemType.has_value() ||
                          (filters.loginTimeStart.has_value() && filters.loginTimeEnd.has_value());
  options.filters = filters;
  options.secondTapHost = _vm.currentSecondTapHost();
  options.hostMgr = &_hostMgr;
  options.onTap = [self](std::shared_ptr<VNHost> host, DeviceHandleType type) {
    if (self) self->_open._handleTapEvent(host, type);
  };
  options.onRefresh = [self] {
    if (!self) return;
    self->track(u"导航_设备"_s, u"设备列表_刷新"_s);
    self->_getRefresh();
    // _getRefresh() does not wait for the hosts, so both notices are set while the refresh is
    // still running.
    self->_devices.setDeviceListRefreshNotice(true);
    self->_devices.setCableListRefreshNotice(true);
  };
  options.onColumnsChanged = [self] { if (self) self->_handleConfigColumn(); };
  options.onSecondaryTap = [self](std::shared_ptr<VNHost> host, QPoint at) {
    if (self) self->_open._handSecondTapEvent(host, at);
  };
  options.onDoubleTap = [self](std::shared_ptr<VNHost> host) {
    if (self) self->_open._handDoubleTap(host);
  };
  options.onApplyFilters = [self](const DeviceListFilters& applied) {
    if (self) self->_vm.setFilters(applied);
  };
  _list->setOptions(std::move(options));
  if (_groupList) _groupList->refreshView();
}

bool DeviceWidget::eventFilter(QObject* watched, QEvent* event) {
  // LayoutRequest matters besides Resize, because the ad's size hint can change while the area
  // keeps its size.
  if (watched == _listArea && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    placeCornerAd();
  }
  return QWidget::eventFilter(watched, event);
}

// Anchors the ad to the lower left corner. In an area 600 high, an ad 80 high with an inset of 10
// would get its top at 600 - 10 - 80 = 510. The width is capped at kMaxWidth, while the height
// limit of 10000 hardly ever takes effect.
void DeviceWidget::placeCornerAd() {
  if (!_cornerAd || !_listArea) return;
  const QSize size = _cornerAd->sizeHint().boundedTo(QSize(static_cast<int>(DeviceListFixedAdWidget::kMaxWidth), 10000));
  _cornerAd->resize(size);
  _cornerAd->move(kCornerAdInset, _listArea->height() - kCornerAdInset - size.height());
  // Siblings created later or raised would otherwise cover the ad.
  _cornerAd->raise();
}

// Stands in for a panel whose host or item is missing. It carries its own close button, so the
// user can still leave the panel.
QWidget* DeviceWidget::buildPlaceholder(const QString& name) {
  auto* box = new QWidget(_panel);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  auto* close = new QPushButton(u"×"_s, box);
  close->setObjectName(u"expandEmptyClose"_s);
  close->setFlat(true);
  close->setFixedSize(24, 24);
  const QPointer<DeviceWidget> self(this);
  connect(close, &QPushButton::clicked, this, [self] {
    if (self) self->hideListExpandInfo();
  });
  layout->addWidget(close, 0, Qt::AlignRight);
  layout->addStretch(1);
  return box;
}

// Creates the page for the current drawer, owned by the side panel. Null means that nothing is to
// be shown, which is the case without a drawer and for search; a missing host gives an empty page
// with a way to close it in the drawers that test for one.
QWidget* DeviceWidget::buildPanelChild() {
  const std::optional<DrawerNames> drawer = _vm.drawerNames();
  if (!drawer || *drawer == DrawerNames::search) return nullptr;
  const QPointer<DeviceWidget> self(this);
  switch (*drawer) {
    case DrawerNames::appList: {
      DeviceAppsSortWidget::Options options;
      options.host = _devices.showSingleHost();
      options.onBack = [self] { if (self) self->hideListExpandInfo(); };
      options.showBackArrow = _devices.listShowType() == DeviceListShowType::list && !_vm.currentSecondTapHost();
      return new DeviceAppsSortWidget(std::move(options), _panel);
    }
    case DrawerNames::hostPlugs: {
      const auto& host = _vm.selectedHost();
      if (!host) {
        return new ExpandEmptyWidget([self] {
          if (self) self->hideListExpandInfo();
        }, _panel);
      }
      VnLogger::debug(u"[device_widget] [drawerChild] builder plugins_widget host: "_s + host->name());
      PluginsWidget::Options options;
      options.host = host;
      options.panelWidth = 300;
      options.showCloseButton = true;
      options.onClose = [self] {
        if (self) self->hideListExpandInfo();
      };
      options.isSelfHost = host->isSelfClient();
      options.hostManagerVm = &_vm;
      auto* panel = new PluginsWidget(std::move(options), _panel);
      // Remembered with its own type besides _panelChild, since loading the host detail and
      // handing over to the next panel need it.
      _pluginsPanel = panel;
      return panel;
    }
    case DrawerNames::hostEditName:
    case DrawerNames::hostEditMeno: {
      const auto& host = _vm.currentSecondTapHost();
      // Editing needs both the host and the chosen detail item; with either missing the
      // placeholder is shown.
      if (!host || !_vm.selectedDetailItem) return buildPlaceholder(u"expandEmptyWidget"_s);
      DeviceEditWidget::Options options;
      options.item = *_vm.selectedDetailItem;
      options.host = host;
      options.maxLength = HostDetailWidget::kNameLength;
      options.showBackArrow = false;
      options.onBack = [self] { if (self) self->hideListExpandInfo(); };
      options.onSave = [self](const HostDetailItemViewModel&) { if (self) self->hideListExpandInfo(); };
      return new DeviceEditWidget(std::move(options), _panel);
    }
    case DrawerNames::hostDetail: {
      const auto& host = _vm.currentSecondTapHost();
      if (!host) return buildPlaceholder(u"expandEmptyWidget"_s);
      HostDetailWidget::Options options;
      options.host = host;
      options.hostManagerVm = &_vm;
      options.onClose = [self] { if (self) self->hideListExpandInfo(); };
      return new HostDetailWidget(std::move(options), _panel);
    }
    case DrawerNames::search:
      break;
  }
  return nullptr;
}

// Rebuilds the panel only when the drawer or its host has changed. View model changes that concern
// neither leave the open page alone, so text being typed in an edit page is not lost.
void DeviceWidget::rebuildPanel() {
  const std::optional<DrawerNames> drawer = _vm.drawerNames();
  std::shared_ptr<VNHost> host;
  // Picks the same host that buildPanelChild() uses for each drawer. If the two differed, the
  // panel would miss a change of host or be rebuilt without need.
  if (drawer == DrawerNames::hostPlugs) host = _vm.selectedHost();
  else if (drawer == DrawerNames::appList) host = _devices.showSingleHost();
  else if (drawer) host = _vm.currentSecondTapHost();
  // An open drawer without a page, such as search, does not count as up to date, so it is tried
  // again on each pass.
  if (drawer == _shownDrawer && host == _shownPanelHost && (_panelChild || !drawer)) return;
  _shownDrawer = drawer;
  _shownPanelHost = host;
  if (_panelChild) {
    // The feature panel of the host chosen before goes after the next one has taken the list's
    // selection: it must not take that selection with it.
    if (_pluginsPanel && _pluginsPanel == _panelChild && drawer == DrawerNames::hostPlugs) {
      _pluginsPanel->handOverToNextPanel();
    }
    // Hidden at once because deleteLater() leaves the page alive until the event loop runs, and it
    // would share the panel with its successor until then.
    _panelChild->hide();
    _panelChild->deleteLater();
    _panelChild = nullptr;
  }
  _panelChild = buildPanelChild();
  if (_panelChild) {
    _panel->layout()->addWidget(_panelChild);
    _panel->show();
  } else {
    _panel->hide();
  }
}
