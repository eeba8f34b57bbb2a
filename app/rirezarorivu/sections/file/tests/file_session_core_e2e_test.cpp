// A file session on the real feature manager and file connector over the stand-in core, the
// feature connected through the core's connect sequence: the cap of the connect answer reaches
// the core, the link probe switches it off on the core's direct UDP link, and the tool server's
// folder creation reaches the core with the host's separator.

#include <QtCore/QCborArray>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <algorithm>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "browse_controller.h"
#include "file_item_fixture.h"
#include "file_link_policy.h"
#include "file_session.h"
#include "http_file_command_adapter.h"
#include "reconnect_fixture.h"
#include "transfer_commands.h"
#include "transfer_engine.h"
#include "transfer_queue.h"
#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class FileSessionCoreTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    // The stand-in core serves the whole test program: each test starts from a bare host disk,
    // whatever the tests before it left there.
    const QDir hosts(harness().filesRoot());
    for (const QString& host : hosts.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QDir(hosts.filePath(host)).removeRecursively();
    }
    // What the back end puts in some hosts' connect answers: the cap, enciphered by the core.
    ExpressInfo answer = desktopAnswer();
    RemoteAddrInfo access;
    RemoteAddrSvrInfo server;
    server.auth = ExtensionEncryptOnString::encryptWith(harness().library(), uR"({"file":512})"_s, true, std::nullopt);
    access.server = server;
    answer.access = access;
    services->answerOnSuccess = answer;
  }
  void TearDown() override {
    if (session) session->dispose();
    session.reset();
    ReconnectTest::TearDown();
  }
  std::shared_ptr<FileSession> makeSession() {
    FileSessionServices defaults = FileSessionServices::defaults();
    defaults.startUploadLog = false;
    return FileSession::create(u"FS1"_s, PluginConnectSourceType::unknown, std::move(defaults));
  }
  QList<QJsonArray> since(qint64 from, const QString& fn) const { return harness().argsOf(from, fn); }

  std::shared_ptr<FileSession> session;
};

TEST_F(FileSessionCoreTest, TheCapReachesTheCoreAndTheUdpLinkSwitchesItOff) {
  const auto connector = connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  ASSERT_TRUE(connector);
  const qint64 pid = *connector->_pluginId();
  const qint64 from = harness().mark();
  session = makeSession();

  const QList<QJsonArray> caps = since(from, u"control_file_set_speed_limit"_s);
  ASSERT_EQ(caps.size(), 1);
  EXPECT_EQ(caps[0], (QJsonArray{pid, 512}));
  ASSERT_EQ(since(from, u"control_file_enable_speed_limit"_s).size(), 1);
  EXPECT_EQ(since(from, u"control_file_enable_speed_limit"_s)[0], (QJsonArray{pid, 1}));

  clock->advance(FileLinkPolicy::kLinkProbeDelayMs);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return session->linkPolicy().isLinkProbed(); }));
  const QList<QJsonArray> switches = since(from, u"control_file_enable_speed_limit"_s);
  ASSERT_EQ(switches.size(), 2);
  EXPECT_EQ(switches[1], (QJsonArray{pid, 0})) << "the stand-in core links directly over UDP";
  EXPECT_EQ(log.matching(u"[file_link_policy] [_onLinkProbeCompleted] isUdpP2p: true, isForwardingChannel: false"_s).size(), 1);
}

TEST_F(FileSessionCoreTest, AFolderOfTheToolServerReachesTheCoreWithTheHostsSeparator) {
  connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  session = makeSession();
  const qint64 from = harness().mark();
  awaitTask(session->httpAdapter().run(VNUIEventType::remote_file_mkdir,
                                       QCborValue(QCborMap{{u"path"_s, u"C:\\a"_s}, {u"name"_s, u"b"_s}})));
  bool created = false;
  for (const QJsonArray& args : since(from, u"control_file_operate_file"_s)) {
    if (args.at(1).toInt() == 3 && args.at(3).toString() == u"C:\\a\\b"_s) created = true;
  }
  EXPECT_TRUE(created) << "op 3 with the Windows host's own separator";
}

