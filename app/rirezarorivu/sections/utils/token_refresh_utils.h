#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the main window's account layer gives the token helpers. The account manager installs
// its implementation at start-up.
class ITokenAccountSource {
 public:
  virtual ~ITokenAccountSource() = default;
  // The current account's access token while signing in or signed in; empty otherwise.
  virtual QString getToken() = 0;
  // A new access token; empty on failure.
  virtual QCoro::Task<QString> refreshToken() = 0;
  // The current account's name; empty without an account. The token names its account.
  virtual QString accountName();
};

// The helpdesk manager of the account centre (VNDozeMgr): the outside helpdesk's token of an
// account, cached or fetched anew; none when it cannot be had. Installed by its owner.
class IDozeFeedbackAuthSource {
 public:
  virtual ~IDozeFeedbackAuthSource() = default;
  virtual QCoro::Task<std::optional<QString>> getFeedbackAuth(QString accountName) = 0;
};

// The asynchronous token helpers: the access token of this engine's account and its shared
// refresh. A sub-window asks the main window ("getMainInfo", "sendRefreshToken").
class TokenRefreshUtils final {
 public:
  TokenRefreshUtils() = delete;

  // Not owned; it must outlive its installation. nullptr removes it.
  static void setAccountSource(ITokenAccountSource* source);

  // Empty when there is none.
  static QCoro::Task<QString> getAccessToken();
  // A new token. Callers that arrive while a refresh runs wait for it. An empty result (or a
  // failed refresh) throws with `handlerError`, else gives the current access token.
  static QCoro::Task<QString> getAndRefreshToken(bool handlerError = false);

  // Not owned; nullptr removes it.
  static void setDozeFeedbackSource(IDozeFeedbackAuthSource* source);
  // The helpdesk token of the signed-in account for the feedback pages; none while signed out
  // (the helpdesk is not asked) and when the helpdesk manager fails.
  static QCoro::Task<std::optional<QString>> getDozeFeedbackAuth();
};
