#include "pexa_path_define.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>

#include <stdexcept>

#include <sys/stat.h>

#include "await_task.h"
#include "config_test_fixture.h"
#include "recording_logger.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class PathDefineTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    VnPathProvider::reset();
    PPathDefine::resetSoftData();
  }
  void TearDown() override {
    VnPathProvider::reset();
    PPathDefine::resetSoftData();
    VnLogger::setImpl(nullptr);
  }
  // The usual roots: roaming data, desktop and an installation folder in the test folder.
  void initRoots() {
    PathRoots roots;
    roots.appDataRoaming = filePath(u"roaming"_s);
    roots.appSupport = filePath(u"support/Vornic/app"_s);
    roots.desktop = filePath(u"Desktop"_s);
    roots.downloads = filePath(u"Downloads"_s);
    roots.installDir = filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
  }
  QString tarvel(const QString& rest = {}) const {
    return filePath(u"roaming/Pexa/Tarvel"_s) + (rest.isEmpty() ? QString() : u'/' + rest);
  }
  // Every file and folder below the test folder, relative to it.
  QStringList everything() const {
    QStringList found;
    QDirIterator it(dirPath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(dirPath()).relativeFilePath(it.next());
    found.sort();
    return found;
  }

  vn::test::RecordingLogger log;
};

TEST_F(PathDefineTest, EveryFolderNeedsThePathProvider) {
  try {
    PPathDefine::getUserAppSupport();
    FAIL();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "VnPathProvider not initialized: call init() first");
  }
  EXPECT_THROW(PPathDefine::getAccountDir(u"a"_s), std::logic_error);
  EXPECT_THROW(PPathDefine::getHostLoginFile(u"1"_s, u"a"_s), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getLogDir()), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getDesktopPath()), std::logic_error);
  EXPECT_THROW(PPathDefine::getDownloadDirectory(), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getVornicFilesDir()), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getShotScreenPath()), std::logic_error);
  EXPECT_THROW(VnPathProvider::impl(), std::logic_error);
}

TEST_F(PathDefineTest, EachEntryOfTheLayoutAndWhetherItIsCreated) {
  initRoots();
  struct Entry {
    const char* what;
    std::optional<QString> path;
    QString expected;
    bool existsAfter;
  };
  // In this order: a file entry must not create what a later folder entry expects created.
  const Entry entries[] = {
      {"app support", PPathDefine::getUserAppSupport(), tarvel(), true},
      {"accounts", PPathDefine::getAllAccountsDir(), tarvel(u"accounts"_s), true},
      {"account named only", PPathDefine::getAccountDir(u"b"_s, false), tarvel(u"accounts/b"_s), false},
      {"account", PPathDefine::getAccountDir(u"a"_s), tarvel(u"accounts/a"_s), true},
      {"base", PPathDefine::getAccountBaseFile(u"a"_s), tarvel(u"accounts/a/base"_s), false},
      {"host config", PPathDefine::getAccountRemoteConfigFile(u"a"_s), tarvel(u"accounts/a/hostConfig"_s), false},
      {"partner-ID records", PPathDefine::getAccountConfigFile(), tarvel(u"accounts/fsCodeData/config"_s), false},
      {"search history", PPathDefine::getSearchHistoryFile(u"a"_s), tarvel(u"accounts/a/searchHistory"_s), true},
      {"host login", PPathDefine::getHostLoginFile(u"123"_s, u"a"_s), tarvel(u"accounts/a/hosts/123/remote"_s), false},
      {"host folder", PPathDefine::getHostDir(u"123"_s, u"a"_s), tarvel(u"accounts/a/hosts/123"_s), true},
      {"port forward", PPathDefine::getHostPortForwardFile(u"7"_s, u"a"_s), tarvel(u"accounts/a/hosts/7/portForward"_s), false},
      {"files", awaitTask(PPathDefine::getVornicFilesDir()), tarvel(u"Tarvel Files"_s), true},
      {"screenshots", awaitTask(PPathDefine::getShotScreenPath()), tarvel(u"Tarvel Files"_s), true},
      {"companion agent", PPathDefine::getNabbitDir(), tarvel(u"plugins/Nabbit"_s), false},
      {"desktop", awaitTask(PPathDefine::getDesktopPath()), filePath(u"Desktop"_s), true},
      {"downloads", PPathDefine::getDownloadDirectory(), filePath(u"Downloads"_s), true},
      {"user configuration", PPathDefine::userConfigDir(), filePath(u"install"_s), false},
      {"log", awaitTask(PPathDefine::getLogDir()), tarvel(u"log"_s), true},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what);
    ASSERT_TRUE(entry.path.has_value());
    EXPECT_EQ(*entry.path, entry.expected);
    EXPECT_EQ(QFileInfo::exists(*entry.path), entry.existsAfter);
  }
  EXPECT_EQ(QFileInfo(tarvel(u"accounts/a/searchHistory"_s)).size(), 0);
  EXPECT_TRUE(QDir(tarvel(u"accounts/a/hosts/123"_s)).isEmpty());
}

