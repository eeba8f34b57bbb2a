#include "personal_credit_request.h"

#include <QtCore/QCborMap>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace personal_credit {

bool isValidAccountId(const QString& accountId) {
  if (accountId.isEmpty() || accountId.size() > 128) return false;
  for (const QChar c : accountId) {
    if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
  }
  return true;
}

bool isValidCreditAuthId(const QString& creditAuthId) {
  if (creditAuthId.isEmpty() || creditAuthId.size() > 128) return false;
  for (const QChar c : creditAuthId) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' ||
                    u == u'_' || u == u'~' || u == u'-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace personal_credit

namespace {

using Member = QString PersonalCreditRequest::*;

struct RequestMember {
  QString name;
  Member member;
};

const std::array<RequestMember, 10>& requestMembers() {
  static const std::array<RequestMember, 10> members{{
      {u"userId"_s, &PersonalCreditRequest::userId},
      {u"creditAuthId"_s, &PersonalCreditRequest::creditAuthId},
      {u"clientId"_s, &PersonalCreditRequest::clientId},
      {u"remoteId"_s, &PersonalCreditRequest::remoteId},
      {u"remoteName"_s, &PersonalCreditRequest::remoteName},
      {u"terminalName"_s, &PersonalCreditRequest::terminalName},
      {u"platform"_s, &PersonalCreditRequest::platform},
      {u"mark"_s, &PersonalCreditRequest::mark},
      {u"ipLocation"_s, &PersonalCreditRequest::ipLocation},
      {u"plugin"_s, &PersonalCreditRequest::plugin},
  }};
  return members;
}

}  // namespace

QCborValue PendingCreditRequestSnapshot::toJson() const {
  QCborMap requestMap;
  for (const RequestMember& m : requestMembers()) requestMap.insert(m.name, request.*(m.member));
  QCborMap map;
  map.insert(u"accountId"_s, accountId);
  map.insert(u"accountName"_s, accountName);
  map.insert(u"receivedAtMs"_s, receivedAtMs);
  map.insert(u"notificationId"_s, notificationId);
  map.insert(u"request"_s, requestMap);
  return map;
}

std::optional<PendingCreditRequestSnapshot> PendingCreditRequestSnapshot::fromJson(const QCborValue& value) {
  if (!value.isMap()) return std::nullopt;
  const QCborMap map = value.toMap();
  const QCborValue accountId = map.value(u"accountId"_s);
  const QCborValue accountName = map.value(u"accountName"_s);
  const QCborValue receivedAt = map.value(u"receivedAtMs"_s);
  const QCborValue notificationId = map.value(u"notificationId"_s);
  const QCborValue requestValue = map.value(u"request"_s);
  if (!accountId.isString() || !accountName.isString() || !receivedAt.isInteger() || !notificationId.isInteger() ||
      !requestValue.isMap()) {
    return std::nullopt;
  }
  PendingCreditRequestSnapshot snapshot;
  snapshot.accountId = accountId.toString();
  if (!personal_credit::isValidAccountId(snapshot.accountId)) return std::nullopt;
  snapshot.accountName = accountName.toString();
  snapshot.receivedAtMs = receivedAt.toInteger();
  snapshot.notificationId = notificationId.toInteger();
  const QCborMap requestMap = requestValue.toMap();
  for (const RequestMember& m : requestMembers()) {
    const QCborValue field = requestMap.value(m.name);
    snapshot.request.*(m.member) = field.isString() ? field.toString() : QString();
  }
  if (!personal_credit::isValidCreditAuthId(snapshot.request.creditAuthId) || snapshot.request.userId.isEmpty() ||
      snapshot.request.clientId.isEmpty()) {
    return std::nullopt;
  }
  return snapshot;
}
