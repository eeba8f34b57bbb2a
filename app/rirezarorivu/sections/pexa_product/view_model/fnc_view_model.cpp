#include "fnc_view_model.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>
#include <utility>

#include "bool_value_notifier.h"
#include "fnc_mapping_setting_dialog.h"
#include "integrat_plugin_auth_guard.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString fncBoolText(bool value) { return value ? u"true"_s : u"false"_s; }

FncViewModelServices fncServicesWithDefaults(FncViewModelServices s) {
  if (!s.executeWithAuth) s.executeWithAuth = &IntegratPluginAuthGuard::executeWithAuth;
  if (!s.persistHasEverEnabled) s.persistHasEverEnabled = [] { return VNUserConfigMgr::share().setHasEverEnabledFncMapping(); };
  if (!s.persistHasEverTrulyCreated) {
    s.persistHasEverTrulyCreated = [] { return VNUserConfigMgr::share().setHasEverTrulyCreatedFncMapping(); };
  }
  if (!s.commonConfig) s.commonConfig = [] { return VNUserConfigMgr::share().commonConfig(); };
  if (!s.openMappingDialog) {
    s.openMappingDialog = [](QWidget* context, QString hostName, QString remoteId) {
      return FncMappingSettingDialog::show(context, std::move(hostName), std::move(remoteId));
    };
  }
  return s;
}

}  // namespace

FncViewModel& FncViewModel::share() {
  static FncViewModel* model = [] {
    auto* created = new FncViewModel();
    // The manager holds its listeners weakly; the process-wide model outlives it.
    static const std::shared_ptr<IVNUserConfigListener> self(created, [](IVNUserConfigListener*) {});
    VNUserConfigMgr::share().addListener(self);
    return created;
  }();
  return *model;
}

FncViewModel::FncViewModel(FncViewModelServices services, QObject* parent)
    : QObject(parent),
      _services(fncServicesWithDefaults(std::move(services))),
      _hasEverEnabledNotifier(new BoolValueNotifier(false, this)) {
  syncHasEverEnabledFromUserConfig(_services.commonConfig());
}

FncViewModel::~FncViewModel() = default;

void FncViewModel::setEnabled(const QString& remoteId, bool enabled) {
  BoolValueNotifier*& notifier = _enabled[remoteId];
  if (notifier == nullptr) notifier = new BoolValueNotifier(enabled, this);
  if (notifier->value() != enabled) {
    VnLogger::info(u"[fnc_view_model] [setEnabled] remoteId: "_s + remoteId + u", enabled: "_s + fncBoolText(enabled));
    notifier->setValue(enabled);
    Q_EMIT changed();
  }
  if (enabled) setHasEverEnabledOnAccount(true);
}

bool FncViewModel::isEnabled(const QString& remoteId) const {
  const BoolValueNotifier* notifier = _enabled.value(remoteId);
  return notifier != nullptr && notifier->value();
}

BoolValueNotifier* FncViewModel::enabledListenableOf(const QString& remoteId) {
  BoolValueNotifier*& notifier = _enabled[remoteId];
  if (notifier == nullptr) notifier = new BoolValueNotifier(false, this);
  return notifier;
}

void FncViewModel::setHasEverEnabledOnAccount(bool value, bool persist) {
  if (value == _hasEverEnabled) return;
  VnLogger::info(u"[fnc_view_model] [setHasEverEnabledOnAccount] value: "_s + fncBoolText(value) + u", persist: "_s +
                 fncBoolText(persist));
  _hasEverEnabled = value;
  _hasEverEnabledNotifier->setValue(value);
  Q_EMIT changed();
  if (persist && value) _persistHasEverEnabledOnAccount();
}

void FncViewModel::setHasEverTrulyCreatedOnAccount(bool value, bool persist) {
  if (value == _hasEverTrulyCreated) return;
  VnLogger::info(u"[fnc_view_model] [setHasEverTrulyCreatedOnAccount] value: "_s + fncBoolText(value) +
                 u", persist: "_s + fncBoolText(persist));
  _hasEverTrulyCreated = value;
  Q_EMIT changed();
  if (persist && value) _persistHasEverTrulyCreatedOnAccount();
}

