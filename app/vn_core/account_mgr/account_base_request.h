#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "auth_token.h"
#include "vn_base_request.h"

// The base of the account requests: their shared header builder, and no token flags unless a
// request states them (the token requests must not carry or refresh a token of their own).
class AccountBaseRequest : public VNBaseRequest {
 public:
  bool accessTokenSupport() const override { return false; }
  QCborMap extraMap() const override { return {}; }

  // "X-AppID" (the installation's application id at the account API); "ZUR-ClientID" and
  // "ex-clientid" for a client id; "Authorization" with `auth`; "X-Authorize-App" when given.
  static QCborMap _createHeaders(const QString& clientId, const std::optional<AuthToken>& auth = {},
                                 const QString& authorizeApp = {});
  // The installation setting [account] app_id.
  static QString appId();
};