TEST_F(PathDefineTest, TheFoldersItCreatesAreForThisUserAlone) {
  // Each case runs in a process of its own: the umask reaches no other test.
  ::umask(022);
  initRoots();
  ASSERT_TRUE(PPathDefine::getHostDir(u"123"_s, u"a"_s).has_value());
  awaitTask(PPathDefine::getVornicFilesDir());
  awaitTask(PPathDefine::getLogDir());
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString& made : {u"roaming"_s, u"roaming/Pexa"_s, u"roaming/Pexa/Tarvel"_s, u"roaming/Pexa/Tarvel/accounts"_s,
                              u"roaming/Pexa/Tarvel/accounts/a/hosts/123"_s, u"roaming/Pexa/Tarvel/Tarvel Files"_s,
                              u"roaming/Pexa/Tarvel/log"_s}) {
    EXPECT_EQ(QFileInfo(filePath(made)).permissions() & others, QFileDevice::Permissions()) << made.toStdString();
  }
}

TEST_F(PathDefineTest, TheLogFolderBesideTheInstallationWinsOnlyOnceItExists) {
  initRoots();
  // A "logs" folder beside the working folder is never taken.
  ASSERT_TRUE(QDir().mkpath(filePath(u"work/logs"_s)));
  ASSERT_TRUE(QDir().mkpath(filePath(u"work/here"_s)));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(filePath(u"work/here"_s)));
  EXPECT_EQ(awaitTask(PPathDefine::getLogDir()), tarvel(u"log"_s));
  QDir::setCurrent(before);
  EXPECT_FALSE(QFileInfo::exists(filePath(u"install/logs"_s)));

  ASSERT_TRUE(QDir().mkpath(filePath(u"install/logs"_s)));
  EXPECT_EQ(awaitTask(PPathDefine::getLogDir()), filePath(u"install/logs"_s));
}

TEST_F(PathDefineTest, WithoutRoamingDataAppSupportAndLogsAreTheParentOfAppSupport) {
  PathRoots roots;
  roots.appSupport = filePath(u"support/Vornic/app"_s);
  VnPathProvider::init(roots);
  EXPECT_EQ(PPathDefine::getUserAppSupport(), filePath(u"support/Vornic"_s));
  EXPECT_EQ(awaitTask(PPathDefine::getLogDir()), filePath(u"support/Vornic"_s));
  EXPECT_TRUE(log.contains(u"warning:[pexa_path_define] [getUserAppSupport] appDataRoaming is null, path: "_s +
                           filePath(u"support/Vornic"_s)));
}

TEST_F(PathDefineTest, TheRemoteEditionNamesItsOwnFolders) {
  PPathDefine::initSoftData(SoftType::remote);
  initRoots();
  EXPECT_EQ(PPathDefine::softName(), u"TarvelRemote"_s);
  EXPECT_EQ(PPathDefine::getUserAppSupport(), filePath(u"roaming/Pexa/TarvelRemote"_s));
  EXPECT_EQ(awaitTask(PPathDefine::getVornicFilesDir()), filePath(u"roaming/Pexa/TarvelRemote/TarvelRemote Files"_s));
  // The files folder's name is kept from its first use.
  PPathDefine::initSoftData(SoftType::personal);
  EXPECT_EQ(PPathDefine::vornicFilesDirName(), u"TarvelRemote Files"_s);
  EXPECT_EQ(PPathDefine::softName(), u"Tarvel"_s);
}

