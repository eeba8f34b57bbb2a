#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "control_unrouted_listeners.h"
#include "extension_http_request_on_port_forward_vm.h"
#include "port_forward_rule.h"
#include "vn_plugin_mgr.h"

class PluginUploadLog;
struct RemotePortForwardServices;

// What the port-forward view model asks of its page.
class IRemotePortForwardVMDelegate {
 public:
  virtual ~IRemotePortForwardVMDelegate() = default;
  virtual void onPluginDisConnected() = 0;
};

// The port-forward session of one host in its session window: follows the feature's state,
// keeps the session's start log, and opens the tool server's channels (W5's request extension).
class RemotePortForwardVM final : public QObject,
                                  public IPluginMgrStateListener,
                                  public ControlPortForwardListener,
                                  public PortForwardRequestVM,
                                  public std::enable_shared_from_this<RemotePortForwardVM> {
  Q_OBJECT

 public:
  // Registers itself (weakly) for the feature's state, becomes the connection's listener when
  // the feature stands, starts loading the close confirmation and starts the session's log.
  static std::shared_ptr<RemotePortForwardVM> create(const QString& remoteId);
  ~RemotePortForwardVM() override;

  QString remoteId() const override { return _remoteId; }
  const QString& uploadLogKey() const { return _uploadLogKey; }
  bool exitConfirm() const { return _exitConfirm; }
  const QList<PortForwardRule>& rules() const { return _rules; }
  const std::shared_ptr<PluginUploadLog>& uploadLog() const { return _uploadLog; }

  // The page, held weakly through `lifetime`; nullptr clears it.
  void setDelegate(IRemotePortForwardVMDelegate* delegate, QObject* lifetime = nullptr);
  // Asks the main window whether closing asks first; stores and returns the answer.
  QCoro::Task<bool> loadSettingOfExitConfirm();
  // Drops the session's log and leaves the feature's state listeners.
  void dispose();

  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;
  // PortForwardRequestVM
  PortForwardChannelControl* portForwardControl() override;
  void setRules(QList<PortForwardRule> rules) override;

 Q_SIGNALS:
  void changed();

 private:
  explicit RemotePortForwardVM(QString remoteId);
  void start();

  std::shared_ptr<RemotePortForwardServices> _services;
  std::shared_ptr<PluginUploadLog> _uploadLog;
  QString _remoteId;
  QString _uploadLogKey;
  bool _exitConfirm = false;
  QList<PortForwardRule> _rules;
  IRemotePortForwardVMDelegate* _delegate = nullptr;
  QPointer<QObject> _delegateLifetime;
  bool _hasDelegateLifetime = false;
  // Held while a request uses it.
  std::shared_ptr<PortForwardChannelControl> _control;
  bool _disposed = false;
};
