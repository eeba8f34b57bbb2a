// What the stand-in native side does on this platform when ShellHelper calls it: the lock file,
// process starts without a shell, shortcuts, signatures, folders, URLs, the UI shell, monitors,
// the proxy, wallpaper events and hand-overs inside the holder.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <sys/stat.h>

#include "await_task.h"
#include "ed25519_test_signer.h"
#include "engine_method_channel.h"
#include "method_channel.h"
#include "runtime_dir.h"
#include "shell_helper.h"
#include "shell_helper_fixture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace shell_test;
using vn::test::awaitTask;

namespace {

class StandinBehaviourTest : public ShellHelperTest {
 protected:
  // The arguments the probe, standing for a started program, was started with.
  QJsonArray startedWith(const QString& file) {
    vn::test::waitUntil([&] { return QFileInfo(file).size() > 0; }, 10000);
    return QJsonDocument::fromJson(readFile(QFileInfo(file).fileName())).array();
  }
};

class UrlCatcher final : public QObject {
  Q_OBJECT
 public Q_SLOTS:
  void open(const QUrl& url) { opened << url; }

 public:
  QList<QUrl> opened;
};

TEST_F(StandinBehaviourTest, TheMutexIsALockFileInThePrivateRuntimeFolder) {
  EXPECT_FALSE(awaitTask(ShellHelper::appMutex(false))) << "this instance holds it now";
  EXPECT_FALSE(awaitTask(ShellHelper::appMutex(false))) << "and still does";
  const QString lock = vn::toolkit::ensureRuntimeDir() + u"/831C3494-0399-4BC6-B9D8-9702E1F7ED07.lock"_s;
  ASSERT_TRUE(QFileInfo::exists(lock));
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(lock).absolutePath()).constData(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_TRUE(awaitTask(ShellHelper::appMutex(true)));
  EXPECT_FALSE(awaitTask(ShellHelper::appMutex(true))) << "nothing left to release";

  // A name that is no plain identifier never becomes a path.
  try {
    awaitTask(vn::toolkit::MethodChannel(u"shell_helper"_s)
                  .invokeMethod(u"appMutex"_s,
                                QVariantMap{{u"mutexName"_s, u"Local\\../../x"_s}, {u"release"_s, false}}));
    FAIL() << "accepted";
  } catch (const vn::toolkit::PlatformException& error) {
    EXPECT_EQ(error.code(), u"mutex_failed"_s);
  }
  EXPECT_FALSE(QFileInfo::exists(vn::toolkit::ensureRuntimeDir() + u"/../x.lock"_s));
}

TEST_F(StandinBehaviourTest, ProgramsStartFromArgumentListsAndNeverThroughAShell) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dirPath()));
  EXPECT_TRUE(awaitTask(ShellHelper::shellExecuteProcess(u"echo"_s, u"a;touch x"_s)));
  EXPECT_TRUE(awaitTask(ShellHelper::shellExecuteProcess(u"echo"_s, u"$(touch y) `touch z`"_s)));
  vn::test::waitUntil([] { return false; }, 500);
  QDir::setCurrent(previous);
  EXPECT_FALSE(QFileInfo::exists(filePath(u"x"_s)));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"y"_s)));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"z"_s)));

  // The arguments text is split as a command line is, quotes kept together.
  const QString probe = QString::fromUtf8(VN_SHELL_HELPER_PROBE_PATH);
  qputenv("VN_PROBE_ARGS_FILE", QFile::encodeName(filePath(u"args.json"_s)));
  EXPECT_TRUE(awaitTask(ShellHelper::shellExecuteProcess(probe, uR"(--mod=x "a;touch x" y)"_s)));
  EXPECT_EQ(startedWith(filePath(u"args.json"_s)), (QJsonArray{u"--mod=x"_s, u"a;touch x"_s, u"y"_s}));

  // The service program under its Windows name starts as the program beside it.
  QFile::remove(filePath(u"args.json"_s));
  EXPECT_TRUE(awaitTask(ShellHelper::runAsAdmin(probe + u".exe"_s)));
  EXPECT_EQ(startedWith(filePath(u"args.json"_s)), (QJsonArray{u"--mod=helper"_s, u"--cmd=service.start"_s}));
  EXPECT_FALSE(awaitTask(ShellHelper::runAsAdmin(filePath(u"missing.exe"_s))));
  qunsetenv("VN_PROBE_ARGS_FILE");
}

