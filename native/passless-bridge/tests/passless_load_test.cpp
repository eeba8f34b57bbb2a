// The library is loaded from the descriptor that was checked, not by its path again.
#include "passless_test_fixture.h"

#include "file_trust.h"
#include "passless_bridge.h"

namespace passless_bridge::test {

namespace {

// Checks as the platform does, then puts another file at the path before the bridge loads.
class SwappingTrust final : public FileTrust {
 public:
  SwappingTrust(QString path, QString replacement) : _path(std::move(path)), _replacement(std::move(replacement)) {}
  bool isTrusted(int fd, const std::string& path) const override {
    const bool trusted = FileTrust::platform()->isTrusted(fd, path);
    QFile::remove(_path);
    QFile::copy(_replacement, _path);
    return trusted;
  }

 private:
  QString _path;
  QString _replacement;
};

}  // namespace

using PasslessLoadTest = PasslessBridgeTest;

TEST_F(PasslessLoadTest, LoadsTheFileThatWasChecked) {
  install(Sdk::Full);
  // Swapped for the build that lacks a function: loading by path again would fail to bind it.
  PasslessBridge bridge(std::make_unique<SwappingTrust>(installedPath(), sdkBuild(Sdk::WithoutFreeString)));
  EXPECT_TRUE(bridge.LoadLibrary());
  bridge.UnloadLibrary();
  // The swapped-in file has no valid signature and is refused on the next load.
  EXPECT_FALSE(PasslessBridge(FileTrust::platform()).LoadLibrary());
}

TEST_F(PasslessLoadTest, AMissingFolderOrAnchorIsAMissingLibrary) {
  install();
  qputenv("VN_TRUST_ANCHORS", "");
  EXPECT_FALSE(PasslessBridge(FileTrust::platform()).LoadLibrary());
  qputenv("VN_TRUST_ANCHORS", QFile::encodeName(dir.filePath(u"anchors.pem"_s)));
  EXPECT_TRUE(PasslessBridge(FileTrust::platform()).LoadLibrary());
  qputenv("VN_PROGRAMDATA_DIR", QFile::encodeName(dir.filePath(u"elsewhere"_s)));
  EXPECT_FALSE(PasslessBridge(FileTrust::platform()).LoadLibrary());
}

}  // namespace passless_bridge::test
