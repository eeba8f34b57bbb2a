#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "common_module_config.h"
#include "plugin_execute_result.h"
#include "vn_user_config_mgr.h"

class BoolValueNotifier;
class QWidget;
class VNHost;

// The calls the port-mapping model makes outside itself; the defaults are the real owners.
struct FncViewModelServices {
  std::function<QCoro::Task<PluginExecuteResult>(QString method, QString param, std::optional<QString> remoteId)>
      executeWithAuth;
  std::function<QCoro::Task<bool>()> persistHasEverEnabled;
  std::function<QCoro::Task<bool>()> persistHasEverTrulyCreated;
  std::function<std::optional<CommonModuleConfig>()> commonConfig;
  // The port-mapping settings dialog for (host name, remote id to work on); its value, none when
  // it was closed without one.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* context, QString hostName, QString remoteId)> openMappingDialog;
};

// What the app knows of the port-mapping product: whether it answers on each host, and the
// account's two has-ever flags kept in the server-side user configuration.
class FncViewModel final : public QObject, public IVNUserConfigListener {
  Q_OBJECT

 public:
  static FncViewModel& share();
  // A model of its own (tests); `share` registers itself with the user configuration.
  explicit FncViewModel(FncViewModelServices services = {}, QObject* parent = nullptr);
  ~FncViewModel() override;

  void setEnabled(const QString& remoteId, bool enabled);
  bool isEnabled(const QString& remoteId) const;
  BoolValueNotifier* enabledListenableOf(const QString& remoteId);
  BoolValueNotifier* hasEverEnabledNotifier() const { return _hasEverEnabledNotifier; }
  bool hasEverEnabled() const { return _hasEverEnabled; }
  bool hasEverTrulyCreated() const { return _hasEverTrulyCreated; }

  void setHasEverEnabledOnAccount(bool value, bool persist = true);
  void setHasEverTrulyCreatedOnAccount(bool value, bool persist = true);
  void syncHasEverEnabledFromUserConfig(const std::optional<CommonModuleConfig>& config);
  void resetAccountState();
  QCoro::Task<> syncFromRemote(QString remoteId, bool isSelfClient);
  QCoro::Task<> onEntryTap(QWidget* context, std::shared_ptr<VNHost> host);

  // IVNUserConfigListener
  void callbackVNUserConfigChange(ModuleName module) override;

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> _persistHasEverEnabledOnAccount();
  QCoro::Task<> _persistHasEverTrulyCreatedOnAccount();

  FncViewModelServices _services;
  QHash<QString, BoolValueNotifier*> _enabled;
  bool _hasEverEnabled = false;
  BoolValueNotifier* _hasEverEnabledNotifier = nullptr;
  bool _hasEverTrulyCreated = false;

  Q_DISABLE_COPY_MOVE(FncViewModel)
};
