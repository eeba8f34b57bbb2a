#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <bit>

#include "app_cloud_storage_environment.h"
#include "await_task.h"
#include "cloud_disk_paths.h"
#include "cloud_storage_process_manager.h"
#include "fake_cloud_storage_environment.h"
#include "http_test_support.h"
#include "os_version.h"
#include "standin_cloud_storage_platform.h"
#include "rpc_server_manager.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_rpc_server_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool waitForCloud(const std::function<bool()>& done, int timeoutMs = 8000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QList<QJsonObject> readLines(const QString& path) {
  QList<QJsonObject> lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
  }
  return lines;
}

// Hands every call on to the stand-in library and keeps the writes and withdrawals, each with
// whether the watched process still had its helper at that moment.
class WatchingServerBackend final : public IRpcServerBackend {
 public:
  void startService(uint32_t serviceId, const QString& endpointName) override {
    VNRpcServerMgr::share().startService(serviceId, endpointName);
  }
  void writeData(uint32_t serviceId, const QString& text) override {
    note(u"write %1 %2"_s.arg(serviceId).arg(text));
    VNRpcServerMgr::share().writeData(serviceId, text);
  }
  void stopService(uint32_t serviceId) override {
    note(u"stop %1"_s.arg(serviceId));
    VNRpcServerMgr::share().stopService(serviceId);
  }

  std::weak_ptr<CloudStorageProcess> watched;
  QStringList calls;

 private:
  void note(const QString& call) {
    const auto process = watched.lock();
    calls << call + (process && process->hasHelperProcess() ? u" (helper running)"_s : QString());
  }
};

class CloudStorageTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    RpcServerManager::instance().setBackend(server);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    QFile driver(_folder.path() + u"/vn-webdav.so"_s);
    driver.open(QIODevice::WriteOnly);
    env->driverFile = driver.fileName();
    env->helper = vn::platform::editionProgramPath(u"Tarvel"_s);
    env->helperDir = vn::platform::installationParentDir();
    env->localAppData = _folder.path() + u"/Local"_s;
    env->config.insert(u"base/cloud_disk_guide"_s, u"1"_s);
    CloudStorageProcessManager::instance().setEnvironment(env, platform);
    standin().script({{u"path"_s, u"/cloud-files/service"_s},
                      {u"body"_s, QJsonObject{{u"service"_s, QJsonObject{{u"id"_s, 1}, {u"total_size"_s, 1024}}}}}});
    standin().script({{u"path"_s, u"/cloud-files/tmp-token"_s},
                      {u"body"_s, QJsonObject{{u"username"_s, u"dav-user"_s}, {u"password"_s, u"dav-pass"_s}, {u"ttl"_s, 60}}}});
  }
  void TearDown() override {
    CloudStorageProcessManager::instance().clearProcess();
    QCoreApplication::processEvents();
    CloudStorageProcessManager::instance().setEnvironment(nullptr, nullptr);
    RpcServerManager::instance().setBackend(nullptr);
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }

  static QList<QJsonObject> helperLog() {
    return readLines(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/clouddisk-helper.log"_s);
  }
  QList<QJsonObject> helperCommands() const {
    QList<QJsonObject> commands;
    for (const QJsonObject& line : helperLog()) {
      if (line.contains(u"command"_s)) commands << line;
    }
    return commands;
  }
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  std::shared_ptr<CloudStorageProcess> accountProcess() {
    auto& manager = CloudStorageProcessManager::instance();
    manager.setCurrentKey(manager.accountKey());
    return manager.getProcess(manager.accountKey());
  }
  void switchOn(const std::shared_ptr<CloudStorageProcess>& process, QList<bool>* states = nullptr) {
    vn::test::awaitTask(process->openCloudStorageSwitch(
        {{u"key"_s, u"cloudStorage"_s}, {u"isOpen"_s, true}, {u"productid"_s, 3}},
        [states](bool open) { if (states) *states << open; }));
  }

  QTemporaryDir _folder;
  std::shared_ptr<vn::test::FakeCloudStorageEnvironment> env = std::make_shared<vn::test::FakeCloudStorageEnvironment>();
  std::shared_ptr<StandinCloudStoragePlatform> platform = std::make_shared<StandinCloudStoragePlatform>();
  std::shared_ptr<WatchingServerBackend> server = std::make_shared<WatchingServerBackend>();
};

}  // namespace

