#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

class QJsonValue;

#include "host_connect_records.h"

// What both product plug-ins answer, read leniently: "error" (0 for success), "msg", "payload"
// and, in a connect answer, "credit_verification". The two product records share these fields;
// they differ in their getters and in how they are built.
struct PluginRpcRecord {
  bool success = false;
  qint64 errorCode = -1;
  QString message;
  // The decoded "payload"; invalid when missing or null.
  QVariant payload;
  std::optional<CreditExpressInfo> creditVerification;

  bool hasPayload() const { return payload.isValid() && !payload.isNull(); }
  // "null" without a payload, JSON text for maps and lists, the text form of scalars.
  QString payloadText() const;

  // Fills the fields from a decoded reply; a value that is not an object reads as {}.
  static void readInto(PluginRpcRecord& record, const QVariant& decoded,
                       const QVariant& creditVerificationJson);
};

namespace vn::pexa {
// Decodes JSON text to a QVariant (objects as QVariantMap, arrays as QVariantList, null invalid)
// and gives the raw "credit_verification" member; throws std::runtime_error on bad JSON.
struct DecodedReply {
  QVariant value;
  QVariant creditVerification;  // invalid unless the reply is an object holding that key
};
DecodedReply decodeReply(const QString& text);
// The JSON value as QVariant, with null as an invalid QVariant.
QVariant variantOfJson(const QJsonValue& value);
// The member names of a JSON object text in the order they are written (first occurrence);
// empty for anything else. The text is assumed to be valid JSON.
QStringList memberOrder(const QString& objectText);
}  // namespace vn::pexa
