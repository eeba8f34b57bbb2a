#include "user_folders.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedEnv() {
    if (_had) {
      qputenv(_name, _old);
    } else {
      qunsetenv(_name);
    }
  }

 private:
  const char* _name;
  bool _had;
  QByteArray _old;
};

TEST(UserFoldersTest, TheRoamingDataFolderIsTheXdgDataHome) {
  QTemporaryDir dir;
  const ScopedEnv data("XDG_DATA_HOME", dir.path().toLocal8Bit());
  EXPECT_EQ(vn::platform::appDataRoamingDir(), dir.path());
  EXPECT_TRUE(vn::platform::appSupportDir().startsWith(dir.path() + u'/'));
}

TEST(UserFoldersTest, ProgramDataIsTheConfiguredFolderElseTheSystemOne) {
  {
    const ScopedEnv programData("VN_PROGRAMDATA_DIR", "/tmp/pd//x/");
    EXPECT_EQ(vn::platform::programDataRoot(), u"/tmp/pd/x"_s);
  }
  const ScopedEnv unset("VN_PROGRAMDATA_DIR", QByteArray());
  EXPECT_EQ(vn::platform::programDataRoot(), u"/var/lib/vornic"_s);
}

}  // namespace