TEST_F(CloudStorageTest, SwitchingOnMountsThroughTheHelperAndOffTearsDown) {
  auto process = accountProcess();
  QList<bool> states;
  switchOn(process, &states);
  ASSERT_TRUE(waitForCloud([&] { return helperCommands().size() >= 3 && process->mounted; }));
  // The service executable of the edition, run in helper mode from the installation's parent.
  const QJsonObject started = helperLog().value(0);
  EXPECT_EQ(started.value(u"program"_s).toString(), vn::platform::installationParentDir() + u"/Tarvel"_s);
  EXPECT_EQ(started.value(u"arguments"_s).toArray(), QJsonArray{u"--mod=rcloneserver"_s});
  EXPECT_EQ(started.value(u"started"_s).toString(), vn::platform::installationParentDir());
  const QList<QJsonObject> commands = helperCommands();
  EXPECT_EQ(commands.at(0).value(u"command"_s).toString(), u"cachedir/set"_s);
  EXPECT_EQ(commands.at(0).value(u"dir"_s).toString(), QDir::cleanPath(_folder.path() + u"/Local/rclone"_s));
  EXPECT_EQ(commands.at(1).value(u"userAgent"_s).toString(), u"VornicTest/1.0"_s);
  const QJsonObject mount = commands.at(2);
  EXPECT_EQ(mount.value(u"_order"_s).toArray(),
            (QJsonArray{u"command"_s, u"fs"_s, u"url"_s, u"password"_s, u"username"_s, u"mountPoint"_s,
                        u"volumeName"_s, u"cacheMode"_s, u"diskSpaceTotalSize"_s, u"readOnly"_s, u"key"_s}));
  EXPECT_EQ(mount.value(u"mountPoint"_s).toString(), u"E:"_s);
  EXPECT_EQ(mount.value(u"volumeName"_s).toString(), u"TarvelCloud"_s);
  EXPECT_EQ(mount.value(u"cacheMode"_s).toInt(), 2);
  EXPECT_EQ(mount.value(u"diskSpaceTotalSize"_s).toInt(), 1024);
  EXPECT_TRUE(mount.value(u"readOnly"_s).toBool());  // the token answer had no "bind"
  EXPECT_EQ(mount.value(u"username"_s).toString(), u"dav-user"_s);
  EXPECT_TRUE(mount.value(u"password"_s).toString().startsWith(u"sha256:"_s));
  EXPECT_EQ(mount.value(u"url"_s).toString(), u"https://dav.example/"_s);
  EXPECT_EQ(env->config.value(u"base/local_cloud_disk"_s), u"1"_s);
  EXPECT_EQ(env->configWrites.filter(u"base/rclone_fs="_s).size(), 1);
  const QJsonObject token = QJsonDocument::fromJson(callsTo(u"/cloud-files/tmp-token"_s).value(0).value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(token.value(u"clientid"_s).toString(), u"cid-9"_s);
  EXPECT_TRUE(token.value(u"to_is_write"_s).toBool());
  ASSERT_TRUE(waitForCloud([&] { return !callsTo(u"/cloud-files/bind-status"_s).isEmpty(); }));
  const QJsonObject status = QJsonDocument::fromJson(callsTo(u"/cloud-files/bind-status"_s).last().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(status.value(u"is_open"_s).toInt(), 1);
  EXPECT_EQ(status.value(u"config"_s).toObject().value(u"remoteid"_s).toString(), u"77"_s);
  EXPECT_EQ(states.value(0), true);

  // Off: unmount, withdraw, end the helper, report closed. The helper is killed right after the
  // withdrawal, so whether it read and logged the unmount first is up to the scheduler: the order
  // is checked where the app hands the calls over, while the helper still runs.
  server->watched = process;
  server->calls.clear();
  const uint32_t serviceId = process->serviceId;
  vn::test::awaitTask(process->openCloudStorageSwitch({{u"key"_s, u"cloudStorage"_s}, {u"isOpen"_s, false}}, {}));
  EXPECT_EQ(server->calls,
            (QStringList{u"write %1 {\"command\":\"mount/unmount\",\"mountPoint\":\"E:\"} (helper running)"_s.arg(serviceId),
                         u"stop %1 (helper running)"_s.arg(serviceId)}));
  EXPECT_FALSE(process->hasHelperProcess());
  EXPECT_FALSE(process->mounted);
  // What the helper did read after the mount is that unmount and nothing else.
  const QList<QJsonObject> afterOff = helperCommands();
  EXPECT_LE(afterOff.size(), 4);
  for (qsizetype at = 3; at < afterOff.size(); ++at) {
    EXPECT_EQ(afterOff.at(at).value(u"command"_s).toString(), u"mount/unmount"_s);
    EXPECT_EQ(afterOff.at(at).value(u"mountPoint"_s).toString(), u"E:"_s);
  }
  const QJsonObject closed = QJsonDocument::fromJson(callsTo(u"/cloud-files/bind-status"_s).last().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(closed.value(u"is_open"_s).toInt(), 0);
}

TEST_F(CloudStorageTest, ConditionsThatStopTheFlowEarly) {
  // Every letter from C to Z taken.
  platform->driveMask = 0x03FFFFFC;
  auto process = accountProcess();
  switchOn(process);
  EXPECT_FALSE(process->driveChosen);
  EXPECT_EQ(process->serviceId, 0u);

  // A disk answer without a "service" map: no token request.
  platform->driveMask = 0x0C;
  standin().clearLog();
  standin().script({{u"path"_s, u"/cloud-files/service"_s}, {u"body"_s, QJsonObject{{u"other"_s, 1}}}});
  switchOn(process);
  EXPECT_TRUE(callsTo(u"/cloud-files/tmp-token"_s).isEmpty());

  // Before Windows 7 nothing happens.
  platform->versionText = u"6.0"_s;
  env->configWrites.clear();
  standin().script({{u"path"_s, u"/cloud-files/service"_s}, {u"body"_s, QJsonObject{{u"service"_s, QJsonObject{}}}}});
  switchOn(process);
  EXPECT_FALSE(process->driveChosen);
  EXPECT_TRUE(env->configWrites.filter(u"rclone_fs"_s).isEmpty());

  // With the link down no helper starts, and none counts as started: the next switch tries again.
  platform->versionText = u"10.0.19045"_s;
  env->connected = false;
  switchOn(process);
  EXPECT_TRUE(process->driveChosen);
  EXPECT_FALSE(process->helperStarted);
  EXPECT_EQ(process->serviceId, 0u);
  env->connected = true;

  // Without the driver the service is asked to install it.
  platform->registryKeyPresent = false;
  switchOn(process);
  EXPECT_TRUE(env->calls.contains(u"download winfsp.msi 0.0.0 driver/winfsp 1"_s));
}

TEST_F(CloudStorageTest, ClientDisksFromTheService) {
  auto& manager = CloudStorageProcessManager::instance();
  const QByteArray request = R"({"open":2,"username":"u","password":"p","total_size":"50","url":"https://c/"})";
  vn::test::awaitTask(manager.handleOpenClientCloudDisk({0, u"2"_s, QString::fromUtf8(request)}));
  EXPECT_TRUE(env->calls.contains(u"response 2 1"_s));
  EXPECT_EQ(manager.currentKey(), u"client2"_s);
  auto process = manager.getProcess(u"client2"_s);
  // The helper logs what it read on its own time: wait for the line, not only the send.
  ASSERT_TRUE(waitForCloud([&] { return process->mounted && helperCommands().size() >= 3; }));
  const QJsonObject mount = helperCommands().value(2);
  EXPECT_TRUE(mount.value(u"readOnly"_s).toBool());
  EXPECT_EQ(mount.value(u"diskSpaceTotalSize"_s).toInt(), 50);
  EXPECT_TRUE(env->calls.contains(u"notice cloudDisk_Controlled cloudDiskControlledView clientIdx=2 index=2 cloudDiskDriveName=E:"_s));

  // open 0 cleans that disk and answers 0.
  vn::test::awaitTask(manager.handleOpenClientCloudDisk({0, u"2"_s, uR"({"open":0})"_s}));
  EXPECT_TRUE(env->calls.contains(u"response 2 0"_s));
  EXPECT_FALSE(manager.containProcess(u"client2"_s));

  // An empty password is refused and mounts nothing.
  env->calls.clear();
  vn::test::awaitTask(manager.handleOpenClientCloudDisk({0, u"3"_s, uR"({"open":1,"username":"u","password":""})"_s}));
  EXPECT_EQ(env->calls, (QStringList{u"response 3 0"_s}));
  EXPECT_FALSE(manager.getProcess(u"client3"_s)->driveChosen);

  // Malformed requests answer nothing and break nothing.
  vn::test::awaitTask(manager.handleOpenClientCloudDisk({0, u"4"_s, u"{broken"_s}));
  vn::test::awaitTask(manager.handleOpenClientCloudDisk({0, u"4"_s}));
  EXPECT_EQ(env->calls, (QStringList{u"response 3 0"_s}));
}

TEST_F(CloudStorageTest, DialogPageScriptAndGuideEvents) {
  EXPECT_EQ(CloudStorageProcess::sureSwitchBindScript(5, u"a'b"_s, u"k\\"_s),
            u"triggerClientEvent('sureSwitchBindStorage', {productid: 5,clientid:'a\\'b', key:'k\\\\'});"_s);
  auto process = accountProcess();
  QStringList scripts;
  process->openDialogWebPage({{u"url"_s, u"https://page/"_s}, {u"pageSize"_s, QVariantMap{{u"width"_s, 300}}}},
                             [&scripts](const QString& script) { scripts << script; });
  EXPECT_TRUE(env->calls.contains(u"dialog 'https://page/' 300x0"_s));
  auto& manager = CloudStorageProcessManager::instance();
  manager.handleCloudStorageChannelEvents({{u"event"_s, u"foo"_s}});
  manager.handleCloudStorageChannelText(u"not json"_s);
  manager.handleCloudStorageChannelText(uR"({"noevent":"closeWebPageDialog"})"_s);
  EXPECT_FALSE(env->calls.contains(u"close dialog"_s));
  manager.handleCloudStorageChannelEvents(
      {{u"event"_s, u"sureSwitchBindStorage"_s},
       {u"data"_s, QVariantMap{{u"productid"_s, 5}, {u"clientid"_s, u"a'b"_s}, {u"key"_s, u"k\\"_s}}}});
  EXPECT_EQ(scripts, (QStringList{u"triggerClientEvent('sureSwitchBindStorage', {productid: 5,clientid:'a\\'b', key:'k\\\\'});"_s}));
  EXPECT_TRUE(env->calls.contains(u"close dialog"_s));
  env->calls.clear();
  manager.handleCloudStorageChannelText(uR"({"event":"closeWebPageDialog"})"_s);
  EXPECT_EQ(env->calls, (QStringList{u"close dialog"_s}));

  // The guide shows on the first switch only.
  env->config.insert(u"base/cloud_disk_guide"_s, u"0"_s);
  env->singlePointAllowed = false;
  switchOn(process);
  switchOn(process);
  EXPECT_EQ(env->calls.filter(u"dialog ''"_s), (QStringList{u"dialog '' 400x456"_s}));
}

TEST_F(CloudStorageTest, MovingTheCacheKeepsAFolderThatStillHoldsFiles) {
  auto process = accountProcess();
  const QString oldDir = _folder.path() + u"/old-cache"_s;
  env->config.insert(u"base/cloud_disk_cache_dir"_s, oldDir);
  EXPECT_FALSE(vn::test::awaitTask(process->moveCacheDir(u"/new"_s, u"t"_s)));  // missing folder

  QDir().mkpath(oldDir);
  QFile left(oldDir + u"/left.bin"_s);
  left.open(QIODevice::WriteOnly);
  left.close();
  EXPECT_TRUE(vn::test::awaitTask(process->moveCacheDir(u"/new"_s, u"t"_s)));
  EXPECT_TRUE(QFile::exists(oldDir + u"/left.bin"_s));
  EXPECT_FALSE(log.matching(u"[cloud_storage_process][moveCacheDir] old cache dir not empty, kept"_s).isEmpty());

  env->moveAction = [](const QString& from, const QString&) { QFile::remove(from + u"/left.bin"_s); };
  EXPECT_TRUE(vn::test::awaitTask(process->moveCacheDir(u"/new"_s, u"t"_s)));
  EXPECT_FALSE(QFileInfo::exists(oldDir));
}

TEST(AppCloudStorageEnvironmentTest, InstallationPathsAndUnsetHooks) {
  const auto environment = makeAppCloudStorageEnvironment({});
  QDir parent(QCoreApplication::applicationDirPath());
  parent.cdUp();
  EXPECT_EQ(environment->helperProgram(), parent.absolutePath() + u"/Tarvel"_s);
  EXPECT_EQ(makeAppCloudStorageEnvironment({}, u"TarvelRemote"_s)->helperProgram(),
            parent.absolutePath() + u"/TarvelRemote"_s);
  EXPECT_EQ(environment->helperWorkingDir(), parent.absolutePath());
  EXPECT_EQ(environment->driverFilePath(), parent.absolutePath() + u"/driver/winfsp/libvn-webdav.so"_s);
  EXPECT_EQ(environment->clientId(), QString());
  EXPECT_FALSE(vn::test::awaitTask(environment->singleStatusConnectCheck()));
  EXPECT_FALSE(vn::test::awaitTask(environment->moveCloudCache(u"a"_s, u"b"_s, u"t"_s)));
  EXPECT_NO_THROW(environment->showGuideDialog({}, 1, 1));
}

namespace {

// Sets or unsets an environment variable for one scope and puts the old state back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value)
      : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
    set(value);
  }
  ~ScopedEnv() { set(_had ? _old.constData() : nullptr); }
  void set(const char* value) {
    if (value) qputenv(_name, value); else qunsetenv(_name);
  }

 private:
  const char* _name;
  bool _had;
  QByteArray _old;
};

}  // namespace

// The cache folder's parent on this platform: "Local" beside APPDATA when that is set, else the
// user's cache folder; the empty text only without a home folder.
TEST(AppCloudStorageEnvironmentTest, LocalAndRoamingApplicationDataFolders) {
  struct Case {
    const char* appData;
    const char* xdgCache;
    const char* home;
    QString expected;
  };
  const Case cases[] = {
      {"/users/u/AppData/Roaming", "/xdg/cache", "/home/u", u"/users/u/AppData/Local"_s},
      {"/users/u/AppData/Roaming/", nullptr, "/home/u", u"/users/u/AppData/Local"_s},
      {nullptr, "/xdg/cache", "/home/u", u"/xdg/cache"_s},
      {nullptr, "relative/cache", "/home/u", u"/home/u/.cache"_s},
      {"", nullptr, "/home/u", u"/home/u/.cache"_s},
      {nullptr, nullptr, nullptr, QString()},
  };
  ScopedEnv appData("APPDATA", nullptr), cache("XDG_CACHE_HOME", nullptr), home("HOME", nullptr),
      config("XDG_CONFIG_HOME", "/xdg/config");
  const auto environment = makeAppCloudStorageEnvironment({});
  for (const Case& c : cases) {
    appData.set(c.appData);
    cache.set(c.xdgCache);
    home.set(c.home);
    EXPECT_EQ(environment->localAppDataFolder(), c.expected)
        << (c.appData ? c.appData : "-") << ' ' << (c.xdgCache ? c.xdgCache : "-");
  }
  appData.set(nullptr);
  EXPECT_EQ(vn::platform::roamingAppDataDir(), u"/xdg/config"_s);
  appData.set("/users/u/AppData/Roaming");
  EXPECT_EQ(vn::platform::roamingAppDataDir(), u"/users/u/AppData/Roaming"_s);
}

TEST_F(CloudStorageTest, ThePlatformOfTheProductIsThisMachines) {
  const std::shared_ptr<ICloudStoragePlatform> system = makeSystemCloudStoragePlatform();
  // The root file system's volume is a mounted device with space: C is taken, and no more letters
  // than this machine has volumes of devices.
  const uint32_t mask = system->logicalDriveMask();
  QSet<QByteArray> devices;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady() && volume.bytesTotal() > 0 && volume.device().startsWith("/dev/")) {
      devices.insert(volume.device());
    }
  }
  EXPECT_EQ(mask & 0x3u, 0u) << "A and B are never taken";
  EXPECT_EQ(qsizetype(std::popcount(mask)), std::min<qsizetype>(devices.size(), 24));
  if (!devices.isEmpty()) {
    EXPECT_NE(mask & (1u << 2), 0u);
  }
  EXPECT_FALSE(system->machineRegistryKeyExists(u"SYSTEM\\CurrentControlSet\\Services\\WinFsp"_s));
  EXPECT_EQ(system->osVersionText(), vn::platform::windowsVersionText());
  EXPECT_FALSE(system->osVersionText().isEmpty());

  // A manager given no platform decides on this machine's: with the driver's file in place but no
  // driver installed, switching on asks the service for the driver instead of mounting.
  CloudStorageProcessManager::instance().setEnvironment(env, nullptr);
  auto process = accountProcess();
  ASSERT_TRUE(QFileInfo::exists(env->driverFile));
  switchOn(process);
  EXPECT_TRUE(env->calls.contains(u"download winfsp.msi 0.0.0 driver/winfsp 1"_s)) << env->calls.join(u"\n"_s).toStdString();
  EXPECT_FALSE(process->driveChosen);
}
