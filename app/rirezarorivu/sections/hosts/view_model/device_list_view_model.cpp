#include "device_list_view_model.h"

#include <QtCore/QCborMap>

#include <algorithm>
#include <cstdlib>

#include "host_list_services.h"
#include "host_manager_vm.h"
#include "i_vn_rpc_listeners.h"
#include "remote_time_local_storage_utils.h"
#include "rpcclient_events.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kNewHostWindowMs = 24LL * 3600 * 1000;
constexpr int kSwitchHostLimit = 10;

void deviceLog(const QString& text) { VnLogger::info(u"[device_view_model] "_s + text); }

}  // namespace

struct DeviceListViewModel::Listener final : IHostMgrListener, IVNRPCStateListener {
  explicit Listener(DeviceListViewModel& owner) : owner(owner) {}
  void hostMgrRemotesDidChanged() override { owner.hostMgrRemotesDidChanged(); }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    owner.hostMgrHostDetailDidChanged(host);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    owner.callbackVNRPCStateNotify(status, message);
  }
  DeviceListViewModel& owner;
};

DeviceListViewModel::DeviceListViewModel(QObject* parent) : DeviceListViewModel(VNHostMgr::share(), nullptr, parent) {}

DeviceListViewModel::DeviceListViewModel(VNHostMgr& hostMgr, HostManagerVm* hostVm, QObject* parent)
    : QObject(parent), _hostMgr(hostMgr), _hostVm(hostVm), _listener(std::make_shared<Listener>(*this)) {
  _hostMgr.addWeakListener(_listener);
  vnAddStatusListener(_listener);
}

DeviceListViewModel::~DeviceListViewModel() { dispose(); }

void DeviceListViewModel::dispose() {
  if (!_listener) return;
  _hostMgr.removeListener(_listener);
  vnRemoveStatusListener(_listener.get());
  _listener.reset();
}

void DeviceListViewModel::setDeviceListRefreshNotice(bool value) {
  if (_deviceListRefreshNotice == value) return;
  _deviceListRefreshNotice = value;
  Q_EMIT changed();
}

void DeviceListViewModel::setCableListRefreshNotice(bool value) {
  if (_cableListRefreshNotice == value) return;
  _cableListRefreshNotice = value;
  Q_EMIT changed();
}

void DeviceListViewModel::setIsShowListAd(bool value) {
  _isShowListAd = value;
  Q_EMIT changed();
}

qint64 DeviceListViewModel::creationTime(const VNHost& host) {
  bool ok = false;
  const qint64 seconds = host.createTime.value_or(QString()).trimmed().toLongLong(&ok);
  return ok ? seconds : 0;
}

QList<std::shared_ptr<VNHost>> DeviceListViewModel::allShowHosts() const {
  const std::optional<QString> accountLocal = HostListServices::instance().accountLocalRemoteId();
  QList<std::shared_ptr<VNHost>> shown;
  for (const auto& host : _hostMgr.remoteHosts()) {
    if (!host) continue;
    const QString id = host->remoteId();
    if (id.isEmpty() || id == u"-1"_s || _hostMgr.isLocalHost(id)) continue;
    if (accountLocal && id == *accountLocal) continue;
    shown.append(host);
  }
  return shown;
}

std::shared_ptr<VNHost> DeviceListViewModel::showSingleHost() const {
  for (const auto& host : allShowHosts()) {
    if (host->remoteId() == _singleHostRemoteId) return host;
  }
  return VNHost::fromRemotesJson(QCborMap());
}

QList<std::shared_ptr<VNHost>> DeviceListViewModel::newestFirst() const {
  QList<std::shared_ptr<VNHost>> hosts = allShowHosts();
  std::stable_sort(hosts.begin(), hosts.end(),
                   [](const auto& a, const auto& b) { return creationTime(*a) > creationTime(*b); });
  return hosts;
}

QList<std::shared_ptr<VNHost>> DeviceListViewModel::switchHostList() const {
  return newestFirst().mid(0, kSwitchHostLimit);
}

void DeviceListViewModel::setListShowType(DeviceListShowType type, bool saveShowType) {
  _listShowType = type;
  if (saveShowType) HostListServices::instance().setDeviceListIsListStyle(type == DeviceListShowType::list);
  checkShowSwitchDevice();
  Q_EMIT changed();
}

void DeviceListViewModel::checkShowSwitchDevice() {
  if (_listShowType == DeviceListShowType::single) _isShowSwitchDevice = allShowHostsQuantity() != 1;
}

void DeviceListViewModel::toggleShowType(const QObject* context, bool single) {
  const bool mounted = context != nullptr;
  deviceLog(u"toggleShowType "_s + (mounted ? u"true"_s : u"false"_s));
  if (!mounted) return;
  const DeviceListShowType type = !single                        ? DeviceListShowType::list
                                  : allShowHostsQuantity() == 0 ? DeviceListShowType::guide
                                                                 : DeviceListShowType::single;
  if (_hostVm && _hostVm->selectedHost()) setSingleHostRemoteId(_hostVm->selectedHost()->remoteId());
  setListShowType(type, true);
  if (type == DeviceListShowType::single && _singleHostRemoteId.isEmpty()) updateSingleHost();
  if (!_hostVm) return;
  if (type == DeviceListShowType::list) {
    _hostVm->setSelectedHostOnlyRead();
    _hostVm->setCurrentSecondTapHost(nullptr);
  }
  _hostVm->setDrawerNamesOnlyRead(std::nullopt);
  _hostVm->setShowHostDetailPopup(false);
}