// The tool server's upload on the core's real file transfer: started, its state read while the
// engine polls, and done once the core's end event came back through the bound engine.
TEST_F(FileSessionCoreTest, AnUploadOfTheToolServerRunsToItsEndOnTheCore) {
  connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  session = makeSession();
  QTemporaryDir dir;
  const QString local = dir.filePath(u"report.bin"_s);
  QFile file(local);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(64 * 1024, 'x'));
  file.close();
  const auto run = [this](VNUIEventType type, const QCborMap& payload) {
    return awaitTask(session->httpAdapter().run(type, QCborValue(payload)));
  };
  ASSERT_EQ(run(VNUIEventType::remote_file_mkdir, QCborMap{{u"path"_s, u"C:\\"_s}, {u"name"_s, u"in"_s}})
                .toMap()
                .value(u"status"_s)
                .toString(),
            u"success"_s);
  const QCborMap started = run(VNUIEventType::remote_file_transferfile,
                               QCborMap{{u"session_id"_s, u"s1"_s}, {u"local_path"_s, local},
                                        {u"remote_path"_s, u"C:\\in\\"_s}, {u"override"_s, false},
                                        {u"transfer_type"_s, u"upload"_s}})
                               .toMap();
  ASSERT_EQ(started.value(u"message"_s).toString(), u"transfer started, please call transferstate to get the progress"_s);
  const QString id = started.value(u"transfer_id"_s).toString();

  const auto state = [&] {
    const QCborArray states =
        run(VNUIEventType::remote_file_transferstate, QCborMap{{u"session_id"_s, u"s1"_s}, {u"transfer_id"_s, id}})
            .toArray();
    return states.size() == 1 ? states.at(0).toMap() : QCborMap();
  };
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    return state().value(u"is_done"_s).toBool();
  }));
  const QCborMap done = state();
  EXPECT_EQ(done.value(u"transfer_status"_s).toString(), u"transferred"_s);
  EXPECT_EQ(done.value(u"progress_percent"_s).toInteger(), 100);
  EXPECT_EQ(done.value(u"remote_path"_s).toString(), u"C:\\in\\"_s);

  bool listed = false;
  for (const QCborValue& entry : run(VNUIEventType::remote_file_list, QCborMap{{u"path"_s, u"C:\\in"_s}}).toArray()) {
    if (entry.toMap().value(u"name"_s).toString() == u"report.bin"_s) listed = true;
  }
  EXPECT_TRUE(listed) << "the file is on the host";
}

// Files dropped on the flash-transfer window, forwarded to a flash session of a Windows host
// without a target: the host's desktop is listed and both files land in its real folder.
TEST_F(FileSessionCoreTest, FlashFilesLandOnTheHostsDesktop) {
  connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  AppSubWindowsListenerManager::share().clear();
  FileSessionServices defaults = FileSessionServices::defaults();
  defaults.startUploadLog = false;
  session = FileSession::create(u"FS1"_s, PluginConnectSourceType::flashTransfer, std::move(defaults));
  QTemporaryDir dir;
  QJsonArray entries;
  for (const QString& name : {u"one.txt"_s, u"two.txt"_s}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("flash");
    entries.append(QJsonObject{{u"file_name"_s, name}, {u"full_path"_s, file.fileName()}, {u"data_len"_s, u"5.0"_s}});
  }
  const qint64 from = harness().mark();
  awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(
      u"sendFileFlashTransfer"_s,
      QCborMap{{u"fileList"_s, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))}},
      notConfigTarget()));
  bool desktopListed = false;
  for (const QJsonArray& args : since(from, u"control_file_enum_remotefile"_s)) {
    if (args.at(1).toString() == u"#desktop"_s) desktopListed = true;
  }
  EXPECT_TRUE(desktopListed);
  ASSERT_EQ(since(from, u"control_file_add_update_file"_s).size(), 2);
  for (const QJsonArray& args : since(from, u"control_file_add_update_file"_s)) {
    EXPECT_EQ(args.at(2).toString(), u"C:\\Users\\demo\\Desktop"_s) << "the desktop's real folder";
  }

  const auto desktopNames = [this] {
    QStringList names;
    const QCborValue listing = awaitTask(session->httpAdapter().run(VNUIEventType::remote_file_list,
                                                                    QCborValue(QCborMap{{u"path"_s, u"#desktop"_s}})));
    for (const QCborValue& entry : listing.toArray()) names << entry.toMap().value(u"name"_s).toString();
    return names;
  };
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    const QStringList names = desktopNames();
    return names.contains(u"one.txt"_s) && names.contains(u"two.txt"_s);
  })) << desktopNames().join(u", "_s).toStdString();
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    return !session->transferQueue().currentTransferItem();
  })) << "both ends came back and emptied the queue";
}

