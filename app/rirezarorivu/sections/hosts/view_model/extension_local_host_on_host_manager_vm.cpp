// This PC's own entry in the host cache: under "-1" while the PC is not bound to the account,
// under its remote id once it is; the selection and the detail panel follow it.

#include <QtCore/QCborMap>

#include "host_list_services.h"
#include "host_manager_vm.h"
#include "host_order.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const auto kUnboundId = u"-1"_s;

// The host the cache holds under exactly this key (its lookup also answers this PC's placeholder
// for this PC's remote id).
std::shared_ptr<VNHost> heldUnder(const VNHostMgr& mgr, const QString& key) {
  auto host = mgr.hostGroupGetHost(key);
  return host && host->remoteId() == key ? host : nullptr;
}

}  // namespace

QCoro::Task<> HostManagerVm::addLocalHost() {
  HostListServices& services = HostListServices::instance();
  if (!services.showUnattendedFeature()) co_return;
  const std::optional<QString> mapped = services.accountLocalRemoteId();
  const std::shared_ptr<VNHost> bound = mapped ? heldUnder(_hostMgr, *mapped) : nullptr;
  const QString b = bound ? bound->remoteId() : QString();
  const std::optional<QString> s = services.serviceRemoteId();

  if (!s || *s == kUnboundId) {
    if (bound) {
      changeRemoteId(kUnboundId, b);
      if (_selectedHost && _selectedHost->remoteId() == b) {
        _selectedHost = s ? heldUnder(_hostMgr, *s) : nullptr;
      }
    } else {
      co_await addUnbindLocalHost();
    }
  } else if (!heldUnder(_hostMgr, kUnboundId) || b == kUnboundId) {
    if (const auto placeholder = heldUnder(_hostMgr, kUnboundId)) _hostMgr.deleteRemoteHost(placeholder);
    if (const auto host = heldUnder(_hostMgr, *s)) {
      handleSelectLocalHost(host);
      VnLogger::info(u"[host_manager_model] [addLocalHost] successfully added local device - vnrcRemoteId: "_s + *s);
    }
  } else {
    if (heldUnder(_hostMgr, *s)) {
      if (const auto placeholder = heldUnder(_hostMgr, kUnboundId)) _hostMgr.deleteRemoteHost(placeholder);
    }
    changeRemoteId(*s, kUnboundId);
    handleSelectLocalHost(heldUnder(_hostMgr, *s));
    VnLogger::info(
        u"[host_manager_model] [addLocalHost] successfully created local host with changed remoteId - vnrcRemoteId: "_s +
        *s);
  }
  updateGroupListData(true);
}

QCoro::Task<> HostManagerVm::addUnbindLocalHost() {
  HostListServices& services = HostListServices::instance();
  if (!services.showUnattendedFeature()) co_return;
  std::shared_ptr<VNHost> host = heldUnder(_hostMgr, kUnboundId);
  if (!host) {
    const QString name = co_await services.localHostName();
    host = VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, kUnboundId},
        {u"info"_s, QCborMap{{u"remote_id"_s, -1},
                             {u"name"_s, name},
                             {u"pc_name"_s, name},
                             {u"os_name"_s, u"windows"_s},
                             {u"os"_s, u"windows"_s}}},
        {u"state"_s, QCborMap{{u"state"_s, 1}}}});
  }
  _hostMgr.addRemoteHost(host);
  handleSelectLocalHost(host);
  VnLogger::info(u"[host_manager_model] [addUnbindLocalHost] successfully created -1 device for addLocalHost"_s);
}

void HostManagerVm::handleSelectLocalHost(const std::shared_ptr<VNHost>& host) {
  if (!host || !_isDevicePage || !_isClickAddHost || !HostListServices::instance().singlePointOpen()) return;
  _showHostDetailPopup = true;
  _currentGroupHostList = HostOrder::sortHostList(_hostMgr.remoteHosts());
  _selectedHost = host;
  HostListServices::instance().publishHostDetailExpand();
  if (host->remoteId() != kUnboundId) _isClickAddHost = false;
  notify();
}

void HostManagerVm::changeRemoteId(const QString& newId, const QString& oldId) {
  const std::shared_ptr<VNHost> old = heldUnder(_hostMgr, oldId);
  if (!old) return;
  QCborMap json = old->toJsonMap();
  json.insert(u"remote_id"_s, newId);
  json.insert(u"state"_s, QCborMap{{u"state"_s, 1}});
  _hostMgr.addRemoteHost(VNHost::fromRemotesJson(json));
  _hostMgr.deleteRemoteHost(old);
}
