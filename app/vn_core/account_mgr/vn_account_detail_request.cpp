#include "vn_account_detail_request.h"

using namespace Qt::Literals::StringLiterals;

VNAccountDetailRequest::VNAccountDetailRequest(AuthToken token, QString clientId)
    : _token(std::move(token)), _clientId(std::move(clientId)) {}

QString VNAccountDetailRequest::getPath() const { return u"/passport/me"_s; }

QCborMap VNAccountDetailRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

std::optional<QCborMap> VNAccountDetailRequest::getParams() const {
  return QCborMap{{u"clientid"_s, u"52374"_s},
                  {u"customizeid"_s, QString()},
                  {u"lang"_s, u"zh_CN"_s},
                  {u"_format"_s, u"json"_s}};
}

QCborMap VNAccountDetailRequest::extraMap() const { return {{u"accessTokenSupport"_s, true}}; }
