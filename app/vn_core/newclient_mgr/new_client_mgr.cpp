#include "new_client_mgr.h"

#include <exception>

#include "vn_logger.h"
#include "vn_web_socket_mgr.h"
#include "web_socket_connect_helper.h"

using namespace Qt::Literals::StringLiterals;

NewClientMgr& NewClientMgr::share() {
  static NewClientMgr instance;
  return instance;
}

void NewClientMgr::attachNewClientInfo(std::function<void(qint64)> onLogout) {
  _onLogout = std::move(onLogout);
  NewClientMessageImpl::Callbacks callbacks;
  callbacks.logout = [](qint64 code) { NewClientMgr::share()._handleLogout(code); };
  callbacks.logoutSingle = [](const QString& clientId, const QString&, bool) {
    // Only compared with this installation's client; nothing follows from it.
    [](QString pushed) -> QCoro::Task<> {
      try {
        auto reading = WebSocketConnectHelper::share().getClientInfo();
        const std::optional<ClientInfo> info = co_await std::move(reading);
        const bool self = info && info->clientId == pushed;
        VnLogger::debug(u"[new_client_mgr] [clientLogoutSingle] this client: "_s + (self ? u"yes"_s : u"no"_s));
      } catch (const std::exception& error) {
        VnLogger::debug(u"[new_client_mgr] [clientLogoutSingle] no client information: "_s +
                        QString::fromUtf8(error.what()));
      }
    }(clientId);
  };
  VNWebSocketMgr::share().setNewClientListener(std::make_shared<NewClientMessageImpl>(std::move(callbacks)));
}

void NewClientMgr::detachNewClientInfo() { VNWebSocketMgr::share().setNewClientListener(nullptr); }

void NewClientMgr::_handleLogout(qint64 code) {
  if (_onLogout) _onLogout(code);
}
