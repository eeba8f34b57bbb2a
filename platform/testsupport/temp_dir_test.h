#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace vn::test {

// A fresh, empty folder for each test case, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Absolute path of the folder.
  QString dirPath() const { return _dir.path(); }
  // Absolute path of `name` inside the folder.
  QString filePath(const QString& name) const { return _dir.filePath(name); }
  // Writes `content` to `name` inside the folder and returns its path.
  QString writeFile(const QString& name, const QByteArray& content) const;
  // Reads `name` inside the folder; empty when it is missing.
  QByteArray readFile(const QString& name) const;

 private:
  QTemporaryDir _dir;
};

}  // namespace vn::test
