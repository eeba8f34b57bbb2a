/*
 * Turns the service's JSON text into a closure record, where a missing or wrongly typed field
 * falls back to its default and just unparsable text throws.
 */
#include "version_closure_info.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace Qt::Literals::StringLiterals;

VersionClosureInfo VersionClosureInfo::fromJsonText(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw std::invalid_argument("closure record is not JSON: " + error.errorString().toStdString());
  }
  const QJsonObject json = document.isObject() ? document.object() : QJsonObject();
  VersionClosureInfo info;
  const QJsonValue type = json.value(u"type"_s);
  // The string "2" or a fraction such as 1.5 reads as 0, which is neither a notice nor a closure.
  info.type = type.isDouble() ? type.toInt() : 0;
  info.title = json.value(u"title"_s).toString();
  info.content = json.value(u"content"_s).toString();
  info.isupgrade = json.value(u"isupgrade"_s).toBool(false);
  info.linkname = json.value(u"linkname"_s).toString();
  info.link = json.value(u"link"_s).toString();
  return info;
}
