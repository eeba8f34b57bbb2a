#include "vn_plugin_connect_utils.h"

#include <QtWidgets/QWidget>

#include "plugin_mgr_p.h"
#include "system_type.h"
#include "vn_host.h"
#include "vn_plugin_connect_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isMobilePlatform(std::optional<SystemType> platform) {
  return platform == SystemType::ios || platform == SystemType::android;
}

// The platform of the host's state or of its connect answer.
bool isMobileHost(const VNHost& host) {
  const HostStateInfo* shown = host.state ? &*host.state : (host.fcStateInfo ? &*host.fcStateInfo : nullptr);
  return isMobilePlatform(host.expressPlatform()) || (shown && isMobilePlatform(shown->platform())) ||
         host.isOhosMobile();
}

}  // namespace

std::optional<PluginType> VnPluginConnectUtils::itemPluginType(PluginItemType item) {
  switch (item) {
    case PluginItemType::control: return PluginType::desktop;
    case PluginItemType::watch: return PluginType::desktopWatch;
    case PluginItemType::camera: return PluginType::camera;
    case PluginItemType::file: return PluginType::file;
    case PluginItemType::cmd: return PluginType::cmd;
    case PluginItemType::ssh: return PluginType::ssh;
    case PluginItemType::rdp: return PluginType::rdp;
    case PluginItemType::portforward: return PluginType::portforward;
    case PluginItemType::restart: return PluginType::restart;
    case PluginItemType::powerOff: return PluginType::shutdown;
    default: return std::nullopt;
  }
}

QCoro::Task<> VnPluginConnectUtils::pluginItemConnect(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                                      PluginItemModel item, std::function<bool()> beforeConnectFn) {
  const std::optional<PluginType> type = itemPluginType(item.type);
  if (!type) co_return;
  if (beforeConnectFn && !beforeConnectFn()) co_return;
  auto run = pluginConnect(context, std::move(host), *type);
  co_await std::move(run);
}

QCoro::Task<> VnPluginConnectUtils::pluginConnect(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                                  PluginType type, PluginConnectRequest request) {
  if (!host) co_return;
  VnPluginConnectServices& services = VnPluginConnectServices::instance();
  const bool hadContext = !context.isNull();
  if (type == PluginType::file || type == PluginType::desktop) {
    if (!co_await services.fullDiskAccess(context, type)) co_return;
  }
  const QString ownFastcode = services.thisDeviceFastcode();
  if (!ownFastcode.isEmpty() && host->fastcode() == ownFastcode) {
    if (request.failedTaskFun) request.failedTaskFun(request.taskId, QString::fromUtf16(kSelfConnectReason));
    services.showConnectSelfAlert(context);
    co_return;
  }
  std::shared_ptr<VNHost> platformHost = host;
  if (host->fcStateInfo) {
    if (std::shared_ptr<VNHost> known = services.hostByFastcode(host->fastcode())) platformHost = known;
  }
  if (!co_await services.checkPlatform(context, platformHost)) co_return;
  if (!co_await services.singlePointCheck(context, request.apiRequest)) {
    if (request.failedTaskFun) request.failedTaskFun(request.taskId, QString::fromUtf16(kSinglePointReason));
    co_return;
  }
  bool firstSeamless = false;
  if (request.seamlessPath && !request.seamlessPath->isEmpty()) {
    firstSeamless = co_await _checkFistsSeamless(host);
    if (firstSeamless) co_await services.showFirstSeamlessTips();
  }
  // A screen closed while the user answered above skips the checks that would show over it.
  if (!hadContext || context) {
    if (!co_await services.isFeatureSupported(context, type)) co_return;
    if (!co_await services.checkMobileNetwork(context)) co_return;
    if (!co_await _checkMobileGrant(context, host, type)) co_return;
  }
  PluginConnectOpenRequest open;
  open.seamlessPath = request.seamlessPath;
  open.isFirstSeamless = firstSeamless;
  open.taskId = request.taskId;
  open.successTaskFun = request.successTaskFun;
  co_await services.openConnectPage(host, type, std::move(open));
}

QCoro::Task<bool> VnPluginConnectUtils::_checkMobileGrant(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                                          PluginType type) {
  if (!isMobileHost(*host)) co_return true;
  if (host->isMobGranted.value_or(false)) co_return true;
  auto retry = [context, type](std::shared_ptr<VNHost> granted) {
    vn::plugin_mgr::detachTask(pluginConnect(context, std::move(granted), type),
                               u"[vn_plugin_connect_utils] [_checkMobileGrant] retry failed: "_s);
  };
  co_return co_await VnPluginConnectServices::instance().hostListCheckMobileGrant(host, context, retry, type);
}

QCoro::Task<bool> VnPluginConnectUtils::_checkFistsSeamless(std::shared_ptr<VNHost> host) {
  try {
    VnPluginConnectServices& services = VnPluginConnectServices::instance();
    const QString account = services.signedInAccountName();
    const QString remoteId = host->remoteId();
    const QString key = u"seamless"_s + remoteId;
    const QString value = account + u":"_s + remoteId;
    const QVariant stored = co_await services.preference(key);
    const QString text = stored.isValid() && !stored.isNull() ? stored.toString() : QString();
    if (!text.isEmpty()) {
      const QStringList parts = text.split(u':');
      if (parts.value(0) == account && parts.value(1) == remoteId) co_return false;
    }
    co_await services.setPreference(key, value);
    co_return true;
  } catch (...) {
    VnLogger::error(u"Error checking first seamless connection: "_s +
                    vn::plugin_mgr::errorText(std::current_exception()));
  }
  co_return false;
}
