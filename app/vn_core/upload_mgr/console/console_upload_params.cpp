#include "console_upload_params.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> textEntry(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

std::optional<qint64> integerEntry(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toLongLong();
    default:
      return std::nullopt;
  }
}

template <typename T>
std::optional<T> typedEntry(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
  return value.value<T>();
}

QVariant optionalText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

}  // namespace

void ConsoleUploadParams::updateFromJson(const QVariantMap& map) {
  const std::optional<ConsoleUploadType> newType = typedEntry<ConsoleUploadType>(map, u"type"_s);
  if (!newType) {
    throw ConsoleUploadParamsError("ConsoleUploadParams: \"type\" is missing or not an upload type");
  }
  type = *newType;
  file = typedEntry<UploadFilePart>(map, u"file"_s);
  remote_id = integerEntry(map, u"remote_id"_s);
  version = textEntry(map, u"version"_s);
  os = textEntry(map, u"os"_s);
  user_id = textEntry(map, u"user_id"_s);
  upload_time = textEntry(map, u"upload_time"_s);
  track_position = typedEntry<ConsoleUploadPosition>(map, u"track_position"_s);
}

QList<std::pair<QString, QVariant>> ConsoleUploadParams::toJson() const {
  return {
      {u"file"_s, file ? QVariant::fromValue(*file) : QVariant()},
      {u"type"_s, consoleUploadTypeText(type)},
      {u"sub_type"_s, QVariant()},
      {u"remote_id"_s, remote_id ? QVariant(*remote_id) : QVariant()},
      {u"os"_s, optionalText(os)},
      {u"version"_s, optionalText(version)},
      {u"user_id"_s, optionalText(user_id)},
      {u"upload_time"_s, optionalText(upload_time)},
      {u"track_position"_s,
       track_position ? QVariant(consoleUploadPositionText(*track_position)) : QVariant()},
  };
}
