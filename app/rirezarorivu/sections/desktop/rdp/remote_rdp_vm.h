#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "control_rdp_listener.h"
#include "vn_plugin_mgr.h"

// The view model of one RDP session window. Once the core's tunnel is up it asks for a native RDP
// client (ConnectRdp): the session window hides off the taskbar and the native client connects to
// the tunnel's local port in a window of its own. The session window comes back when the tunnel
// ends (DisConnectRdp) or the client fails; when the user closes the RDP window the session ends.
class RemoteRDPVM final : public QObject,
                          public ControlRdpListener,
                          public IPluginMgrStateListener,
                          public std::enable_shared_from_this<RemoteRDPVM> {
  Q_OBJECT

 public:
  // Registers itself with the feature and its connector; call once, right after construction.
  static std::shared_ptr<RemoteRDPVM> create(QString remoteId);
  ~RemoteRDPVM() override;

  const QString& remoteId() const { return _remoteId; }
  // Unset until the first connection request; 0 after a disconnect or a failure.
  std::optional<int> rdpPort() const { return _rdpPort; }
  bool isRdpConnected() const { return _isRdpConnected; }

  // ControlRdpListener
  void ConnectRdp(const QString& connectInfo) override;
  void DisConnectRdp() override;
  void InjectSas() override {}
  void EnableFullScreen() override {}
  void OnConnectChannel(const QString& addr, bool result) override;
  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState, const std::optional<PluginError>&) override {}

  // The native side's "onRdpEvent"; the error text the page shows, none when it keeps its text.
  std::optional<QString> onRdpEvent(const QString& event, const QVariant& info);
  // The "showRDPWindow" message of the main window.
  void showRDPWindow();

  QCoro::Task<> _connectRdp(QString address, int port, int width, int height);
  QCoro::Task<> _disConnectRdp();
  QCoro::Task<> handleDisconnect();
  void controlClose();

  static constexpr int kDefaultPort = 3389;

 Q_SIGNALS:
  void changed();

 private:
  explicit RemoteRDPVM(QString remoteId);
  void _attach();

  QString _remoteId;
  std::optional<int> _rdpPort;
  bool _isRdpConnected = false;

  Q_DISABLE_COPY_MOVE(RemoteRDPVM)
};
