#pragma once
// The stand-ins' masking rules (standin_secrets.h) on Qt's JSON and CBOR values.

#include <QtCore/QByteArrayView>
#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

namespace vn::standin_secrets::qt {

bool isSecretName(const QString& name);
QString digest(QByteArrayView bytes);
// A text value as `mask` leaves it: JSON inside masked, name=value pairs of secret names masked.
QString maskText(const QString& text);

// Members of secret names masked whole, everything else masked at any depth; in CBOR, byte
// strings count as texts (their digest is of the bytes themselves).
QJsonValue mask(const QJsonValue& value);
QJsonObject mask(const QJsonObject& object);
QJsonArray mask(const QJsonArray& array);
QCborValue mask(const QCborValue& value);

// A value known to be secret (a positional argument, say): texts, numbers and byte strings as
// their digest, lists and maps with every such value inside replaced; bools and null stay.
QJsonValue maskWhole(const QJsonValue& value);
QCborValue maskWhole(const QCborValue& value);

// reportLeaks of standin_secrets.h.
void reportLeaks(const QString& logName, const QByteArray& line);

// One secret of a value: the name of the member that holds it and its text.
struct NamedSecret {
  QString name;
  QString value;
  bool operator==(const NamedSecret&) const = default;
};
// The texts of members of secret names in `value`, at any depth and inside JSON texts, in
// document order: what a stand-in hands out when it answers with `value`.
QList<NamedSecret> secretsIn(const QJsonValue& value);
// reportIssued of standin_secrets.h.
void reportIssued(const QString& kind, const QString& secret);

}  // namespace vn::standin_secrets::qt