QCoro::Task<> DeviceListViewModel::updateSingleHost() {
  deviceLog(u"toggleShowType updateSingleHost start"_s);
  QPointer<DeviceListViewModel> self(this);
  checkShowSwitchDevice();
  const std::shared_ptr<VNHost> host = co_await _getDefaultSingleHost();
  if (!self) co_return;
  deviceLog(u"toggleShowType updateSingleHost singleHost"_s);
  if (host && (host->remoteId() != showSingleHost()->remoteId() || _forceSingleHostUpdate)) {
    auto setting = setSingleHostRemoteId(host->remoteId());
    co_await std::move(setting);
    if (!self) co_return;
    _forceSingleHostUpdate = false;
  }
  deviceLog(u"toggleShowType updateSingleHost end"_s);
}

QCoro::Task<std::shared_ptr<VNHost>> DeviceListViewModel::_getDefaultSingleHost() {
  const QList<std::shared_ptr<VNHost>> shown = allShowHosts();
  if (!_singleHostRemoteId.isEmpty()) {
    for (const auto& host : shown) {
      if (host->remoteId() == _singleHostRemoteId) co_return host;
    }
  }
  const QList<std::shared_ptr<VNHost>> newest = newestFirst();
  if (!newest.isEmpty()) {
    const qint64 created = creationTime(*newest.first());
    if (created != 0 && std::llabs(HostListServices::instance().nowMs() - created * 1000) < kNewHostWindowMs) {
      co_return newest.first();
    }
  }
  auto finding = RemoteTimeLocalStorageUtils::getLastRemoteHost(shown);
  if (auto last = co_await std::move(finding)) co_return last;
  co_return newest.isEmpty() ? std::shared_ptr<VNHost>() : newest.first();
}

QCoro::Task<> DeviceListViewModel::setSingleHostRemoteId(QString remoteId) {
  if (_hostMgr.isLocalHost(remoteId)) co_return;
  QPointer<DeviceListViewModel> self(this);
  _singleHostRemoteId = remoteId;
  const std::shared_ptr<VNHost> host = showSingleHost();
  if (!host->remoteId().isEmpty()) {
    auto loading = HostListServices::instance().loadDetail(host);
    co_await std::move(loading);
  }
  if (self) Q_EMIT changed();
}

void DeviceListViewModel::switchSingleHost(const std::shared_ptr<VNHost>& host) {
  if (host) {
    if (host->remoteId() != _singleHostRemoteId) setSingleHostRemoteId(host->remoteId());
    return;
  }
  QList<std::shared_ptr<VNHost>> others;
  for (const auto& shown : allShowHosts()) {
    if (!shown->isSelfClient()) others.append(shown);
  }
  if (others.isEmpty()) return;
  _switchIndex += 1;
  if (_switchIndex >= others.size()) _switchIndex = 0;
  setSingleHostRemoteId(others.at(_switchIndex)->remoteId());
}

void DeviceListViewModel::refreshResetData() {
  _forceSingleHostUpdate = true;
  _isShowSwitchDevice = false;
  _lastHostCount = 0;
  _switchIndex = 0;
}

void DeviceListViewModel::initSingleDevice() {
  refreshResetData();
  _singleHostRemoteId.clear();
  _listShowType = DeviceListShowType::single;
  _isShowListAd = false;
  _adInfoCache = {};
}

QCoro::Task<> DeviceListViewModel::hostMgrRemotesDidChanged() {
  QPointer<DeviceListViewModel> self(this);
  const std::optional<bool> preference = co_await HostListServices::instance().deviceListIsListStyle();
  if (!self) co_return;
  const int count = allShowHostsQuantity();
  DeviceListShowType type = DeviceListShowType::list;
  if (preference && *preference) {
    type = DeviceListShowType::list;
  } else if (count == 0) {
    type = DeviceListShowType::guide;
  } else {
    type = preference ? DeviceListShowType::single : DeviceListShowType::list;
  }
  if (type != _listShowType) setListShowType(type);
  if (count != _lastHostCount && _listShowType == DeviceListShowType::single) {
    co_await updateSingleHost();
    if (!self) co_return;
  }
  _lastHostCount = count;
}

void DeviceListViewModel::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (host && host->remoteId() == _singleHostRemoteId) Q_EMIT changed();
}

void DeviceListViewModel::callbackVNRPCStateNotify(int status, const QVariantList& message) {
  (void)message;
  if (status != 1) return;
  const std::optional<QString> local = VNHost::localRemoteId();
  if (local && _singleHostRemoteId == *local) updateSingleHost();
}
