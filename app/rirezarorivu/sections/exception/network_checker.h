#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "network_status_dispatch.h"
#include "vn_web_socket_mgr.h"

class NetworkCheckerListeners;

// Whether the back end is reachable, as the main window's frames and the domain failover follow
// it. It listens to the push channel and to the link with the local service; only when the link
// is known to be down and the push channel is not connected does it probe the client API host
// over TCP, and only a failed probe makes it `offline`. Until the first report it stays
// `checking`. UI thread only.
class NetworkChecker final : public QObject {
  Q_OBJECT

 public:
  enum class Status { checking, online, offline };
  Q_ENUM(Status)

  // Starts at once: the connectivity dispatch to the sub-windows runs and both sources are
  // listened to.
  explicit NetworkChecker(QObject* parent = nullptr);
  ~NetworkChecker() override;

  Status status() const { return _status; }
  // Publishes `status` (the probe's verdict; tests and the start-up's own checks set it too).
  void setStatus(Status status) { _updateStatus(status); }

  // The push channel's connection-state listener.
  void onConnectionStateChanged(WebSocketConnectionState state);
  // The service link's status listener: 1 is connected; the message is only logged.
  void callbackVNRPCStateNotify(int state, const QVariantList& message);

  // Where the probe asks for the client API address (the main window's "getClientApi" answer);
  // tests replace it. An empty answer probes the back end's default host.
  using ClientApiSource = std::function<QCoro::Task<QString>()>;
  static void setClientApiSource(ClientApiSource source);
  // The installation's probe port ("network_checker"/"probe_port", 443 when unset or unreadable).
  static quint16 probePort();

  const NetworkStatusDispatch& statusDispatch() const { return _statusDispatch; }
  // Whether a probe is running (tests wait for it to end).
  bool isProbing() const { return _probing > 0; }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> _checkRPCAndSocketState();
  QCoro::Task<bool> _canReachInternet();
  void _updateStatus(Status status);
  bool socketValid() const { return _socketState == WebSocketConnectionState::connected; }

  Status _status = Status::checking;
  std::optional<bool> _isRpcOnline;
  std::optional<WebSocketConnectionState> _socketState;
  NetworkStatusDispatch _statusDispatch;
  std::shared_ptr<NetworkCheckerListeners> _listeners;
  // Counts reports, so that a probe that ends after a newer report does not overrule it.
  quint64 _reportGeneration = 0;
  int _probing = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

QString toString(NetworkChecker::Status status);
QString toString(WebSocketConnectionState state);