TEST_F(StandinBehaviourTest, AShortcutIsADesktopEntryWithQuotedArguments) {
  const QString target = filePath(u"my app/Tarvel"_s);
  ASSERT_TRUE(
      awaitTask(ShellHelper::createShortcut(filePath(u"Remote 1.lnk"_s), target, filePath(u"my app"_s),
                                            uR"(--mod=fastcontrol --fastcode=a$b --control=5%)"_s, target)));
  const QString entry = filePath(u"Remote 1.desktop"_s);
  ASSERT_TRUE(QFileInfo::exists(entry));
  QSettings read(entry, QSettings::IniFormat);
  read.beginGroup(u"Desktop Entry"_s);
  EXPECT_EQ(read.value(u"Name"_s).toString(), u"Remote 1"_s);
  EXPECT_EQ(read.value(u"Comment"_s).toString(), u"PEXA Software"_s);
  EXPECT_EQ(read.value(u"Path"_s).toString(), filePath(u"my app"_s));
  const QString exec =
      QString::fromUtf8(readFile(u"Remote 1.desktop"_s)).section(u"Exec="_s, 1).section(u'\n', 0, 0);
  EXPECT_EQ(exec, u"\""_s + target + uR"(" --mod=fastcontrol "--fastcode=a\\$b" --control=5%%)"_s);
  EXPECT_TRUE(QFileInfo(entry).isExecutable());
  // A line break cannot go into a desktop entry.
  EXPECT_FALSE(awaitTask(
      ShellHelper::createShortcut(filePath(u"bad.lnk"_s), target, dirPath(), u"a\nExec=x"_s, target)));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"bad.desktop"_s)));
}

TEST_F(StandinBehaviourTest, CheckSignPassesOnlyAFileSignedUnderTheInstallationKey) {
  const vn::test::Ed25519TestSigner signer;
  const QString helper = writeFile(u"p2ptelemetry"_s, QByteArray(4096, 'x'));
  ASSERT_TRUE(signer.signFile(helper));
  const QString settings =
      writeFile(u"install-settings.ini"_s,
                "[shell_helper]\nsign_public_key=" + signer.publicKeyHex().toLatin1() + "\n");
  const QString unset = writeFile(u"unset.ini"_s, "[shell_helper]\n");
  const QByteArray before = qgetenv("VN_INSTALL_SETTINGS");
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings));
  EXPECT_TRUE(awaitTask(ShellHelper::checkSign(helper)));

  QByteArray changed = readFile(u"p2ptelemetry"_s);
  changed[100] = 'y';
  writeFile(u"p2ptelemetry"_s, changed);
  EXPECT_FALSE(awaitTask(ShellHelper::checkSign(helper)));
  EXPECT_FALSE(awaitTask(ShellHelper::checkSign(filePath(u"unsigned"_s))));

  const QString other = writeFile(u"other"_s, "other");
  ASSERT_TRUE(vn::test::Ed25519TestSigner().signFile(other));
  EXPECT_FALSE(awaitTask(ShellHelper::checkSign(other))) << "signed under another key";

  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(unset));
  ASSERT_TRUE(signer.signFile(helper));
  EXPECT_FALSE(awaitTask(ShellHelper::checkSign(helper))) << "no key, no pass";
  before.isEmpty() ? qunsetenv("VN_INSTALL_SETTINGS") : qputenv("VN_INSTALL_SETTINGS", before);
}

TEST_F(StandinBehaviourTest, TheCloudCacheFolderMoves) {
  writeFile(u"cache/a/b.bin"_s, "bytes");
  EXPECT_TRUE(
      awaitTask(ShellHelper::moveCloudCache(filePath(u"cache"_s), filePath(u"moved/cache"_s), u"Moving"_s)));
  EXPECT_EQ(readFile(u"moved/cache/a/b.bin"_s), QByteArray("bytes"));
  writeFile(u"busy/keep"_s, "k");
  writeFile(u"second/file"_s, "f");
  EXPECT_FALSE(awaitTask(ShellHelper::moveCloudCache(filePath(u"second"_s), filePath(u"busy"_s), u"T"_s)));
  EXPECT_EQ(readFile(u"busy/keep"_s), QByteArray("k"));
  EXPECT_FALSE(awaitTask(ShellHelper::moveCloudCache(u"relative"_s, filePath(u"x"_s), u"T"_s)));
  EXPECT_FALSE(
      awaitTask(ShellHelper::moveCloudCache(filePath(u"second"_s), filePath(u"second/inside"_s), u"T"_s)));
}

TEST_F(StandinBehaviourTest, UrlsAndFoldersOpenWithTheDesktopsHandler) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
  QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
  EXPECT_TRUE(awaitTask(ShellHelper::openUrl(u"https://example.invalid/help"_s)));
  EXPECT_TRUE(awaitTask(ShellHelper::openUrl(dirPath())));
  EXPECT_FALSE(awaitTask(ShellHelper::openUrl(u"not a url"_s)));
  QDesktopServices::unsetUrlHandler(u"https"_s);
  QDesktopServices::unsetUrlHandler(u"file"_s);
  EXPECT_EQ(catcher.opened,
            (QList<QUrl>{QUrl(u"https://example.invalid/help"_s), QUrl::fromLocalFile(dirPath())}));
}

