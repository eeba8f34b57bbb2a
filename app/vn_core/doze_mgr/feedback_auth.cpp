/*
 * Converts the helpdesk token record from and to a CBOR map, using the keys token and expire_at in
 * both directions.
 */
#include "feedback_auth.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

FeedbackAuth FeedbackAuth::fromJson(const QCborValue& json) {
  if (!json.isMap()) return {};
  const PexaMap map(json.toMap());
  return {.token = map.safeStringValue(u"token"_s), .expireAt = map.safeIntValue(u"expire_at"_s)};
}

QCborMap FeedbackAuth::toJson() const { return QCborMap{{u"token"_s, token}, {u"expire_at"_s, expireAt}}; }
