#include "update_account_request.h"

#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

UpdateAccountRequest::UpdateAccountRequest(AuthToken token, QString clientId, QString userId,
                                           QString nick)
    : _token(std::move(token)),
      _clientId(std::move(clientId)),
      _userId(std::move(userId)),
      _nick(std::move(nick)) {}

QString UpdateAccountRequest::getPath() const {
  return u"/users/"_s + QString::fromLatin1(QUrl::toPercentEncoding(_userId));
}

QCborMap UpdateAccountRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

std::optional<QCborMap> UpdateAccountRequest::getParams() const {
  return QCborMap{{u"nick"_s, _nick}};
}

QCborMap UpdateAccountRequest::extraMap() const { return {{u"accessTokenSupport"_s, true}}; }
