#include "config_rpc/general_config_rpc.h"
#include "config_rpc/security_config_rpc.h"
#include "config_rpc/service_config_port.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "app_remote_config.h"
#include "rc_config_account.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> VNRcConfigRpc::setAuthLogin(bool on, QString account) {
  if (!GeneralConfigRpc::autoLogin(on, account)) {
    co_return notifyIfWritten(false, VNRcConfigKeys::autoLogin, on);
  }
  auto store = VNConfig::share().setAutoLogin(on);
  co_await store;
  co_return notifyIfWritten(true, VNRcConfigKeys::autoLogin, on);
}

QCoro::Task<> VNRcConfigRpc::setMobileNetworkRemind(bool remind) {
  auto store = AppRemoteConfig::setMobileNetworkRemind(remind);
  co_await store;
  notifyListeners(VNRcConfigKeys::mobileNetworkRemind, remind);
}

bool VNRcConfigRpc::setFolderSharePath(const QStringList& paths) {
  IServiceConfigPort& port = serviceConfigPort();
  const QString section = rc_config_account::signedInName();
  bool written = true;
  for (qsizetype index = 0; index < paths.size(); ++index) {
    written = port.write(u"filepath"_s + QString::number(index), section, paths[index]) && written;
  }
  return notifyIfWritten(written, VNRcConfigKeys::folderSharePath, paths);
}

bool VNRcConfigRpc::clearFolderSharePath(const QStringList& keys) {
  IServiceConfigPort& port = serviceConfigPort();
  const QString section = rc_config_account::signedInName();
  bool written = true;
  for (const QString& key : keys) {
    written = port.write(key, section, {}) && written;
  }
  return written;
}

bool VNRcConfigRpc::setBindDeviceListService() {
  IServiceConfigPort& port = serviceConfigPort();
  bool written = port.write(u"need_bind"_s, u"base"_s, u"1"_s);
  written = port.write(rc_config_account::signedInName(), u"need_bind"_s, u"1"_s) && written;
  return notifyIfWritten(written, VNRcConfigKeys::bindDevicelist, true);
}

QCoro::Task<bool> VNRcConfigRpc::unBindDeviceList(bool autoUnbind, bool clearPasswordData,
                                                  bool notify, std::optional<bool> unBindRes) {
  const bool result =
      unBindRes ? *unBindRes : GeneralConfigRpc::unBindDeviceList(autoUnbind, clearPasswordData);
  if (notify) {
    notifyListeners(VNRcConfigKeys::bindDevicelist, !result);
  }
  co_return result;
}

std::optional<QString> VNRcConfigRpc::setAccessPwd(bool use, const QString& password,
                                                   const QString& tips) {
  std::optional<QString> error = SecurityConfigRpc::setAccessPwd(password, tips, use);
  if (error) {
    VnLogger::warning(u"[vn_rc_config_rpc] [setAccessPwd] "_s + *error);
    return error;
  }
  notifyListeners(VNRcConfigKeys::useCustomPassword, use);
  return std::nullopt;
}

QCoro::Task<bool> VNRcConfigRpc::setLockClientPwd(QString account, QString password) {
  auto store = SecurityConfigRpc::setLockPwd(account, password);
  const bool written = co_await store;
  co_return notifyIfWritten(written, VNRcConfigKeys::lock, SecurityConfigRpc::getLockStatus(account));
}