TEST_F(PathDefineTest, NamesThatAreNoFolderNameGiveNullAndCreateNothing) {
  initRoots();
  const QString longest(128, u'x');
  const QString tooLong(129, u'x');
  for (const QString& bad : {u""_s, u"."_s, u".."_s, u"a/b"_s, u"a\\b"_s, tooLong}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(PPathDefine::isValidStorageSegment(bad));
    EXPECT_EQ(PPathDefine::getHostLoginFile(bad, u"a"_s), std::nullopt);
    EXPECT_EQ(PPathDefine::getHostLoginFile(u"1"_s, bad), std::nullopt);
    EXPECT_EQ(PPathDefine::getHostDir(bad, u"a"_s), std::nullopt);
    EXPECT_EQ(PPathDefine::getAccountDir(bad), std::nullopt);
    EXPECT_EQ(PPathDefine::getAccountBaseFile(bad), std::nullopt);
  }
  EXPECT_EQ(everything(), QStringList{}) << everything().join(u' ').toStdString();
  EXPECT_EQ(log.matching(u"[pexa_path_define] [getAccountDir] name is empty"_s).size(), 2);

  EXPECT_TRUE(PPathDefine::isValidStorageSegment(longest));
  EXPECT_EQ(PPathDefine::getHostLoginFile(longest, u"a"_s), tarvel(u"accounts/a/hosts/"_s + longest + u"/remote"_s));
}

TEST_F(PathDefineTest, LogLinesNeverCarryTheWholeAccountName) {
  initRoots();
  const QString name = u"alice@example.com"_s;
  PPathDefine::getAccountBaseFile(name);
  PPathDefine::getHostLoginFile(u"55"_s, name);
  EXPECT_TRUE(log.contains(u"[pexa_path_define] [_getAccountFile] file not exist, file: "_s + tarvel(u"accounts/al***om/base"_s)));
  EXPECT_TRUE(log.contains(u"[pexa_path_define] [_ensureDirIfExists] dir not exist, path: "_s + tarvel(u"accounts/al***om/hosts/***(len=2)"_s)));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(name)) << line.toStdString();
  }
}

TEST_F(PathDefineTest, HistoryAccountsAreTheFoldersThatHoldABaseFile) {
  initRoots();
  const QString accounts = PPathDefine::getAllAccountsDir();
  for (const QString& folder : {u"c"_s, u"a"_s, u"no-base"_s, u"b"_s}) QDir().mkpath(accounts + u'/' + folder);
  for (const QString& base : {u"c/base"_s, u"a/base"_s, u"b/base"_s}) writeFile(u"roaming/Pexa/Tarvel/accounts/"_s + base, "{}");
  writeFile(u"roaming/Pexa/Tarvel/accounts/plain"_s, "{}");
  QDir().mkpath(accounts + u"/folder-base/base"_s);

  QStringList seen;
  awaitTask(PPathDefine::enumHistoryAccounts([&seen](QString file) -> QCoro::Task<> {
    seen << file;
    co_return;
  }));
  EXPECT_EQ(seen, (QStringList{accounts + u"/a/base"_s, accounts + u"/b/base"_s, accounts + u"/c/base"_s}));
}

TEST_F(PathDefineTest, ProgramDataFoldersHangOffTheMachineWideFolder) {
  initRoots();
  qputenv("VN_PROGRAMDATA_DIR", filePath(u"pd"_s).toLocal8Bit());
  EXPECT_EQ(PPathDefine::windowsProgramDataRoot(), filePath(u"pd"_s));
  EXPECT_EQ(PPathDefine::windowsProgramDataPath(u"Tarvel"_s), filePath(u"pd/Pexa/Tarvel"_s));
  EXPECT_EQ(PPathDefine::windowsProgramDataPath(u"Tarvel"_s, u"a\\b"_s), filePath(u"pd/Pexa/Tarvel/a/b"_s));
  EXPECT_EQ(PPathDefine::getScreenQRCodePath(), filePath(u"pd/Pexa/Tarvel/image/ScreenQRCode.bmp"_s));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"pd"_s)));
  qunsetenv("VN_PROGRAMDATA_DIR");
}

}  // namespace
