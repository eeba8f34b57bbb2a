// Opening the web engine's module: a place without one, or with a file that is no such module,
// is an error to tell, never a crash.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "web_engine_port.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(WebEnginePortTest, PlacesWithoutTheModuleGiveNoEngineAndSayWhy) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath(u"libvn_web_engine.so"_s);
  const QString notALibrary = folder.filePath(u"text/libvn_web_engine.so"_s);
  ASSERT_TRUE(QDir().mkpath(folder.filePath(u"text"_s)));
  QFile text(notALibrary);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a library\n");
  text.close();

  struct Case {
    const char* name;
    QStringList paths;
    const char* said;
  };
  for (const Case& c : {Case{"nothing there", {missing}, "missing"}, Case{"no place at all", {}, "missing"},
                        Case{"a file that is no library", {notALibrary}, "libvn_web_engine.so"},
                        Case{"the missing one first", {missing, notALibrary}, "libvn_web_engine.so"}}) {
    QString error;
    EXPECT_EQ(vn::web_engine::openModule(c.paths, &error), nullptr) << c.name;
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.said))) << c.name << ": " << error.toStdString();
  }
}

}  // namespace
