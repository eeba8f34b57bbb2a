#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "common_module_config.h"
#include "qfl_network_state.h"
#include "vn_user_config_mgr.h"

class BoolValueNotifier;
class VNHost;

// The calls the networking model makes outside itself; the defaults are the real owners.
struct QflNetworkViewModelServices {
  std::function<QCoro::Task<QflNetworkRpcResult>(bool isSelfClient, QString remoteId)> query;
  std::function<QCoro::Task<QflNetworkRpcResult>(bool enable, bool isSelfClient, QString remoteId)> set;
  std::function<QCoro::Task<bool>()> persistHasEverEnabled;
  std::function<std::optional<CommonModuleConfig>()> commonConfig;
  // The host manager's record of a remote id, and its local host record when the id is this PC's.
  std::function<std::shared_ptr<VNHost>(const QString& remoteId)> hostOf;
  std::function<std::shared_ptr<VNHost>(const QString& remoteId)> localHostOf;
};

// Per host: whether networking is on, the virtual IP and whether that may be wrong; and the
// account's flag that networking was ever switched on.
class QflNetworkViewModel final : public QObject, public IVNUserConfigListener {
  Q_OBJECT

 public:
  static QflNetworkViewModel& share();
  explicit QflNetworkViewModel(QflNetworkViewModelServices services = {}, QObject* parent = nullptr);
  ~QflNetworkViewModel() override;

  QflNetworkState stateOf(const QString& remoteId) const { return _states.value(remoteId); }
  bool isEnabled(const QString& remoteId) const { return stateOf(remoteId).enabled; }
  QString networkIp(const QString& remoteId) const { return stateOf(remoteId).networkIp; }
  bool isInfoUnreliable(const QString& remoteId) const { return stateOf(remoteId).infoUnreliable; }
  bool isRequesting(const QString& remoteId) const { return _requesting.contains(remoteId); }
  QflNetworkDeviceNotifier* listenableOf(const QString& remoteId);
  BoolValueNotifier* enabledListenableOf(const QString& remoteId);
  BoolValueNotifier* hasEverEnabledNotifier() const { return _hasEverEnabledNotifier; }
  bool hasEverEnabledQflNetwork() const { return _hasEverEnabledQflNetwork; }

  void updateState(const QString& remoteId, bool enabled, const QString& networkIp, bool infoUnreliable = false);
  QCoro::Task<QflNetworkRpcResult> setEnabled(QString remoteId, bool enabled, bool isSelfClient);
  QCoro::Task<> syncFromRemote(QString remoteId, bool isSelfClient);
  void setHasEverEnabledOnAccount(bool value, bool persist = true);
  void syncHasEverEnabledFromUserConfig(const std::optional<CommonModuleConfig>& config);
  void resetAccountState();

  // IVNUserConfigListener
  void callbackVNUserConfigChange(ModuleName module) override;

 Q_SIGNALS:
  void changed();

 private:
  void _fire(const QString& remoteId);
  void _setEnabledNotifier(const QString& remoteId, bool enabled);
  void _syncHostPluginOnline(const QString& remoteId, bool on);
  void _applyHostPluginBits(const QString& remoteId, bool enabled, bool working);
  QCoro::Task<> _persistHasEverEnabledOnAccount();

  QflNetworkViewModelServices _services;
  QHash<QString, QflNetworkState> _states;
  QSet<QString> _requesting;
  QHash<QString, BoolValueNotifier*> _enabledNotifiers;
  QHash<QString, QflNetworkDeviceNotifier*> _deviceNotifiers;
  bool _hasEverEnabledQflNetwork = false;
  BoolValueNotifier* _hasEverEnabledNotifier = nullptr;

  Q_DISABLE_COPY_MOVE(QflNetworkViewModel)
};
