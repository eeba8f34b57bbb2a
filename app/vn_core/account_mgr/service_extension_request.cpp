#include "service_extension_request.h"

using namespace Qt::Literals::StringLiterals;

ServiceExtensionRequest::ServiceExtensionRequest(std::optional<AuthToken> token, QString clientId,
                                                 bool addAccount)
    : _token(std::move(token)), _clientId(std::move(clientId)), _addAccount(addAccount) {}

QString ServiceExtensionRequest::getPath() const { return u"/console/me-extend"_s; }

QCborMap ServiceExtensionRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

QCborMap ServiceExtensionRequest::extraMap() const {
  if (_addAccount) {
    return {{u"supportRetry"_s, true}};
  }
  return {{u"accessTokenSupport"_s, true}, {u"supportRetry"_s, true}};
}
