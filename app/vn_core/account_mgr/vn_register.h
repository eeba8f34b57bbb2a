#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "auth_token.h"
#include "login_error.h"
#include "third_party_authorize_bind_params.h"

// Told about a registration in progress.
class IRegisterInfoListener {
 public:
  virtual ~IRegisterInfoListener() = default;
};

// One automatic registration from an external provider's code: the account the back end creates,
// then the token of its first sign-in. The account manager owns it while it runs.
class VNRegister final {
 public:
  // {"clientId": this PC's client id}; a missing id reads as "".
  explicit VNRegister(const QVariantMap& map);

  const QString& clientId() const { return _clientId; }
  // The first error of the registration's steps.
  const std::optional<LoginError>& error() const { return _error; }
  // The data object of the successful registration answer.
  const std::optional<QCborMap>& answer() const { return _answer; }
  // The token pair of the new account's first sign-in.
  const std::optional<AuthToken>& token() const { return _token; }

  // Held weakly, each once.
  void addWeakListener(const std::shared_ptr<IRegisterInfoListener>& listener);
  void removeWeakListener(const std::shared_ptr<IRegisterInfoListener>& listener);
  qsizetype listenerCount() const { return _listeners.size(); }

  // ExtensionReister: the registration steps, in the order the account manager runs them.
  // The answer's "interior"; {"skey": ""} without an answer or such an object.
  QCborMap interior() const;
  // The answer's "account" (the name the back end gave the new account); "" when absent.
  QString autoRegisterAccount() const;
  // Sends the registration; true for every answer that arrives (kept only when it is a 200).
  QCoro::Task<bool> _autoRegisterBy3rdAuthCode(ThirdPartyAuthorizeBindParams params);
  // Signs the registered account in with the "interior" code; true when an answer arrived.
  // Throws what is not an HTTP error.
  QCoro::Task<bool> _stdRegisterLogin(QString clientId, QString code, QString accountName,
                                      QString terminalName, qint64 time);
  // Both steps as the account manager runs them: register, then sign in with the code made of
  // the current whole seconds and the answer's "skey". False on any failure (nothing thrown).
  QCoro::Task<bool> registerAndSignIn(ThirdPartyAuthorizeBindParams params, QString terminalName);
  // The lower-case hexadecimal MD5 of the decimal seconds followed by `skey`.
  static QString signInCode(qint64 seconds, const QString& skey);

 private:
  void keepFirstError(const std::exception& error);

  QString _clientId;
  std::optional<LoginError> _error;
  QList<std::weak_ptr<IRegisterInfoListener>> _listeners;
  std::optional<QCborMap> _answer;
  std::optional<AuthToken> _token;
};