QCoro::Task<> FncViewModel::_persistHasEverEnabledOnAccount() {
  try {
    const bool ok = co_await _services.persistHasEverEnabled();
    VnLogger::info(u"[fnc_view_model] [_persistHasEverEnabledOnAccount] ok: "_s + fncBoolText(ok));
  } catch (const std::exception& error) {
    VnLogger::error(u"[fnc_view_model] [_persistHasEverEnabledOnAccount] "_s + QString::fromUtf8(error.what()), error);
  }
}

QCoro::Task<> FncViewModel::_persistHasEverTrulyCreatedOnAccount() {
  try {
    const bool ok = co_await _services.persistHasEverTrulyCreated();
    VnLogger::info(u"[fnc_view_model] [_persistHasEverTrulyCreatedOnAccount] ok: "_s + fncBoolText(ok));
  } catch (const std::exception& error) {
    VnLogger::error(u"[fnc_view_model] [_persistHasEverTrulyCreatedOnAccount] "_s + QString::fromUtf8(error.what()),
                    error);
  }
}

void FncViewModel::syncHasEverEnabledFromUserConfig(const std::optional<CommonModuleConfig>& config) {
  setHasEverEnabledOnAccount(config ? config->hasEverEnabledFncMapping.value_or(false) : false, false);
  setHasEverTrulyCreatedOnAccount(config ? config->hasEverTrulyCreatedFncMapping.value_or(false) : false, false);
}

void FncViewModel::resetAccountState() { setHasEverEnabledOnAccount(false, false); }

void FncViewModel::callbackVNUserConfigChange(ModuleName module) {
  if (module == ModuleName::common) syncHasEverEnabledFromUserConfig(_services.commonConfig());
}

QCoro::Task<> FncViewModel::syncFromRemote(QString remoteId, bool isSelfClient) {
  if (remoteId.isEmpty()) {
    VnLogger::warning(u"[fnc_view_model] [syncFromRemote] remoteId is empty"_s);
    co_return;
  }
  VnLogger::info(u"[fnc_view_model] [syncFromRemote] start sync remoteId: "_s + remoteId + u", isSelfClient: "_s +
                 fncBoolText(isSelfClient));
  QPointer<FncViewModel> self(this);
  try {
    const std::optional<QString> target = isSelfClient ? std::nullopt : std::optional<QString>(remoteId);
    const QString method = u"fnc.mapping.list"_s;
    const QString param;
    const PluginExecuteResult result = co_await _services.executeWithAuth(method, param, target);
    if (!self) co_return;
    if (!result.isSuccess) {
      VnLogger::warning(u"[fnc_view_model] [syncFromRemote] execution failed: "_s + result.error.value_or(u"null"_s));
      setEnabled(remoteId, false);
      co_return;
    }
    const FncRpcResult* record = result.fnc();
    if (record == nullptr || !record->success) {
      VnLogger::warning(u"[fnc_view_model] [syncFromRemote] RPC failed: "_s +
                        (record != nullptr ? record->message : u"null"_s));
      setEnabled(remoteId, false);
      co_return;
    }
    VnLogger::info(u"[fnc_view_model] [syncFromRemote] sync completed remoteId: "_s + remoteId);
    setEnabled(remoteId, true);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[fnc_view_model] [syncFromRemote] exception: "_s + QString::fromUtf8(error.what()));
    if (self) setEnabled(remoteId, false);
  }
}

QCoro::Task<> FncViewModel::onEntryTap(QWidget* context, std::shared_ptr<VNHost> host) {
  if (!host) co_return;
  const QString remoteId = host->remoteId();
  VnLogger::info(u"[fnc_view_model] [onEntryTap] verified, open mapping for "_s + remoteId);
  QPointer<QWidget> mounted(context);
  const QString workOn = host->isSelfClient() ? QString() : remoteId;
  const QString name = host->name();
  const std::optional<bool> value = co_await _services.openMappingDialog(context, name, workOn);
  if (value && (context == nullptr || mounted)) setEnabled(remoteId, *value);
}
