#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "device_column_type.h"
#include "device_list_filters.h"
#include "group_item_model.h"
#include "plugin_type.h"
#include "vn_rc_config_keys.h"

#include <qcoro/qcorotask.h>

namespace vn::toolkit {
class Timer;
}

class GroupViewModel;
struct HostDetailItemViewModel;
class VNHost;
class VNHostGroup;
class VNHostMgr;
class VNRcConfig;
class QWidget;

// The side panels of the device page; at most one is open.
enum class DrawerNames { hostDetail, hostPlugs, hostEditName, hostEditMeno, appList, search };

using HostList = QList<std::shared_ptr<VNHost>>;

// The one view model behind the device page: the group entry shown (kept in GroupViewModel), its
// hosts after the filters, the page on screen, the selected and second-tapped hosts, the open
// side panel, the columns and the pager's states. Most setters end with `changed`.
class HostManagerVm final : public QObject {
  Q_OBJECT

 public:
  // The analytics event of a group selection: page and action.
  using TrackSink = std::function<void(const QString& page, const QString& action)>;

  // Registers itself as a weak listener of `hostMgr`. The tracking sink defaults to the usage
  // analytics.
  HostManagerVm(VNHostMgr& hostMgr, GroupViewModel& groups, TrackSink track = {},
                QObject* parent = nullptr);
  ~HostManagerVm() override;
  void dispose();

  // Written directly by the loading, the list view (back to -1 after scrolling) and the detail
  // panel.
  bool loaded = false;
  bool refreshing = false;
  // The last load failed; the list keeps what the last good load brought and reloads by itself,
  // after kFirstRetryMs and then twice as long each time up to kLastRetryMs, until one succeeds.
  bool loadFailed = false;
  static constexpr qint64 kFirstRetryMs = 5000;
  static constexpr qint64 kLastRetryMs = 60000;
  int scrollToIndex = -1;
  bool showDeviceItemPage = false;
  // The host detail panel's: the row its editor edits (none while it edits nothing) and whether
  // the editor is open; the list reads them when it decides what the page shows.
  std::shared_ptr<HostDetailItemViewModel> selectedDetailItem;
  bool isDetailEditing = false;

  bool isShowGroup() const { return _isShowGroup; }
  std::optional<double> groupWidth() const { return _groupWidth; }
  bool isClickAddHost() const { return _isClickAddHost; }
  bool isDevicePage() const { return _isDevicePage; }
  bool showCurTF() const { return _showCurTF; }
  bool pageNumberTFHover() const { return _pageNumberTFHover; }
  bool pageSizeHover() const { return _pageSizeHover; }
  bool leftArrowHover() const { return _leftArrowHover; }
  bool rightArrowHover() const { return _rightArrowHover; }

  const std::optional<HostList>& allGroupHostList() const { return _allGroupHostList; }
  const std::optional<HostList>& currentGroupHostList() const { return _currentGroupHostList; }
  const QString& selectedTagId() const { return _selectedTagId; }
  const std::shared_ptr<VNHost>& selectedHost() const { return _selectedHost; }
  bool isSelectSelf() const { return _isSelectSelf; }
  std::optional<DrawerNames> drawerNames() const { return _drawerNames; }
  const std::shared_ptr<VNHost>& currentSecondTapHost() const { return _currentSecondTapHost; }
  int currentPage() const { return _currentPage; }
  int pageSize() const { return _pageSize; }
  const HostList& currentPageRemotes() const { return _currentPageRemotes; }
  const HostList& showHostList() const { return _showHostList; }
  const DeviceListFilters& pendingFilters() const { return _pendingFilters; }
  const DeviceListFilters& filters() const { return _filters; }
  bool showHostDetailPopup() const { return _showHostDetailPopup; }
  bool showSearchPopup() const { return _showSearchPopup; }
  bool showHostDetailPopup2() const { return _showHostDetailPopup2; }
  bool showAboutPopup() const { return _showAboutPopup; }
  const QList<std::shared_ptr<VNHostGroup>>& tempPages() const { return _tempPages; }

  // Setters.
  void setCurrentSecondTapHost(std::shared_ptr<VNHost> host);
  void setSelectedHost(std::shared_ptr<VNHost> host);
  void setSelectedHostOnlyRead();
  void setDrawerNames(std::optional<DrawerNames> names);
  // Without notifying (a switch of the device page's form closes the panel this way).
  void setDrawerNamesOnlyRead(std::optional<DrawerNames> names) { _drawerNames = names; }
  void setSelectedTagId(const QString& tagId);
  void setCurrentGroupHostList(std::optional<HostList> list);
  void setCurrentGroupItem(std::optional<GroupItemModel> item);
  void setCurrentSubGroup(std::shared_ptr<VNHostGroup> group);
  void setGroupList(QList<GroupItemModel> list);
  void setAllGroupHostList(std::optional<HostList> list);
  void setTempPages(QList<std::shared_ptr<VNHostGroup>> pages);
  void setFilters(DeviceListFilters filters);
  void setColumnTypeList(QList<DeviceColumnType> list, bool notify = true);
  void setIsClickAddHost(bool value);
  void setIsDevicePage(bool value);
  void setIsShowGroup(bool value);
  void setGroupWidth(std::optional<double> width);
  void setShowHostDetailPopup(bool value);
  void setShowHostDetailPopup2(bool value);
  void setShowAboutPopup(bool value);
  void changeShowAboutPopup();
  void setShowSearchPopup(bool value);
  void setCurrentPage(int page);
  void setPageSize(int size);
  void setCurrentPageReadOnly(int page);
  void setpageSizeHover(bool value);
  void setLeftArrowHover(bool value);
  void setRightArrowHover(bool value);
  void setPageNumberTFHover(bool value);
  void setShowCurTF(bool value);
  void setLoaded();
  void setWakeupStatus();
  void updateHostTagIds(const QString& remoteId, const QStringList& tagIds);

