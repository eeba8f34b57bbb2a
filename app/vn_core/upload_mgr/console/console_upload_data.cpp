#include "console_upload_data.h"

#include <QtCore/QCborValue>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> answerText(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

QCborValue optionalValue(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

}  // namespace

void ConsoleUploadData::updateFromJson(const QCborMap& map) {
  const QCborValue errorValue = map.value(u"error"_s);
  error.reset();
  if (errorValue.isMap()) {
    const QCborMap errorMap = errorValue.toMap();
    if (errorMap.contains(u"code"_s) && errorMap.contains(u"message"_s)) {
      const QCborValue code = errorMap.value(u"code"_s);
      ConsoleUploadError parsed;
      if (code.isInteger()) {
        parsed.code = int(code.toInteger());
      } else if (code.isDouble()) {
        parsed.code = int(code.toDouble());
      } else if (code.isString()) {
        bool ok = false;
        const int number = code.toString().toInt(&ok);
        if (ok) parsed.code = number;
      }
      const QCborValue message = errorMap.value(u"message"_s);
      parsed.message = message.isString() ? message.toString() : QString();
      error = parsed;
    }
  }
  name = answerText(map, u"name"_s);
  type = answerText(map, u"type"_s);
  file_name = answerText(map, u"file_name"_s);
  download_url = answerText(map, u"download_url"_s);
  notify();
}

void ConsoleUploadData::setError(ConsoleUploadError value) {
  error = std::move(value);
  notify();
}

QCborMap ConsoleUploadData::toJson() const {
  QCborMap map{{u"file_name"_s, optionalValue(file_name)},
               {u"type"_s, optionalValue(type)},
               {u"download_url"_s, optionalValue(download_url)},
               {u"name"_s, optionalValue(name)}};
  if (error) {
    map.insert(u"error"_s, QCborMap{{u"code"_s, error->code.value_or(-1)},
                                    {u"message"_s, error->message}});
  }
  return map;
}

void ConsoleUploadData::notify() const {
  for (const auto& listener : _listeners) {
    if (listener) listener();
  }
}
