#pragma once

#include <QtCore/QFile>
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

}  // namespace vn::test
