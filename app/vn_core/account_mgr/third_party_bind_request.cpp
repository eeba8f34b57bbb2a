#include "third_party_bind_request.h"

using namespace Qt::Literals::StringLiterals;

ThirdPartyBindRequest::ThirdPartyBindRequest(QString clientId,
                                             ThirdPartyAuthorizeBindParams params,
                                             QString appName)
    : _clientId(std::move(clientId)), _params(std::move(params)), _appName(std::move(appName)) {}

QString ThirdPartyBindRequest::getPath() const { return u"/users/third-party/authorize/bind"_s; }

QCborMap ThirdPartyBindRequest::getHeaders() const {
  return _createHeaders(_clientId, std::nullopt, _appName);
}

std::optional<QCborMap> ThirdPartyBindRequest::getParams() const { return _params.toJson(); }

QCborMap ThirdPartyBindRequest::extraMap() const { return {{u"accessTokenSupport"_s, true}}; }
