#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <optional>
#include <stdexcept>
#include <utility>

#include "console_upload_type.h"

// The file part of an upload form: the bytes and the file name the server sees.
struct UploadFilePart {
  QString filename;
  QByteArray bytes;
};

Q_DECLARE_METATYPE(UploadFilePart)
Q_DECLARE_METATYPE(ConsoleUploadType)
Q_DECLARE_METATYPE(ConsoleUploadPosition)

// A field map whose "type" is missing or not a ConsoleUploadType.
class ConsoleUploadParamsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fields of one log upload. In a field map (updateFromJson) "file" holds an UploadFilePart,
// "type" a ConsoleUploadType and "track_position" a ConsoleUploadPosition, each wrapped in a
// QVariant; an entry of another type reads as none.
class ConsoleUploadParams {
 public:
  std::optional<UploadFilePart> file;
  ConsoleUploadType type = ConsoleUploadType::vnClientLog;
  std::optional<qint64> remote_id;
  std::optional<QString> version;
  std::optional<QString> os;
  std::optional<QString> user_id;
  std::optional<QString> upload_time;
  std::optional<ConsoleUploadPosition> track_position;

  // Throws ConsoleUploadParamsError when "type" is missing or mistyped; "sub_type" is ignored.
  void updateFromJson(const QVariantMap& map);
  // The form fields in wire order: "file", "type", "sub_type", "remote_id", "os", "version",
  // "user_id", "upload_time", "track_position"; a field without value holds a null QVariant.
  QList<std::pair<QString, QVariant>> toJson() const;
};
