#include "plugin_connect_detector.h"

#include "extension_express_on_vn_host.h"
#include "global.h"
#include "plugin_store_manager.h"
#include "usbip_login_info.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StoreLoginFacts final : public HostLoginFacts {
 public:
  QCoro::Task<qint64> visitType(QString remoteId) override {
    return PluginStoreManager::getSysVisitType(std::move(remoteId));
  }
  QCoro::Task<bool> isRememberPwd(QString remoteId) override {
    return PluginStoreManager::isRememberPwd(std::move(remoteId));
  }
  QCoro::Task<QString> sysName(QString remoteId) override {
    return PluginStoreManager::getSysName(std::move(remoteId));
  }
  QCoro::Task<QString> sysPassword(QString remoteId) override {
    return PluginStoreManager::getSysPassword(std::move(remoteId));
  }
  QCoro::Task<QString> visitPwd(QString remoteId) override {
    return PluginStoreManager::getSysVisitPwd(std::move(remoteId));
  }
  QCoro::Task<QString> creditPwd(QString remoteId) override {
    return PluginStoreManager::getCreditPwd(std::move(remoteId));
  }
  bool isUsbIpHelperMode() override { return Global::isRemotePlugin(); }
  QString usbIpCreditPwd() override {
    return UsbIpLoginInfo::current().values.value(u"creditPwd"_s).toString();
  }
};

std::shared_ptr<HostLoginFacts>& installedFacts() {
  static std::shared_ptr<HostLoginFacts> facts = std::make_shared<StoreLoginFacts>();
  return facts;
}

bool hasBit(const VNHost& host, qint64 bit) { return (host.statusCode.value_or(0) & bit) != 0; }

}  // namespace

void PluginConnectDetector::installFacts(std::shared_ptr<HostLoginFacts> facts) {
  installedFacts() = facts ? std::move(facts) : std::make_shared<StoreLoginFacts>();
}

HostLoginFacts& PluginConnectDetector::facts() { return *installedFacts(); }

bool PluginConnectDetector::isSupportLoginType(const VNHost& host, HostLoginType type) {
  const SystemType platform = ExtensionExpressOnVNHost::platform(host);
  const bool kvmLike = platform == SystemType::kvm || platform == SystemType::pexaw7;
  switch (type) {
    case HostLoginType::unknown:
      return false;
    case HostLoginType::sysAccPwd:
      return platform != SystemType::ios && !kvmLike && hasBit(host, kSysAccPwdBit);
    case HostLoginType::visitPwd:
      if (platform == SystemType::ios || platform == SystemType::android || kvmLike) return true;
      return hasBit(host, kVisitPwdBit);
    case HostLoginType::noPwd:
      return !kvmLike && !host.isShare() && hasBit(host, kNoPwdBit);
    case HostLoginType::creditPwd:
      return hasBit(host, kCreditPwdBit);
  }
  return false;
}

QCoro::Task<qint64> PluginConnectDetector::getVisitType(std::shared_ptr<const VNHost> host) {
  if (!host) co_return 2;
  qint64 saved = 0;
  try {
    saved = co_await facts().visitType(host->remoteId());
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_connect_detector] [getVisitType] failed to get host visit type, error: "_s +
                    QString::fromUtf8(error.what()));
    co_return 2;
  }
  const bool usbIp = facts().isUsbIpHelperMode();
  if (saved == 1 && (usbIp || isSupportLoginType(*host, HostLoginType::sysAccPwd))) co_return 1;
  if (saved == 2 && (usbIp || isSupportLoginType(*host, HostLoginType::visitPwd))) co_return 2;
  if (saved == 4 && isSupportLoginType(*host, HostLoginType::creditPwd)) co_return 4;
  if (isSupportLoginType(*host, HostLoginType::creditPwd)) co_return 4;
  if (isSupportLoginType(*host, HostLoginType::visitPwd)) co_return 2;
  if (isSupportLoginType(*host, HostLoginType::sysAccPwd)) co_return 1;
  co_return 2;
}

QCoro::Task<bool> PluginConnectDetector::canAutoLogin(std::shared_ptr<const VNHost> host) {
  if (!host) co_return false;
  HostLoginFacts& store = facts();
  const QString remoteId = host->remoteId();
  const bool remember = co_await store.isRememberPwd(remoteId);
  const QString name = co_await store.sysName(remoteId);
  const QString password = co_await store.sysPassword(remoteId);
  const QString visitPwd = co_await store.visitPwd(remoteId);
  QString creditKey = co_await store.creditPwd(remoteId);
  if (store.isUsbIpHelperMode()) creditKey = store.usbIpCreditPwd();
  const qint64 visitType = co_await getVisitType(host);
  switch (visitType) {
    case 1:
      co_return remember && (!name.isEmpty() || !password.isEmpty());
    case 2:
      co_return remember && !visitPwd.isEmpty();
    case 4:
      co_return !creditKey.isEmpty();
    default:
      co_return false;
  }
}

HostLoginType PluginConnectDetector::resolvePasswordTabLoginType(const VNHost* host,
                                                                  HostLoginType type) {
  if (type != HostLoginType::creditPwd || !host) return type;
  return isSupportLoginType(*host, HostLoginType::sysAccPwd) ? HostLoginType::creditPwd
                                                             : HostLoginType::visitPwd;
}
