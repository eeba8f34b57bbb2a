#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "login_error.h"
#include "login_state.h"

class VNAccount;

// What the sign-in flows use of the main window's account manager. The manager installs its
// adapter at start-up; until then `current()` is a signed-out manager that refuses every
// sign-in, so the flows run (and log) without an account subsystem. UI thread only.
class ILoginAccountMgr {
 public:
  // The manager's sign-in flow status while a flow runs.
  enum class Flow { login, autoLogin, switching };

  // One sign-in: the completion runs after a successful sign-in has been saved.
  struct LoginRequest {
    std::shared_ptr<VNAccount> account;
    std::function<QCoro::Task<>()> completion;
    QString saveReason = QStringLiteral("login_success");
    Flow flow = Flow::login;
    std::optional<QString> type;
    std::optional<QVariantMap> authorize;
    std::optional<QString> terminalName;
  };

  virtual ~ILoginAccountMgr() = default;

  virtual LoginState state() const { return LoginState::logout; }
  bool isLoginSuccess() const { return state() == LoginState::success; }
  // The current account, signed in or not; null when there has been none.
  virtual std::shared_ptr<VNAccount> currentAccount() const { return nullptr; }
  // The error of the last failed sign-in.
  virtual std::optional<LoginError> error() const { return std::nullopt; }
  virtual void setFlow(Flow) {}

  virtual QCoro::Task<bool> login(LoginRequest request);
  virtual QCoro::Task<> logout(bool clearAuth, bool clearPasswordData);
  virtual QCoro::Task<bool> addAccount(std::shared_ptr<VNAccount> account, std::optional<QString> type,
                                       std::optional<QVariantMap> authorize);
  // This PC's client id, fetched from the service when the manager has none yet; "" on failure.
  virtual QCoro::Task<QString> loadClientIdIfNotExistPCClient();
  // The account-name to local remote-id map.
  virtual void setLocalRemoteIdMap(QMap<QString, QString>) {}
  virtual QCoro::Task<bool> updateNickName(QString nick);

  static ILoginAccountMgr& current();
  // Not owned; nullptr puts the signed-out manager back.
  static void install(ILoginAccountMgr* manager);
};
