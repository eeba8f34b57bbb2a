#include "host_row_action_services.h"

#include "fnc_view_model.h"
#include "qfl_network_view_model.h"

#include "fast_code_utils.h"
#include "fastcode_shortcut.h"
#include "host_manager_vm.h"
#include "host_store_manager.h"
#include "main_window_listener.h"
#include "plugin_store_manager.h"
#include "provider_scope.h"
#include "self_client_utils.h"
#include "shell_events.h"
#include "track_log.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<HostRowActionServices>& installed() {
  static std::shared_ptr<HostRowActionServices> services;
  return services;
}

class RcConfigWatch final : public IVNRcConfigListener {
 public:
  explicit RcConfigWatch(std::function<void()> changed) : _changed(std::move(changed)) {}
  void callbackVNRcConfigChange(VNRcConfig& /*config*/, VNRcConfigKeys /*key*/) override {
    if (_changed) _changed();
  }

 private:
  std::function<void()> _changed;
};

}  // namespace

HostRowActionServices& HostRowActionServices::instance() {
  static HostRowActionServices defaults;
  return installed() ? *installed() : defaults;
}

void HostRowActionServices::install(std::shared_ptr<HostRowActionServices> services) {
  installed() = std::move(services);
}

void HostRowActionServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

bool HostRowActionServices::bindDevicelist() {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(VNRcConfigKeys::bindDevicelist).value_or(false);
}

std::optional<QString> HostRowActionServices::localRemoteId() { return VNHost::localRemoteId(); }

std::shared_ptr<void> HostRowActionServices::onRcConfigChanged(std::function<void()> changed) {
  auto watch = std::make_shared<RcConfigWatch>(std::move(changed));
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(watch);
  return watch;
}

bool HostRowActionServices::isSupportGroupManage() { return false; }

void HostRowActionServices::moveHostToGroup(QWidget* /*context*/, std::shared_ptr<VNHost> /*host*/,
                                            bool /*openToLeft*/, QWidget* /*anchor*/) {
  VnLogger::info(u"[host_row_action_services] [moveHostToGroup] group management is not available"_s);
}

void HostRowActionServices::closeGroupPopMenu() {}

bool HostRowActionServices::isInFastcodeList(const QString& remoteId) {
  for (const std::shared_ptr<VNHost>& host : VNHostMgr::share().fastcodeHosts()) {
    if (host && host->remoteId() == remoteId) return true;
  }
  return false;
}

std::shared_ptr<VNHost> HostRowActionServices::selfHost() { return VNHostMgr::share().selfHost(); }

QCoro::Task<bool> HostRowActionServices::removeHost(QString remoteId) {
  co_return co_await VNHostMgr::share().removeHost(std::move(remoteId));
}

QCoro::Task<bool> HostRowActionServices::removeFastCode(QString fastcode, QString key) {
  co_return co_await VNHostMgr::share().removeFastCode(std::move(fastcode), std::move(key));
}

QCoro::Task<bool> HostRowActionServices::removeHistoryDevice(QString key, QString type) {
  co_return co_await VNHostMgr::share().removeHistoryDevice(std::move(key), std::move(type));
}

QCoro::Task<> HostRowActionServices::clearLoginInfo(QString fastcode) {
  co_await HostStoreManager::clearLoginInfo(true, std::move(fastcode));
}

void HostRowActionServices::setVisitCode(QString fastcode, QString visitCode) {
  PluginStoreManager::setVisitCode(std::move(fastcode), std::move(visitCode));
}

void HostRowActionServices::hostDetailExpand(bool expand) { VNEventBus::publish(HostDetailExpandEvent(expand)); }

QCoro::Task<std::variant<int, bool>> HostRowActionServices::updateBindDeviceList(bool bind, bool clearPasswordData) {
  if (bind) co_return co_await VnClientUtils::bindClient();
  const bool unbound = co_await VnClientUtils::unBindClient(clearPasswordData);
  co_return std::variant<int, bool>(unbound);
}

QCoro::Task<> HostRowActionServices::setNeedAutoBindDeviceSP(bool on) {
  QCoro::Task<bool> storing = SelfClientUtils::setNeedAutoBindDeviceSP(on);
  const bool stored = co_await std::move(storing);
  if (!stored) throw std::runtime_error("the preference was not written");
}

void HostRowActionServices::qflUpdateState(QString remoteId, bool on, QString text) {
  QflNetworkViewModel::share().updateState(remoteId, on, text);
}

void HostRowActionServices::fncSetEnabled(QString remoteId, bool on) { FncViewModel::share().setEnabled(remoteId, on); }

HostManagerVm* HostRowActionServices::hostManagerVm(QWidget* /*context*/) { return ProviderScope::maybeRead<HostManagerVm>(); }

void HostRowActionServices::openAddFastcodePage(QWidget* /*context*/, QString /*fastcode*/) {
  VnLogger::info(u"[host_row_action_services] [openAddFastcodePage] the add-device page is not available"_s);
}

void HostRowActionServices::createDesktopShortcut(QString fastcode, QString remark, int pluginType) {
  Arguments arguments;
  arguments.fastcode = fastcode;
  arguments.control = QString::number(pluginType);
  const QString name = remark.isEmpty() ? FastCodeUtils::getShowFastCode(fastcode) : remark;
  FastcodeShortcut::createDesktopShortcut(std::move(arguments), name);
}

void HostRowActionServices::removeFastcodeHistroy(QString fastcode) {
  // The history list itself belongs to the home page; the record's stored visit code goes here.
  PluginStoreManager::setVisitCode(std::move(fastcode), QString());
}

std::optional<QString> HostRowActionServices::fileFlashTransferRemoteId() {
  return VNAccountMgr::share().getFileFlashTransferRemoteId();
}

bool HostRowActionServices::isFileFlashTransferHost(const VNHost& host) {
  const std::optional<QString> current = fileFlashTransferRemoteId();
  return current && !current->isEmpty() && *current == host.remoteId();
}

QCoro::Task<> HostRowActionServices::setFileFlashTransferRemoteId(std::optional<QString> remoteId) {
  co_await VNAccountMgr::share().setFileFlashTransferRemoteId(std::move(remoteId));
}

QCoro::Task<> HostRowActionServices::syncFileFlashTransferHost(std::shared_ptr<VNHost> host) {
  co_await MainWindowListener::syncFileFlashTransferHost(std::move(host));
}
