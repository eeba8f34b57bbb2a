#pragma once

// The places a module the app opens on first use may be missing from: nothing there, no place at
// all, a file under the module's name that is no library, and the missing place before that file.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace vn::test {

// Every such place for the module file `file` ("libvn_ssh.so") makes `opens` fail with an error
// that says why (the module is missing, or names the file it could not use), never a crash.
// `opens` opens a module from the places it is given and says whether it got one.
inline void expectNoModuleFromPlacesWithout(const QString& file,
                                            const std::function<bool(const QStringList&, QString*)>& opens) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath(file);
  const QString notALibrary = folder.filePath(QStringLiteral("text/") + file);
  ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("text"))));
  QFile text(notALibrary);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a library\n");
  text.close();
  struct Case {
    const char* name;
    QStringList paths;
    QString said;
  };
  const QString isMissing = QStringLiteral("missing");
  for (const Case& c : {Case{"nothing there", {missing}, isMissing}, Case{"no place at all", {}, isMissing},
                        Case{"a file that is no library", {notALibrary}, file},
                        Case{"the missing one first", {missing, notALibrary}, file}}) {
    QString error;
    EXPECT_FALSE(opens(c.paths, &error)) << file.toStdString() << ", " << c.name;
    EXPECT_TRUE(error.contains(c.said)) << file.toStdString() << ", " << c.name << ": " << error.toStdString();
  }
}

}  // namespace vn::test
