#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One entry of a remote folder listing; a listed folder carries its entries in `items`.
// Every field may be missing from the core's JSON.
struct FileItem {
  std::optional<qint64> count;
  std::optional<QString> full_path;
  std::optional<QString> file_name;
  std::optional<QString> path;
  std::optional<QString> file_ext;
  std::optional<QString> special_name;
  std::optional<qint64> data_len;
  std::optional<qint64> creation_time;
  std::optional<qint64> last_write_time;
  std::optional<qint64> last_access_time;
  std::optional<bool> is_dir;
  std::optional<bool> is_exist;
  std::optional<qint64> file_attributes;
  std::optional<qint64> get_store_size;
  std::optional<qint64> GetSpaceSize;
  std::optional<qint64> drive_type;
  std::optional<bool> is_enable_explorer;
  std::optional<QList<FileItem>> items;

  // Decodes one JSON object; a present field of another JSON kind throws CoreDecodeError.
  // A null value counts as absent.
  static FileItem fromJson(const QJsonObject& json);

  // A short text form for console and tool output: path, kind, size and entry count.
  QString toString() const;
};
