#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "device_column_type.h"
#include "device_list_filters.h"
#include "group_item_model.h"

class GroupViewModel;
class VNHost;
class VNHostGroup;
class VNHostMgr;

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
  int scrollToIndex = -1;
  bool showDeviceItemPage = false;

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

 Q_SIGNALS:
  void changed();

 private:
  struct Listener;

  void notify() { Q_EMIT changed(); }
  void _updateSelectSelf();
  void _repositionDisplayedHost(const std::shared_ptr<VNHost>& host);
  bool isCurrentType(GroupItemType type) const;

  VNHostMgr& _hostMgr;
  GroupViewModel& _groups;
  TrackSink _track;
  std::shared_ptr<Listener> _listener;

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
};
