#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <zip.h>

namespace vn::test {

// The entry names of a zip archive, in archive order; an archive libzip cannot open gives
// {"<unreadable>"}.
inline QStringList zipEntryNames(const QString& path) {
  int error = 0;
  const QByteArray name = QFile::encodeName(path);
  zip_t* archive = zip_open(name.constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {QStringLiteral("<unreadable>")};
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
  }
  zip_discard(archive);
  return names;
}

// The content of every entry by name, read through libzip (which checks each entry's CRC: an
// entry that fails it is left out).
inline QHash<QString, QByteArray> zipEntryContents(const QString& path) {
  int error = 0;
  const QByteArray name = QFile::encodeName(path);
  zip_t* archive = zip_open(name.constData(), ZIP_RDONLY, &error);
  QHash<QString, QByteArray> contents;
  if (archive == nullptr) return contents;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
    if (entry == nullptr) continue;
    QByteArray bytes;
    char chunk[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(entry, chunk, sizeof chunk)) > 0) bytes.append(chunk, qsizetype(n));
    if (zip_fclose(entry) == 0 && n == 0) {
      contents.insert(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)), bytes);
    }
  }
  zip_discard(archive);
  return contents;
}

}  // namespace vn::test
