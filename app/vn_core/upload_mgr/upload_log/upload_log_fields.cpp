#include "upload_log_fields.h"

using namespace Qt::Literals::StringLiterals;

void UploadLogFields::set(const QString& key, Value value) {
  for (auto& entry : _entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  _entries.append({key, std::move(value)});
}

void UploadLogFields::remove(const QString& key) {
  _entries.removeIf([&key](const QPair<QString, Value>& entry) { return entry.first == key; });
}

bool UploadLogFields::contains(const QString& key) const {
  for (const auto& entry : _entries) {
    if (entry.first == key) return true;
  }
  return false;
}

UploadLogFields::Value UploadLogFields::value(const QString& key) const {
  for (const auto& entry : _entries) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

void UploadLogFields::append(const UploadLogFields& other) {
  for (const auto& entry : other._entries) set(entry.first, entry.second);
}

QString UploadLogFields::lineText() const {
  QString text;
  for (const auto& [key, value] : _entries) {
    text += u'|' + key + u':' + value.value_or(u"null"_s);
  }
  return text;
}
