#include "std_auto_register_request.h"

using namespace Qt::Literals::StringLiterals;

StdAutoRegisterRequest::StdAutoRegisterRequest(QString clientId,
                                               ThirdPartyAuthorizeBindParams params)
    : _clientId(std::move(clientId)), _params(std::move(params)) {}

QString StdAutoRegisterRequest::getPath() const { return u"/users/register"_s; }

QCborMap StdAutoRegisterRequest::getHeaders() const {
  return _createHeaders(_clientId, std::nullopt, appName());
}

std::optional<QCborMap> StdAutoRegisterRequest::getParams() const { return _params.toJson(); }

QString StdAutoRegisterRequest::appName() { return u"vornicpc"_s; }