  // Getters.
  std::optional<GroupItemModel> getCurrentGroupItem() const;
  std::shared_ptr<VNHostGroup> getCurrentSubGroup() const;
  QString currentGroupName(const AppLocalizations& texts) const;
  bool isFastcodeDevice() const;
  const QList<GroupItemModel>& getGroupList() const;
  // The column list; in the partner-ID entry only its columns that entry can show.
  QList<DeviceColumnType> columnTypeList() const;
  int getPages() const;

  // List and page operations.
  void updateShowHostList();
  void updateCurrentPageRemotes();
  void handleShowHostList();
  void handleCurrentPageRemotes();
  void calculatePageNumber(const std::shared_ptr<VNHost>& host);
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);
  void resetInitFlag();

  // ExtensionLoadOnHostManagerVm (extension_load_on_host_manager_vm.cpp): the guarded refresh,
  // the load, the group list data, the hosts of the entry shown, entry selection and the
  // sub-group chain.
  // Dropped while one runs unless forced; a failure clears `loaded`.
  QCoro::Task<> refreshDeviceList(QWidget* context, bool isForce, bool showLoading = true);
  // The overlay is dismissed also when the reload fails.
  QCoro::Task<> _load(bool showLoading, QPointer<QWidget> context = {});
  void updateGroupListData(bool notifyListener = true);
  void updateCurrentGroupHostList(std::optional<GroupItemType> type, bool notifyListener = false);
  std::optional<GroupItemModel> findGroupItemModel(GroupItemType type) const;
  void selectGroupItemModel(const std::optional<GroupItemModel>& item);
  void selectGroupItem();
  QCoro::Task<> refreshGroupList();
  void handleGroupExpand(const GroupItemModel& item);
  void updateTempPages();
  static bool _findAllParentsById(const QList<std::shared_ptr<VNHostGroup>>& groups, const QString& tagId,
                                  QList<std::shared_ptr<VNHostGroup>>& out);
  // The configuration listener (the local model; the service's changes come through
  // callbackRpcVNRcConfigChange). Held weakly by the model.
  void listenToConfig(VNRcConfig& config);
  void callbackVNRcConfigChange(VNRcConfigKeys key);
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& map);
  void handleConfigChange(VNRcConfigKeys key, const std::optional<QVariantMap>& map = std::nullopt);

  // ExtensionLocalHostOnHostManagerVm (extension_local_host_on_host_manager_vm.cpp): this PC's
  // entry, under "-1" while unbound and under its remote id once bound.
  QCoro::Task<> addLocalHost();
  QCoro::Task<> addUnbindLocalHost();
  void handleSelectLocalHost(const std::shared_ptr<VNHost>& host);
  // Moves the cached host under `oldId` to `newId`, online; nothing when there is none.
  void changeRemoteId(const QString& newId, const QString& oldId);

  // ExtensionGrantOnHostManagerVm (extension_grant_on_host_manager_vm.cpp): the mobile-grant
  // gate before a session and the grant counters. True: the caller may go on now.
  using GrantRetry = std::function<void(std::shared_ptr<VNHost>)>;
  QCoro::Task<bool> checkMobileGrant(std::shared_ptr<VNHost> host, QPointer<QWidget> context, GrantRetry retry,
                                     PluginType type);
  QCoro::Task<bool> addMobRemoteGrant(QString remoteId);
  QCoro::Task<bool> delMobRemoteGrant(QString remoteId);
  qint64 getMobRemoteGrantCount() const;
  qint64 getMobRemoteGrantRemote() const;
  qint64 getMobRemoteGrantTotalRemote() const;

 Q_SIGNALS:
  void changed();
  // After resetInitFlag: the account changed, and a device page on screen loads its list anew.
  void accountReset();

 private:
  struct Listener;
  struct ConfigListener;

  void notify() { Q_EMIT changed(); }
  void _scheduleRetry();
  void _updateSelectSelf();
  void _repositionDisplayedHost(const std::shared_ptr<VNHost>& host);
  bool isCurrentType(GroupItemType type) const;

  VNHostMgr& _hostMgr;
  GroupViewModel& _groups;
  TrackSink _track;
  std::shared_ptr<Listener> _listener;
  std::shared_ptr<ConfigListener> _configListener;

  std::optional<HostList> _allGroupHostList;
  std::optional<HostList> _currentGroupHostList;
  QString _selectedTagId;
  std::shared_ptr<VNHost> _selectedHost;
  bool _isSelectSelf = false;
  std::optional<DrawerNames> _drawerNames;
  std::shared_ptr<VNHost> _currentSecondTapHost;
  int _currentPage = 1;
  int _pageSize = 20;
  HostList _currentPageRemotes;
  DeviceListFilters _pendingFilters;
  DeviceListFilters _filters;
  QList<DeviceColumnType> _columnTypeList;
  HostList _showHostList;
  bool _showHostDetailPopup = false;
  bool _showSearchPopup = false;
  bool _showHostDetailPopup2 = false;
  bool _showAboutPopup = false;
  QList<std::shared_ptr<VNHostGroup>> _tempPages;
  bool _isShowGroup = true;
  std::optional<double> _groupWidth;
  bool _isClickAddHost = false;
  bool _isDevicePage = false;
  bool _showCurTF = false;
  bool _pageNumberTFHover = false;
  bool _pageSizeHover = false;
  bool _leftArrowHover = false;
  bool _rightArrowHover = false;
  std::unique_ptr<vn::toolkit::Timer> _retryTimer;
  qint64 _retryDelayMs = kFirstRetryMs;
};
