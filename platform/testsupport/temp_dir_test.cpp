/*
 * Writes and reads test files by name; both helpers resolve it through filePath, so they meet at
 * the same file.
 */
#include "temp_dir_test.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace vn::test {

void TempDirTest::SetUp() {
  ASSERT_TRUE(_dir.isValid()) << _dir.errorString().toStdString();
}

QString TempDirTest::writeFile(const QString& name, const QByteArray& content) const {
  const QString path = filePath(name);
  // Opening a QFile creates no folders: "a/b.txt" needs "a" made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    // Non-fatal, since gtest's fatal macros need a void function.
    ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
  }
  file.write(content);
  return path;
}

QByteArray TempDirTest::readFile(const QString& name) const {
  QFile file(filePath(name));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

}  // namespace vn::test
