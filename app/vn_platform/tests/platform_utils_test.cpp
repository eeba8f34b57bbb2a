// What the UI learns of the operating system, and the asset folder it reads from.

#include <gtest/gtest.h>

#include "asset_paths.h"
#include "install_paths.h"
#include "platform_utils.h"

using namespace Qt::Literals::StringLiterals;

// The override lasts across calls until it is cleared with nullopt, so a test that sets it must
// clear it or later tests would see it.
TEST(PlatformUtilsTest, NeverOldWindowsHereUnlessATestSaysSo) {
  EXPECT_FALSE(PlatformUtils::isWindowsBelowWin10());
  EXPECT_TRUE(PlatformUtils::isWindows10OrAbove());
  PlatformUtils::overrideWindowsBelowWin10(true);
  EXPECT_TRUE(PlatformUtils::isWindowsBelowWin10());
  EXPECT_FALSE(PlatformUtils::isWindows10OrAbove());
  PlatformUtils::overrideWindowsBelowWin10(std::nullopt);
  EXPECT_FALSE(PlatformUtils::isWindowsBelowWin10());
}

// The override replaces only the installation folder: the "assets/" part of the name stays, giving
// "/somewhere/else/assets/x.json". The variable is cleared first because the calling environment
// may have set it.
TEST(AssetPathsTest, AssetsSitInTheInstallationFolderUnlessOverridden) {
  qunsetenv("VN_ASSETS_DIR");
  EXPECT_EQ(vn::platform::assetPath(u"assets/compat_svg/error.svg"_s),
            vn::platform::installationDir() + u"/assets/compat_svg/error.svg"_s);
  qputenv("VN_ASSETS_DIR", "/somewhere/else");
  EXPECT_EQ(vn::platform::assetPath(u"assets/x.json"_s), u"/somewhere/else/assets/x.json"_s);
  qunsetenv("VN_ASSETS_DIR");
}