// A download over a local file the user chose to overwrite, cancelled while it moves and then
// failing halfway on the core: the local file stays byte for byte what it was, and the failed
// copy keeps its part file for a resume.
TEST_F(FileSessionCoreTest, AnOverwriteThatIsCancelledOrFailsLeavesTheLocalFileAsItWas) {
  connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  session = makeSession();
  session->attach(std::make_shared<DialogConfirmAdapter>(
                      [](QString, QString, std::optional<QString>, std::optional<QString>,
                         bool) -> QCoro::Task<std::optional<bool>> { co_return true; }),
                  {});
  // The host's folder on the stand-in core's disk whose path ends in `suffix` (empty: none yet).
  const auto hostFolderEndingIn = [this](const QString& suffix) {
    for (QDirIterator it(harness().filesRoot(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString folder = it.next();
      if (folder.endsWith(suffix)) return folder;
    }
    return QString();
  };
  // The stand-in host's disk gets its drives when the session, as it opens, lists them; on a busy
  // machine that listing can come after the request below, whose folder would then have no drive
  // to go in. A user makes a folder on a drive the session has shown.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !hostFolderEndingIn(u"/C"_s).isEmpty(); }))
      << "the session listed no drives of the host";
  awaitTask(session->httpAdapter().run(VNUIEventType::remote_file_mkdir,
                                       QCborValue(QCborMap{{u"path"_s, u"C:\\"_s}, {u"name"_s, u"in"_s}})));
  // The core makes the folder on its own thread after it has answered the request.
  QString hostFolder;
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !(hostFolder = hostFolderEndingIn(u"/C/in"_s)).isEmpty(); }))
      << "the host's C:\\in on the core";
  {
    QFile remote(hostFolder + u"/data.bin"_s);
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write(QByteArray(400'000, 'r'));
  }
  QTemporaryDir local;
  const QString mine = local.filePath(u"data.bin"_s);
  const QByteArray kept("the user's own data.bin, not to be lost");
  {
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kept);
  }
  const auto localContent = [&mine] {
    QFile file(mine);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<gone>");
  };
  LocalFileWorkspace& pane = session->browse().local();
  pane.currentPath = local.path();
  pane.currentItem = folderEntry(local.path());
  pane.currentItem->items = {fileEntry(u"data.bin"_s, kept.size())};
  const auto remoteItem = [] {
    auto item = fileEntry(u"data.bin"_s, 400'000, 0, u"bin"_s);
    item->fullPath = u"C:\\in\\data.bin"_s;
    return item;
  };
  const QString part = mine + u".###"_s;
  const auto failedItems = [this] {
    const QList<FileTransferItem::Ptr>& items = session->transferQueue().items();
    return std::count_if(items.cbegin(), items.cend(), [](const FileTransferItem::Ptr& item) { return item->isFailed(); });
  };

  // In chunks of a twentieth of the rate, so the copy has a halfway to stop at.
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 1'000'000}}));
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"fail"_s, u"midway"_s}}));
  ASSERT_TRUE(awaitTask(session->transferCommands().enqueueDownload({remoteItem()}, local.path())))
      << QJsonDocument(since(0, u"file_transfer_refused"_s).value(0)).toJson().toStdString();
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    return failedItems() == 1;
  })) << "the core fails the copy halfway";
  EXPECT_EQ(localContent(), kept) << "failed midway";
  ASSERT_TRUE(QFileInfo::exists(part)) << "a failed copy keeps what a resume can use";
  const qint64 halfway = QFileInfo(part).size();

  // Overwritten again, resumed from the part by the core, and cancelled while it moves.
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 50'000}}));
  ASSERT_TRUE(awaitTask(session->transferCommands().enqueueDownload({remoteItem()}, local.path())));
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    return QFileInfo(part).size() > halfway;
  })) << "the copy moves on in its part file";
  const FileTransferItem::Ptr moving = session->transferQueue().currentTransferItem();
  ASSERT_TRUE(moving);
  EXPECT_TRUE(awaitTask(session->transferCommands().cancel(moving)));
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 0}}));
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(1000);
    return !session->transferQueue().currentTransferItem() && !QFileInfo::exists(part);
  })) << "the cancel ends the copy and clears its part file";
  EXPECT_EQ(localContent(), kept) << "cancelled";
}

}  // namespace
