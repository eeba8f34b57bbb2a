#include "user_folders.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_env.h"

using namespace Qt::Literals::StringLiterals;

using vn::test::ScopedEnv;

namespace {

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
