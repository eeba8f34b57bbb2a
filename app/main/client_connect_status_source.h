#pragma once

#include <QtCore/QPointer>

#include "remote_assist_status_source.h"

class ClientConnectViewModel;

// The rail's status dot reads the service link and the push channel through the home page's
// client-connection view model, which owns both states, and whether an incoming connection
// controls this device through ControlUtils' list of connected controllers.
class ClientConnectStatusSource final : public RemoteAssistStatusSource {
  Q_OBJECT

 public:
  explicit ClientConnectStatusSource(ClientConnectViewModel& model, QObject* parent = nullptr);
  ~ClientConnectStatusSource() override;
  Q_DISABLE_COPY_MOVE(ClientConnectStatusSource)

  // RemoteAssistStatusSource
  RpcConnectStatus rpcStatus() const override;
  bool isPushConnected() const override;
  bool isBeingControlled() const override;

  // Installs a source over `model` for the rail's dots, once per process.
  static void installFor(ClientConnectViewModel& model);

 private:
  QPointer<ClientConnectViewModel> _model;
};
