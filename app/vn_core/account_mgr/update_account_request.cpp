#include "update_account_request.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

UpdateAccountRequest::UpdateAccountRequest(AuthToken token, QString clientId, QString userId,
                                           QString nick)
    : _token(std::move(token)),
      _clientId(std::move(clientId)),
      _userId(std::move(userId)),
      _nick(std::move(nick)) {
  if (!isValidUserId(_userId)) {
    throw std::invalid_argument("the user id is not one path segment");
  }
}

bool UpdateAccountRequest::isValidUserId(const QString& userId) {
  return !userId.isEmpty() && userId.size() <= kMaxUserIdLength && userId != u"."_s &&
         userId != u".."_s && !userId.contains(u'/') && !userId.contains(u'\\');
}

QString UpdateAccountRequest::getPath() const {
  return u"/users/"_s + _userId;
}

QCborMap UpdateAccountRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

std::optional<QCborMap> UpdateAccountRequest::getParams() const {
  return QCborMap{{u"nick"_s, _nick}};
}

QCborMap UpdateAccountRequest::extraMap() const { return {{u"accessTokenSupport"_s, true}}; }
