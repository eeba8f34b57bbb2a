#include "qfl_network_view_model.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "bool_value_notifier.h"
#include "l10n.h"
#include "qfl_network_rpc_bridge.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString qflBoolText(bool value) { return value ? u"true"_s : u"false"_s; }

QflNetworkViewModelServices qflServicesWithDefaults(QflNetworkViewModelServices s) {
  if (!s.query) {
    s.query = [](bool self, QString id) { return QflNetworkRpcBridge::share().querySmartNetwork(self, std::move(id)); };
  }
  if (!s.set) {
    s.set = [](bool enable, bool self, QString id) {
      return QflNetworkRpcBridge::share().setSmartNetwork(enable, self, std::move(id));
    };
  }
  if (!s.persistHasEverEnabled) s.persistHasEverEnabled = [] { return VNUserConfigMgr::share().setHasEverEnabledQflNetwork(); };
  if (!s.commonConfig) s.commonConfig = [] { return VNUserConfigMgr::share().commonConfig(); };
  if (!s.hostOf) s.hostOf = [](const QString& id) { return VNHostMgr::share().hostGroupGetHost(id); };
  if (!s.localHostOf) {
    s.localHostOf = [](const QString& id) -> std::shared_ptr<VNHost> {
      VNHostMgr& mgr = VNHostMgr::share();
      return mgr.isLocalHost(id) ? mgr.selfClientHost() : nullptr;
    };
  }
  return s;
}

}  // namespace

QflNetworkViewModel& QflNetworkViewModel::share() {
  static QflNetworkViewModel* model = [] {
    auto* created = new QflNetworkViewModel();
    // The manager holds its listeners weakly; the process-wide model outlives it.
    static const std::shared_ptr<IVNUserConfigListener> self(created, [](IVNUserConfigListener*) {});
    VNUserConfigMgr::share().addListener(self);
    return created;
  }();
  return *model;
}

QflNetworkViewModel::QflNetworkViewModel(QflNetworkViewModelServices services, QObject* parent)
    : QObject(parent),
      _services(qflServicesWithDefaults(std::move(services))),
      _hasEverEnabledNotifier(new BoolValueNotifier(false, this)) {
  syncHasEverEnabledFromUserConfig(_services.commonConfig());
}

QflNetworkViewModel::~QflNetworkViewModel() = default;

QflNetworkDeviceNotifier* QflNetworkViewModel::listenableOf(const QString& remoteId) {
  QflNetworkDeviceNotifier*& notifier = _deviceNotifiers[remoteId];
  if (notifier == nullptr) notifier = new QflNetworkDeviceNotifier(this);
  return notifier;
}

BoolValueNotifier* QflNetworkViewModel::enabledListenableOf(const QString& remoteId) {
  BoolValueNotifier*& notifier = _enabledNotifiers[remoteId];
  if (notifier == nullptr) notifier = new BoolValueNotifier(isEnabled(remoteId), this);
  return notifier;
}

void QflNetworkViewModel::_fire(const QString& remoteId) {
  if (QflNetworkDeviceNotifier* notifier = _deviceNotifiers.value(remoteId)) notifier->notify();
  Q_EMIT changed();
}

void QflNetworkViewModel::_setEnabledNotifier(const QString& remoteId, bool enabled) {
  if (BoolValueNotifier* notifier = _enabledNotifiers.value(remoteId)) notifier->setValue(enabled);
}

void QflNetworkViewModel::updateState(const QString& remoteId, bool enabled, const QString& networkIp,
                                      bool infoUnreliable) {
  if (remoteId.isEmpty()) return;
  const QflNetworkState old = stateOf(remoteId);
  const QflNetworkState next = old.copyWith(enabled, infoUnreliable, networkIp);
  if (next == old) return;
  _states.insert(remoteId, next);
  if (next.enabled != old.enabled) _setEnabledNotifier(remoteId, enabled);
  _fire(remoteId);
}

