#include "token_refresh_request.h"

#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

TokenRefreshRequest::TokenRefreshRequest(AuthToken token, QString clientId)
    : _token(std::move(token)), _clientId(std::move(clientId)) {}

QString TokenRefreshRequest::getAuthority() const {
  return VNHttpConfig::withInstallationPort(_token.domain());
}

QString TokenRefreshRequest::getPath() const { return u"/authorize/refreshing"_s; }

QCborMap TokenRefreshRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

std::optional<QCborMap> TokenRefreshRequest::getParams() const {
  return QCborMap{{u"access_token"_s, _token.accessToken()},
                  {u"refresh_token"_s, _token.refreshToken()}};
}

QCborMap TokenRefreshRequest::extraMap() const { return {{u"supportRetry"_s, true}}; }
