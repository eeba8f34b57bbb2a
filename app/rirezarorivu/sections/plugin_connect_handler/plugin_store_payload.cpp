#include "plugin_store_payload.h"

#include <QtCore/QCborArray>
#include <QtCore/QLocale>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void refuse(const QString& key, const char* what) {
  throw PluginStorePayloadError("payload key \"" + key.toStdString() + "\" " + what);
}

QString textOf(const QString& key, const QCborValue& value) {
  if (value.isNull() || value.isUndefined()) return {};
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return realNumberText(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  refuse(key, "is not a text");
}

qint64 numberOf(const QString& key, const QCborValue& value) {
  if (value.isNull() || value.isUndefined()) return 0;
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) refuse(key, "is out of range");
    return qint64(number);
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  refuse(key, "is not a number");
}

}  // namespace

QString realNumberText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) text += u".0"_s;
  return text;
}

QCborValue PluginStorePayload::required(const QString& key) const {
  if (!_payload.contains(key)) refuse(key, "is missing");
  return _payload.value(key);
}

QCborValue PluginStorePayload::value(const QString& key) const { return required(key); }

QString PluginStorePayload::text(const QString& key) const { return textOf(key, required(key)); }

bool PluginStorePayload::flag(const QString& key) const {
  const QCborValue value = required(key);
  if (value.isNull() || value.isUndefined()) return false;
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() != 0;
  if (value.isDouble()) return value.toDouble() != 0.0;
  if (value.isString()) {
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok) return number != 0;
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 ||
           text.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
  }
  refuse(key, "is not a flag");
}

qint64 PluginStorePayload::number(const QString& key) const {
  const QCborValue value = required(key);
  if (value.isBool()) refuse(key, "is not a number");
  return numberOf(key, value);
}

std::optional<QString> PluginStorePayload::optionalText(const QString& key) const {
  const QCborValue value = _payload.value(key);
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  return textOf(key, value);
}

std::optional<qint64> PluginStorePayload::optionalNumber(const QString& key) const {
  const QCborValue value = _payload.value(key);
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  if (value.isBool()) refuse(key, "is not a number");
  return numberOf(key, value);
}

std::optional<QStringList> PluginStorePayload::optionalTextList(const QString& key) const {
  const QCborValue value = _payload.value(key);
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  if (!value.isArray()) refuse(key, "is not a list of texts");
  QStringList texts;
  for (const QCborValue element : value.toArray()) {
    if (!element.isString()) refuse(key, "holds an element that is not a text");
    texts.append(element.toString());
  }
  return texts;
}
