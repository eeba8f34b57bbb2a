#include "language_text.h"

#include <QtCore/QCborValue>
#include <QtCore/QVariant>

namespace {

QString languageTextOfCbor(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  // Null, undefined, maps, lists and bytes have no text of their own.
  return {};
}

}  // namespace

void LanguageText::add(const QString& code, const QString& text) {
  if (text.isEmpty()) return;
  for (auto& entry : _entries) {
    if (entry.first == code) {
      entry.second = text;
      return;
    }
  }
  _entries.append({code, text});
}

LanguageText LanguageText::fromJson(const QCborMap& json) {
  LanguageText result;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
    if (!it.key().isString()) continue;
    result.add(it.key().toString(), languageTextOfCbor(it.value()));
  }
  return result;
}

LanguageText LanguageText::fromJson(const QVariantMap& json) {
  LanguageText result;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
    const QVariant& value = it.value();
    const bool hasText = value.isValid() && !value.isNull() && value.canConvert<QString>();
    result.add(it.key(), hasText ? value.toString() : QString());
  }
  return result;
}

QCborMap LanguageText::toJson() const {
  QCborMap map;
  for (const auto& [code, text] : _entries) map.insert(code, text);
  return map;
}

QVariantMap LanguageText::toVariantMap() const {
  QVariantMap map;
  for (const auto& [code, text] : _entries) map.insert(code, text);
  return map;
}

std::optional<QString> LanguageText::operator[](const QString& code) const {
  for (const auto& [key, text] : _entries) {
    if (key == code) return text;
  }
  return std::nullopt;
}

bool LanguageText::containsKey(const QString& code) const { return (*this)[code].has_value(); }