TEST_F(StandinBehaviourTest, TheUiShellStandInStarts) {
  qputenv("VN_UI_SHELL_PROGRAM", QByteArray(VN_UI_SHELL_STANDIN_PATH));
  EXPECT_TRUE(awaitTask(ShellHelper::startPexaUIShell()));
  const QString started = vn::toolkit::ensureRuntimeDir() + u"/uishell-standin.jsonl"_s;
  EXPECT_TRUE(vn::test::waitUntil([&] { return QFileInfo(started).size() > 0; }));
  qputenv("VN_UI_SHELL_PROGRAM", QFile::encodeName(filePath(u"missing"_s)));
  EXPECT_FALSE(awaitTask(ShellHelper::startPexaUIShell()));
  qunsetenv("VN_UI_SHELL_PROGRAM");
  EXPECT_FALSE(awaitTask(ShellHelper::isPexaUIShell()));
}

TEST_F(StandinBehaviourTest, MonitorsAndProxyComeFromTheSystem) {
  const QList<QVariantMap> monitors = awaitTask(ShellHelper::getMonitorInfo());
  ASSERT_FALSE(monitors.isEmpty());
  const QVariantMap first = monitors.first();
  EXPECT_EQ(first.value(u"index"_s), QVariant(qint64(0)));
  EXPECT_GT(first.value(u"right"_s).toLongLong(), first.value(u"left"_s).toLongLong());
  EXPECT_GT(first.value(u"bottom"_s).toLongLong(), first.value(u"top"_s).toLongLong());
  EXPECT_TRUE(first.contains(u"primary"_s));

  const QByteArray saved = qgetenv("http_proxy");
  for (const char* name :
       {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
    qunsetenv(name);
  EXPECT_TRUE(awaitTask(ShellHelper::getIEProxyInfo()).isEmpty());
  qputenv("http_proxy", "http://127.0.0.1:3128");
  EXPECT_EQ(awaitTask(ShellHelper::getIEProxyInfo()),
            (QMap<QString, QString>{{u"ip"_s, u"127.0.0.1"_s}, {u"port"_s, u"3128"_s}}));
  saved.isEmpty() ? qunsetenv("http_proxy") : qputenv("http_proxy", saved);
}

TEST_F(StandinBehaviourTest, WallpaperEventsReachTheBroadcast) {
  int changes = 0;
  QObject::connect(&ShellHelper::wallerpaperChanges(), &WallpaperChanges::changed, [&changes] { ++changes; });
  ASSERT_TRUE(vn::test::waitUntil([] { return standin::raiseWallpaperChange(); }, 5000));
  EXPECT_TRUE(vn::test::waitUntil([&] { return changes == 1; }));
}

TEST_F(StandinBehaviourTest, TheHolderRaisesWhatItIsHandedItself) {
  ASSERT_FALSE(awaitTask(ShellHelper::appMutex(false)));
  QStringList raised;
  vn::toolkit::EngineMethodChannel(u"com.pexa/fastcode_channel"_s)
      .setMethodCallHandler([&raised](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        raised << call.method + u" "_s + call.arguments.toString();
        result.success(u"finish"_s);
      });
  EXPECT_TRUE(awaitTask(ShellHelper::startFastCodeControl({u"--mod=fastcontrol"_s, u"--fastcode=1"_s})));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !raised.isEmpty(); }));
  EXPECT_EQ(raised, QStringList{u"onFastCodeControl --mod=fastcontrol,--fastcode=1"_s});
  vn::toolkit::EngineMethodChannel(u"com.pexa/fastcode_channel"_s).setMethodCallHandler({});

  // Nobody listens on the web sign-in channel yet: the holder says so in its log.
  EXPECT_TRUE(awaitTask(ShellHelper::startLogin({u"x-vn-tarvel-auth://oauth?code=9"_s})));
  EXPECT_TRUE(vn::test::waitUntil([this] {
    for (const QJsonObject& line : logLines()) {
      if (line.value(u"event"_s) == u"raise"_s && line.value(u"method"_s) == u"onWebLogin"_s) {
        return line.value(u"outcome"_s) == u"not implemented"_s;
      }
    }
    return false;
  }));
  // The handed-over code is in the log as a digest only, and the log is this user's alone.
  for (const QJsonObject& line : logLines()) {
    EXPECT_FALSE(QJsonDocument(line).toJson().contains("code=9")) << QJsonDocument(line).toJson().constData();
  }
  EXPECT_EQ(QFile::permissions(standin::callLogPath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  EXPECT_FALSE(awaitTask(ShellHelper::taskbarSeamlessClick(7))) << "no such taskbar choice";
  EXPECT_TRUE(awaitTask(ShellHelper::appMutex(true)));
}

}  // namespace

#include "shell_helper_standin_test.moc"
