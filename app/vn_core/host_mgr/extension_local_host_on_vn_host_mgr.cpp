// This PC's own host record, kept current from the local service's sign-in information.

#include <cmath>

#include "vn_host_mgr.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

void VNHostMgr::updateLocalHostByVnrcLoginInfo(const VnrcLoginInfo& loginInfo) {
  if (!_selfHost->hostDataSource.lock()) adopt(_selfHost);
  QCborMap state =
      _selfHost->state ? _selfHost->state->toJsonMap(loginInfo.fastcode) : QCborMap();
  // The state is read back in seconds; the map form also carries milliseconds.
  if (const QCborValue stamp = state.value(u"login_time_timestamp"_s); stamp.isInteger()) {
    state.insert(u"login_time"_s,
                 static_cast<qint64>(std::llround(static_cast<double>(stamp.toInteger()) / 1000.0)));
  }
  state.insert(u"fastcode"_s, loginInfo.fastcode);
  QCborMap info = _selfHost->info.value_or(QCborMap());
  info.insert(u"name"_s, loginInfo.hostname);
  info.insert(u"description"_s, loginInfo.hostdesc);
  _selfHost->_updateFromRemotesJson(
      QCborMap{{u"remote_id"_s, loginInfo.remoteid}, {u"info"_s, info}, {u"state"_s, state}});
}

bool VNHostMgr::isLocalHost(const QString& remoteId) const {
  return !remoteId.isEmpty() && remoteId == _selfHost->remoteId();
}

std::shared_ptr<VNHost> VNHostMgr::selfClientHost() const {
  const auto local = VNHost::localRemoteId();
  if (!local || local->isEmpty() || *local == u"-1"_s) return nullptr;
  return _hostMap.value(*local);
}
