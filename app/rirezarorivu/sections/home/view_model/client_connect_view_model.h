#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "rpc_connect_status.h"
#include "time_source.h"
#include "vn_msg_header_view.h"
#include "vn_web_socket_mgr.h"

class ClientConnectListeners;
class QWidget;

// Whether the main window can reach the local service and whether the push channel is up, for
// the status hint; it also answers the service's retry countdown, the question whether this UI
// shell may start and the order to exit it, and arranges the add-host failure dialog. Created
// once by the provider registry; UI thread only.
class ClientConnectViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit ClientConnectViewModel(QObject* parent = nullptr);
  ~ClientConnectViewModel() override;
  Q_DISABLE_COPY_MOVE(ClientConnectViewModel)

  WebSocketConnectionState wsState;
  RpcConnectStatus rpcStatus = RpcConnectStatus::connecting;
  int retryCountdown = 0;
  bool showRetryCountdown = false;
  bool _disposed = false;
  std::optional<int> lastLoginStatus() const { return _lastLoginStatus; }

  void callbackVNRPCStateNotify(int status, const QVariantList& items);
  QCoro::Task<> clientConnectStatusChange();
  void callbackVNRPCMsgNotify(int id, const QVariantList& items, const vn::core_link::VNMsgHeaderView& header);
  void retryCountDown(const QVariant& item);
  void handleReconnect();
  void onConnectionStateChanged(WebSocketConnectionState state);
  void addHostFailed(int errorCode);
  void showAddHostErrorDialog(QWidget* context);
  void canStartShell(const QString& item1, const QString& item2);
  QCoro::Task<> _handleExitShell();
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  void _notify();
  void _handleKillOtherShell();
  void _handleRunLater();
  void _handleShellCanNotStartConfirm();

  std::optional<int> _lastLoginStatus;
  std::optional<int> _lastErrorCode;
  std::shared_ptr<ClientConnectListeners> _listeners;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  // Runs a pending desktop shortcut a little after the service signed in; cancelled with us.
  std::unique_ptr<vn::toolkit::Timer> _shortcutTimer;
};
