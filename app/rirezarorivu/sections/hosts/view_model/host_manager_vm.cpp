#include "host_manager_vm.h"

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "group_view_model.h"
#include "host_order.h"
#include "time_source.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const auto kDevicePage = u"导航_设备"_s;
}

struct HostManagerVm::Listener final : IHostMgrListener {
  explicit Listener(HostManagerVm& owner) : owner(owner) {}
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    owner.hostMgrHostDetailDidChanged(host);
  }
  HostManagerVm& owner;
};

HostManagerVm::HostManagerVm(VNHostMgr& hostMgr, GroupViewModel& groups, TrackSink track,
                             QObject* parent)
    : QObject(parent),
      _hostMgr(hostMgr),
      _groups(groups),
      _track(std::move(track)),
      _listener(std::make_shared<Listener>(*this)) {
  if (!_track) {
    _track = [](const QString& page, const QString& action) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  _hostMgr.addWeakListener(_listener);
}

HostManagerVm::~HostManagerVm() { dispose(); }

void HostManagerVm::dispose() {
  if (!_listener) return;
  _hostMgr.removeListener(_listener);
  _listener.reset();
}

void HostManagerVm::setCurrentSecondTapHost(std::shared_ptr<VNHost> host) {
  _currentSecondTapHost = std::move(host);
  notify();
}

void HostManagerVm::setSelectedHost(std::shared_ptr<VNHost> host) {
  _selectedHost = std::move(host);
  _updateSelectSelf();
  notify();
}

void HostManagerVm::setSelectedHostOnlyRead() {
  _selectedHost.reset();
  _updateSelectSelf();
}

void HostManagerVm::setDrawerNames(std::optional<DrawerNames> names) {
  _drawerNames = names;
  notify();
}

void HostManagerVm::setSelectedTagId(const QString& tagId) {
  _selectedTagId = tagId;
  notify();
}

void HostManagerVm::setCurrentGroupHostList(std::optional<HostList> list) {
  if (!list) {
    _currentGroupHostList.reset();
  } else if (isCurrentType(GroupItemType::history)) {
    _currentGroupHostList = std::move(HostOrder::sortRecentHostList(*list));
  } else {
    _currentGroupHostList = HostOrder::sortHostList(*list);
  }
  notify();
}

void HostManagerVm::setCurrentGroupItem(std::optional<GroupItemModel> item) {
  _track(kDevicePage, item ? trackingLabel(item->groupItemType) : QString());
  _groups.setCurrentGroupItem(std::move(item));
  _currentPage = 1;
  notify();
}

void HostManagerVm::setCurrentSubGroup(std::shared_ptr<VNHostGroup> group) {
  _groups.updateCurrentSubGroup(std::move(group));
  notify();
}

void HostManagerVm::setGroupList(QList<GroupItemModel> list) { _groups.updateGroupList(std::move(list)); }

void HostManagerVm::setAllGroupHostList(std::optional<HostList> list) {
  _allGroupHostList = std::move(list);
  notify();
}

void HostManagerVm::setTempPages(QList<std::shared_ptr<VNHostGroup>> pages) {
  _tempPages = std::move(pages);
  notify();
}

void HostManagerVm::setFilters(DeviceListFilters filters) {
  _filters = std::move(filters);
  _currentPage = 1;
  updateShowHostList();
}

void HostManagerVm::setColumnTypeList(QList<DeviceColumnType> list, bool notifyListeners) {
  _columnTypeList = std::move(list);
  if (notifyListeners) notify();
}

void HostManagerVm::setIsClickAddHost(bool value) {
  _isClickAddHost = value;
  notify();
}

void HostManagerVm::setIsDevicePage(bool value) {
  _isDevicePage = value;
  notify();
}

void HostManagerVm::setIsShowGroup(bool value) {
  _isShowGroup = value;
  notify();
}

void HostManagerVm::setGroupWidth(std::optional<double> width) {
  _groupWidth = width;
  notify();
}

void HostManagerVm::setShowHostDetailPopup(bool value) {
  if (value) setDrawerNames(DrawerNames::hostDetail);
  _showHostDetailPopup = value;
  notify();
}

void HostManagerVm::setShowHostDetailPopup2(bool value) {
  _showHostDetailPopup2 = value;
  notify();
}

void HostManagerVm::setShowAboutPopup(bool value) {
  _showAboutPopup = value;
  notify();
}

void HostManagerVm::changeShowAboutPopup() { setShowAboutPopup(!_showAboutPopup); }

void HostManagerVm::setShowSearchPopup(bool value) {
  _showSearchPopup = value;
  notify();
  if (value) {
    _drawerNames = DrawerNames::search;
    notify();
  }
}

void HostManagerVm::setCurrentPage(int page) {
  _currentPage = page;
  updateCurrentPageRemotes();
}

void HostManagerVm::setPageSize(int size) {
  _pageSize = size;
  updateCurrentPageRemotes();
}

void HostManagerVm::setCurrentPageReadOnly(int page) {
  _currentPage = page;
  handleCurrentPageRemotes();
}

void HostManagerVm::setpageSizeHover(bool value) {
  _pageSizeHover = value;
  notify();
}

void HostManagerVm::setLeftArrowHover(bool value) {
  _leftArrowHover = value;
  notify();
}

void HostManagerVm::setRightArrowHover(bool value) {
  _rightArrowHover = value;
  notify();
}

void HostManagerVm::setPageNumberTFHover(bool value) {
  _pageNumberTFHover = value;
  notify();
}

void HostManagerVm::setShowCurTF(bool value) {
  _showCurTF = value;
  notify();
}

void HostManagerVm::setLoaded() { loaded = false; }

void HostManagerVm::setWakeupStatus() { notify(); }

void HostManagerVm::updateHostTagIds(const QString& remoteId, const QStringList& tagIds) {
  _hostMgr.addRemoteTagid(remoteId, tagIds);
}

std::optional<GroupItemModel> HostManagerVm::getCurrentGroupItem() const {
  return _groups.currentGroupItem();
}

std::shared_ptr<VNHostGroup> HostManagerVm::getCurrentSubGroup() const {
  return _groups.currentSubGroup();
}

QString HostManagerVm::currentGroupName(const AppLocalizations& texts) const {
  QString name;
  if (const auto& sub = _groups.currentSubGroup()) {
    name = sub->name;
  } else if (const auto& item = _groups.currentGroupItem()) {
    name = item->groupNameText(texts);
  }
  return name.isEmpty() ? texts.allDevice() : name;
}

bool HostManagerVm::isCurrentType(GroupItemType type) const {
  const auto& item = _groups.currentGroupItem();
  return item && item->groupItemType == type;
}

bool HostManagerVm::isFastcodeDevice() const { return isCurrentType(GroupItemType::fastcode); }

const QList<GroupItemModel>& HostManagerVm::getGroupList() const { return _groups.groupList(); }

QList<DeviceColumnType> HostManagerVm::columnTypeList() const {
  if (!isFastcodeDevice()) return _columnTypeList;
  const auto allowed = DeviceColumnTypeUtils::fastcodeDefaultColumnTypeList();
  QList<DeviceColumnType> shown;
  for (const DeviceColumnType column : _columnTypeList) {
    if (allowed.contains(column)) shown.append(column);
  }
  return shown;
}

int HostManagerVm::getPages() const {
  // A page size below 1 would divide by zero; it counts as 1.
  const double size = std::max(_pageSize, 1);
  return static_cast<int>(std::floor((static_cast<double>(_showHostList.size()) - 1) / size)) + 1;
}

void HostManagerVm::updateShowHostList() {
  handleShowHostList();
  handleCurrentPageRemotes();
  notify();
}

void HostManagerVm::updateCurrentPageRemotes() {
  handleCurrentPageRemotes();
  notify();
}

void HostManagerVm::handleShowHostList() {
  const HostList base = _currentGroupHostList.value_or(HostList{});
  _showHostList = isCurrentType(GroupItemType::all) ? _filters.apply(base) : base;
}

void HostManagerVm::handleCurrentPageRemotes() {
  const qint64 n = _showHostList.size();
  const qint64 p = _currentPage;
  const qint64 s = _pageSize;
  // A page before the first shows nothing rather than reading before the list.
  const qint64 from = std::clamp<qint64>((p - 1) * s, 0, n);
  const qint64 to = std::clamp<qint64>(p * s, 0, n);
  _currentPageRemotes = from < to ? _showHostList.mid(from, to - from) : HostList{};
}

void HostManagerVm::calculatePageNumber(const std::shared_ptr<VNHost>& host) {
  if (!host) return;
  const qsizetype i = _allGroupHostList ? _allGroupHostList->indexOf(host) : 0;
  _currentPage = static_cast<int>(std::max<qsizetype>(i, 0) / std::max(_pageSize, 1)) + 1;
  scrollToIndex = static_cast<int>(_currentPageRemotes.indexOf(host));
  notify();
}

void HostManagerVm::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  _groups.updateHostDetail(host);
  _repositionDisplayedHost(host);
}

