#include "client_connect_status_source.h"

#include "bool_value_notifier.h"
#include "client_connect_view_model.h"
#include "control_utils.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

ClientConnectStatusSource::ClientConnectStatusSource(ClientConnectViewModel& model, QObject* parent)
    : RemoteAssistStatusSource(parent), _model(&model) {
  connect(&model, &ClientConnectViewModel::changed, this, &RemoteAssistStatusSource::changed);
  connect(&ControlUtils::isBeingControlledNotifier(), &BoolValueNotifier::changed, this,
          &RemoteAssistStatusSource::changed);
}

ClientConnectStatusSource::~ClientConnectStatusSource() = default;

RpcConnectStatus ClientConnectStatusSource::rpcStatus() const {
  return _model ? _model->rpcStatus : RpcConnectStatus::connecting;
}

bool ClientConnectStatusSource::isPushConnected() const {
  return _model && _model->wsState == WebSocketConnectionState::connected;
}

bool ClientConnectStatusSource::isBeingControlled() const { return ControlUtils::isBeingControlledNotifier().value(); }

void ClientConnectStatusSource::installFor(ClientConnectViewModel& model) {
  static QPointer<ClientConnectStatusSource> installed;
  if (installed) return;
  installed = new ClientConnectStatusSource(model, &model);
  RemoteAssistStatusSource::install(installed);
}
