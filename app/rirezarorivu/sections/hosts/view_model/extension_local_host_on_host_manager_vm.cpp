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
}

QCoro::Task<> HostManagerVm::addLocalHost() {
  HostListServices& services = HostListServices::instance();
  if (!services.showUnattendedFeature()) co_return;
  const std::optional<QString> mapped = services.accountLocalRemoteId();
  const std::shared_ptr<VNHost> bound = mapped ? _hostMgr.hostGroupGetHost(*mapped) : nullptr;
  const QString b = bound ? bound->remoteId() : QString();
  const std::optional<QString> s = services.serviceRemoteId();

  if (!s || *s == kUnboundId) {
    if (bound) {
      changeRemoteId(kUnboundId, b);
      if (_selectedHost && _selectedHost->remoteId() == b) {
        _selectedHost = s ? _hostMgr.hostGroupGetHost(*s) : nullptr;
      }
    } else {
      co_await addUnbindLocalHost();
    }
  } else if (!_hostMgr.hostGroupGetHost(kUnboundId) || b == kUnboundId) {
    if (const auto placeholder = _hostMgr.hostGroupGetHost(kUnboundId)) _hostMgr.deleteRemoteHost(placeholder);
    if (const auto host = _hostMgr.hostGroupGetHost(*s)) {
      handleSelectLocalHost(host);
      VnLogger::info(u"[host_manager_model] [addLocalHost] successfully added local device - vnrcRemoteId: "_s + *s);
    }
  } else {
    if (_hostMgr.hostGroupGetHost(*s)) {
      if (const auto placeholder = _hostMgr.hostGroupGetHost(kUnboundId)) _hostMgr.deleteRemoteHost(placeholder);
    }
    changeRemoteId(*s, kUnboundId);
    handleSelectLocalHost(_hostMgr.hostGroupGetHost(*s));
    VnLogger::info(
        u"[host_manager_model] [addLocalHost] successfully created local host with changed remoteId - vnrcRemoteId: "_s +
        *s);
  }
  updateGroupListData(true);
}

QCoro::Task<> HostManagerVm::addUnbindLocalHost() {
  HostListServices& services = HostListServices::instance();
  if (!services.showUnattendedFeature()) co_return;
  std::shared_ptr<VNHost> host = _hostMgr.hostGroupGetHost(kUnboundId);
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
  const std::shared_ptr<VNHost> old = _hostMgr.hostGroupGetHost(oldId);
  if (!old) return;
  QCborMap json = old->toJsonMap();
  json.insert(u"remote_id"_s, newId);
  json.insert(u"state"_s, QCborMap{{u"state"_s, 1}});
  _hostMgr.addRemoteHost(VNHost::fromRemotesJson(json));
  _hostMgr.deleteRemoteHost(old);
}