void HostManagerVm::_repositionDisplayedHost(const std::shared_ptr<VNHost>& host) {
  if (!host || !_currentGroupHostList) return;
  const QString id = host->remoteId();
  const bool present = std::any_of(_currentGroupHostList->cbegin(), _currentGroupHostList->cend(),
                                   [&id](const auto& entry) { return entry->remoteId() == id; });
  if (!present) return;
  HostList copy = *_currentGroupHostList;
  copy.detach();
  if (isCurrentType(GroupItemType::history)) {
    HostOrder::repositionHostInRecentList(copy, host);
  } else {
    HostOrder::repositionHostInSortedList(copy, host);
  }
  _currentGroupHostList = std::move(copy);
  updateShowHostList();
}

void HostManagerVm::_updateSelectSelf() {
  _isSelectSelf = false;
  if (_selectedHost) _isSelectSelf = _selectedHost->isSelfClient();
}

void HostManagerVm::resetInitFlag() {
  _showAboutPopup = false;
  _showHostDetailPopup = false;
  _showHostDetailPopup2 = false;
  showDeviceItemPage = false;
  _selectedHost.reset();
  _updateSelectSelf();
  _drawerNames.reset();
  _isClickAddHost = false;
  _selectedTagId.clear();
  setCurrentGroupItem(std::nullopt);
  _groups.updateCurrentSubGroup(nullptr);
  notify();
  _allGroupHostList.reset();
  setGroupList({});
  _tempPages = {};
  _currentGroupHostList.reset();
  _currentSecondTapHost.reset();
  loaded = false;
  loadFailed = false;
  _retryTimer.reset();
  _retryDelayMs = kFirstRetryMs;
  _hostMgr.clearData();
  _isShowGroup = false;
  _groupWidth.reset();
  Q_EMIT accountReset();
}
