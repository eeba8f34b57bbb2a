#include "client_connect_status_source.h"

#include "client_connect_view_model.h"
#include "pending.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

ClientConnectStatusSource::ClientConnectStatusSource(ClientConnectViewModel& model, QObject* parent)
    : RemoteAssistStatusSource(parent), _model(&model) {
  connect(&model, &ClientConnectViewModel::changed, this, &RemoteAssistStatusSource::changed);
}

ClientConnectStatusSource::~ClientConnectStatusSource() = default;

RpcConnectStatus ClientConnectStatusSource::rpcStatus() const {
  return _model ? _model->rpcStatus : RpcConnectStatus::connecting;
}

bool ClientConnectStatusSource::isPushConnected() const {
  return _model && _model->wsState == WebSocketConnectionState::connected;
}

bool ClientConnectStatusSource::isBeingControlled() const {
  vn::Pending::reached(u"RemoteAssistStatusSource.isBeingControlled"_s);
  return false;
}

void ClientConnectStatusSource::installFor(ClientConnectViewModel& model) {
  static QPointer<ClientConnectStatusSource> installed;
  if (installed) return;
  installed = new ClientConnectStatusSource(model, &model);
  RemoteAssistStatusSource::install(installed);
}
