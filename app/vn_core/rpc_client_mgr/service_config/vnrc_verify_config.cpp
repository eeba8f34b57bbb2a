#include "vnrc_verify_config.h"

#include <QtCore/QObject>

#include <utility>

#include "i_vn_rc_config_model.h"
#include "vn_rpcclient_mgr.h"

namespace {

bool mainClientWritable() {
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  return !mgr.supportRpc() || mgr.isConnect();
}

}  // namespace

VnrcVerifyConfig::VnrcVerifyConfig(IVNRcConfigModel& model, WritableCheck writable)
    : _model(model), _writable(writable ? std::move(writable) : WritableCheck(mainClientWritable)) {}

bool VnrcVerifyConfig::useCustomPassword() const { return _model.useCustomPassword(); }

bool VnrcVerifyConfig::useSystemUser() const { return _model.useSystemUser(); }

bool VnrcVerifyConfig::curUserHavePwd() const { return _model.curUserHavePwd(); }

QMetaObject::Connection VnrcVerifyConfig::watchChanges(QObject* receiver, std::function<void()> onChange) const {
  return _model.watchChanges(receiver, std::move(onChange));
}

void VnrcVerifyConfig::setUseCustomPassword(const std::optional<QString>& password,
                                            const QString& tips) {
  _ensureRpcConnected();
  _model.setUseCustomPassword(password, tips);
}

void VnrcVerifyConfig::setUseSystemUser(bool on) {
  _ensureRpcConnected();
  _model.setUseSystemUser(on);
}

void VnrcVerifyConfig::_ensureRpcConnected() const {
  if (!_writable()) {
    throw CreditVerifyConfigUnavailable("Controlled configuration service is unavailable");
  }
}
