#pragma once

#include <QtCore/QtGlobal>

#include <functional>

#include "ws_receivers.h"

// The push channel's receiver of the account's client messages, holding the four callbacks.
class NewClientMessageImpl final : public INewClientMessageListener {
 public:
  struct Callbacks {
    std::function<void(const connection::NewClient&)> newClient;
    std::function<void(qint64 code)> logout;
    std::function<void(const QString& clientId, const QString& name, bool isFromPc)> logoutSingle;
    std::function<void(const connection::DiffLogin&)> diffLogin;
  };
  explicit NewClientMessageImpl(Callbacks callbacks) : _callbacks(std::move(callbacks)) {}

  void newClientNotification(const connection::NewClient& message) override {
    if (_callbacks.newClient) _callbacks.newClient(message);
  }
  void clientLogoutNotification(qint64 code) override {
    if (_callbacks.logout) _callbacks.logout(code);
  }
  void clientLogoutSingle(const QString& clientId, const QString& name, bool isFromPc) override {
    if (_callbacks.logoutSingle) _callbacks.logoutSingle(clientId, name, isFromPc);
  }
  void diffLoginNotification(const connection::DiffLogin& message) override {
    if (_callbacks.diffLogin) _callbacks.diffLogin(message);
  }

 private:
  Callbacks _callbacks;
};

// Attaches the receiver of the account's client messages (sign-ins elsewhere, sign-outs) for the
// home view model. Of them only "message/LogoutClient" has an effect: its reason code reaches
// the kept logout handler. Engine-wide; UI thread only.
class NewClientMgr final {
 public:
  static NewClientMgr& share();

  void attachNewClientInfo(std::function<void(qint64 code)> onLogout);
  // Removes the receiver; the kept handler stays.
  void detachNewClientInfo();
  void _handleLogout(qint64 code);

 private:
  NewClientMgr() = default;

  std::function<void(qint64)> _onLogout;
};
