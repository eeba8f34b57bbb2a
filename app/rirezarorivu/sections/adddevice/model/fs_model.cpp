/*
 * Converts the model to and from JSON, keeping the check code in protected form in the JSON and in
 * plain form in memory. Reading is lenient: a field of an unusable type becomes empty text or
 * zero. The text writers build on the object writer, so they carry the protected code too, but
 * they fix the order of the members.
 */
#include "fs_model.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <limits>

#include "secret_protector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textField(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // Whole numbers are printed in full, as the default format keeps six significant digits:
      // 1234567 would become 1.23457e+06.
      if (std::trunc(number) == number && std::abs(number) < 1e15) return QString::number(static_cast<qint64>(number));
      return QString::number(number);
    }
    default:
      return {};
  }
}

// Fractions are cut for numbers but refused in text: 12.9 gives 12, " 12 " gives 12 and "12.9"
// gives 0.
int intField(const QJsonValue& value) {
  double number = 0;
  if (value.isDouble()) {
    number = std::trunc(value.toDouble());
  } else if (value.isString()) {
    bool ok = false;
    const int parsed = value.toString().trimmed().toInt(&ok);
    return ok ? parsed : 0;
  } else {
    return 0;
  }
  // The range must be checked before the cast, because converting a double that does not fit an
  // int is undefined.
  if (!std::isfinite(number) || number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(number);
}

}  // namespace

FsModel FsModel::fromJson(const QJsonObject& json) {
  FsModel model;
  model.fastCode = textField(json.value(u"fastCode"_s));
  // A protected code that no longer opens (the key is gone) counts as no code rather than being
  // offered to a peer as a code.
  model.checkCode = SecretProtector::unprotect(textField(json.value(u"checkCode"_s))).value_or(QString());
  model.description = textField(json.value(u"description"_s));
  model.controlTime = intField(json.value(u"controlTime"_s));
  model.residueConTime = intField(json.value(u"residueConTime"_s));
  return model;
}

QJsonObject FsModel::toJson() const {
  QJsonObject json;
  json.insert(u"fastCode"_s, fastCode);
  // An empty code is written as null, which reads back as empty.
  json.insert(u"checkCode"_s, checkCode.isEmpty() ? QJsonValue() : QJsonValue(SecretProtector::protect(checkCode)));
  json.insert(u"description"_s, description.isEmpty() ? QJsonValue() : QJsonValue(description));
  json.insert(u"controlTime"_s, controlTime);
  json.insert(u"residueConTime"_s, residueConTime);
  return json;
}

QList<FsModel> FsModel::listFromJson(const QJsonValue& value) {
  QList<FsModel> list;
  if (!value.isArray()) return list;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& element : array) {
    // Elements that are not objects are skipped, so the list can be shorter than the array.
    if (element.isObject()) list.append(fromJson(element.toObject()));
  }
  return list;
}

namespace {

// Lets Qt do the quoting and escaping of a single value: it is wrapped in an array, since a
// document cannot hold a bare value, and the brackets are cut off, so [12] becomes 12.
QByteArray jsonText(const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

QByteArray FsModel::toJsonText() const {
  const QJsonObject json = toJson();
  QByteArray text = "{";
  // QJsonObject sorts its keys, which would put checkCode first; this list sets the order instead.
  // A member added to toJson must be added here too, or the text will lack it.
  const char* const keys[] = {"fastCode", "checkCode", "description", "controlTime", "residueConTime"};
  bool first = true;
  for (const char* key : keys) {
    if (!first) text += ',';
    first = false;
    const QString name = QString::fromLatin1(key);
    text += jsonText(QJsonValue(name)) + ':' + jsonText(json.value(name));
  }
  return text + '}';
}

QByteArray FsModel::listToJsonText(const QList<FsModel>& list) {
  QByteArray text = "[";
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) text += ',';
    text += list.at(i).toJsonText();
  }
  return text + ']';
}