QCoro::Task<QflNetworkRpcResult> QflNetworkViewModel::setEnabled(QString remoteId, bool enabled, bool isSelfClient) {
  if (remoteId.isEmpty()) co_return QflNetworkRpcResult::fail(u"remoteId empty"_s);
  const QflNetworkState old = stateOf(remoteId);
  if (_requesting.contains(remoteId)) co_return QflNetworkRpcResult::fail(u"requesting"_s);
  _requesting.insert(remoteId);
  _fire(remoteId);
  QPointer<QflNetworkViewModel> self(this);
  QflNetworkRpcResult result;
  try {
    result = co_await _services.set(enabled, isSelfClient, remoteId);
    if (!self) co_return result;
    if (result.success) {
      QflNetworkState next = old;
      next.enabled = enabled;
      if (enabled) {
        next.infoUnreliable = result.infoUnreliable;
        next.networkIp = result.networkIp.isEmpty() ? old.networkIp : result.networkIp;
      } else {
        next.infoUnreliable = false;
        next.networkIp.clear();
      }
      _states.insert(remoteId, next);
      _setEnabledNotifier(remoteId, enabled);
      _syncHostPluginOnline(remoteId, enabled);
      if (enabled) setHasEverEnabledOnAccount(true);
    } else {
      VnLogger::info(u"[qfl_network_view_model] [setEnabled] failed, remoteId: "_s + remoteId + u", enabled: "_s +
                     qflBoolText(enabled) + u", errorCode: QflNetworkRpcError.unknown, message: "_s + result.errorMessage);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[qfl_network_view_model] [setEnabled] exception: "_s + QString::fromUtf8(error.what()), error);
    result = QflNetworkRpcResult::fail(l10n().fncMappingCommonErrorTips());
  }
  if (!self) co_return result;
  _requesting.remove(remoteId);
  _fire(remoteId);
  co_return result;
}

void QflNetworkViewModel::_syncHostPluginOnline(const QString& remoteId, bool on) { _applyHostPluginBits(remoteId, on, on); }

void QflNetworkViewModel::_applyHostPluginBits(const QString& remoteId, bool enabled, bool working) {
  const std::shared_ptr<VNHost> host = _services.hostOf(remoteId);
  if (host) host->updatePexaPluginEnabled(std::nullopt, std::nullopt, enabled, working);
  const std::shared_ptr<VNHost> local = _services.localHostOf(remoteId);
  if (local && local != host) local->updatePexaPluginEnabled(std::nullopt, std::nullopt, enabled, working);
}

QCoro::Task<> QflNetworkViewModel::syncFromRemote(QString remoteId, bool isSelfClient) {
  if (remoteId.isEmpty()) co_return;
  QPointer<QflNetworkViewModel> self(this);
  try {
    const QflNetworkRpcResult result = co_await _services.query(isSelfClient, remoteId);
    if (!self) co_return;
    if (!result.success) {
      VnLogger::info(u"[qfl_network_view_model] [syncFromRemote] failed, remoteId: "_s + remoteId + u", message: "_s +
                     result.errorMessage);
      co_return;
    }
    updateState(remoteId, result.enabled, result.enabled ? result.networkIp : QString(),
                result.enabled && result.infoUnreliable);
  } catch (const std::exception& error) {
    VnLogger::error(u"[qfl_network_view_model] [syncFromRemote] exception: "_s + QString::fromUtf8(error.what()), error);
  }
}

void QflNetworkViewModel::setHasEverEnabledOnAccount(bool value, bool persist) {
  if (value == _hasEverEnabledQflNetwork) return;
  VnLogger::info(u"[qfl_network_view_model] [setHasEverEnabledOnAccount] value: "_s + qflBoolText(value) +
                 u", persist: "_s + qflBoolText(persist));
  _hasEverEnabledQflNetwork = value;
  _hasEverEnabledNotifier->setValue(value);
  Q_EMIT changed();
  if (persist && value) _persistHasEverEnabledOnAccount();
}

QCoro::Task<> QflNetworkViewModel::_persistHasEverEnabledOnAccount() {
  try {
    const bool ok = co_await _services.persistHasEverEnabled();
    VnLogger::info(u"[qfl_network_view_model] [_persistHasEverEnabledOnAccount] ok: "_s + qflBoolText(ok));
  } catch (const std::exception& error) {
    VnLogger::error(u"[qfl_network_view_model] [_persistHasEverEnabledOnAccount] "_s + QString::fromUtf8(error.what()),
                    error);
  }
}

void QflNetworkViewModel::syncHasEverEnabledFromUserConfig(const std::optional<CommonModuleConfig>& config) {
  setHasEverEnabledOnAccount(config ? config->hasEverEnabledQflNetwork.value_or(false) : false, false);
}

void QflNetworkViewModel::resetAccountState() { setHasEverEnabledOnAccount(false, false); }

void QflNetworkViewModel::callbackVNUserConfigChange(ModuleName module) {
  if (module == ModuleName::common) syncHasEverEnabledFromUserConfig(_services.commonConfig());
}
