/*
 * Checks how start folders are picked and saved, what is answered about the current host, and when
 * leaving a session may skip its confirmation. The path store and the host context read their
 * inputs through lambdas, so a test changes a captured variable and the next call sees the change.
 * Coroutine results are unwrapped with awaitTask. The exit gate works on a transfer queue built
 * from the shared queue fixture and on a setting passed in as a load and a save function.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "await_task.h"
#include "exit_gate.h"
#include "file_host_context.h"
#include "host_connect_records.h"
#include "queue_fixture.h"
#include "remote_file_path_store.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// One save call as it arrived. An optional without a value means that this part was left out of
// the save, which is not the same as an empty path.
struct SavedPaths {
  std::optional<QStringList> history;
  std::optional<QString> local;
  std::optional<QString> remote;
  QString remoteId;
};

// Records what reaches the main window's writer.
PathPersist recordingPersist(QList<SavedPaths>& saved) {
  // The lambda keeps a reference to the list, so the list has to outlive the PathPersist and the
  // store built from it.
  return PathPersist([&saved](std::optional<QStringList> history, std::optional<QString> local,
                              std::optional<QString> remote, QString remoteId) -> QCoro::Task<bool> {
    saved.append({history, local, remote, remoteId});
    co_return true;
  });
}

}  // namespace

TEST(RemoteFilePathStoreTest, DefaultFoldersBySystem) {
  struct Case {
    SystemType system;
    QString path;
  };
  const Case cases[] = {
      {SystemType::windows, u"#drives"_s},
      {SystemType::linux, u"/home"_s},
      {SystemType::macos, u"/Users"_s},
      {SystemType::android, u"/storage/emulated/0"_s},
      {SystemType::ios, u"/"_s},
      {SystemType::harmony, u"/data/storage/el2/base/files/uikit/vornic"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteFilePathStore::pathByPlatform(c.system), c.path);
  // Two systems have no default folder. They throw instead of returning a path, and the message is
  // compared word for word.
  const std::pair<SystemType, QString> refused[] = {{SystemType::kvm, u"请先设置kvm默认路径"_s},
                                                    {SystemType::pexaw7, u"请先设置pexaw7默认路径"_s}};
  for (const auto& [system, text] : refused) {
    try {
      RemoteFilePathStore::pathByPlatform(system);
      // Reached only if the call returned normally; without it a missing exception would go
      // unnoticed.
      ADD_FAILURE() << "no default folder for " << static_cast<int>(system);
    } catch (const FilePathError& error) {
      EXPECT_EQ(error.text(), text);
    }
  }
  RemoteFilePathStore store([] { return u"r1"_s; }, PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> {
                              co_return true;
                            }));
  // The local default has to be the table entry of the machine that runs the test, so the fixed
  // path below is compared on Linux builds only.
  EXPECT_EQ(awaitTask(store.defaultLocalFilepath()),
            RemoteFilePathStore::pathByPlatform(FileHostContext::localSystemType()));
#if defined(Q_OS_LINUX)
  EXPECT_EQ(awaitTask(store.defaultLocalFilepath()), u"/home"_s);
#endif
}

TEST(RemoteFilePathStoreTest, RootPrefixAndHarmonyPermissions) {
  // With false as second argument a missing leading slash is added: "data" becomes "/data" and an
  // empty path becomes "/", while "/data" gets no second slash. Without the argument "data" stays
  // relative.
  EXPECT_EQ(RemoteFilePathStore::fixPathPrefixesIfNeeded(u"data"_s, false), u"/data"_s);
  EXPECT_EQ(RemoteFilePathStore::fixPathPrefixesIfNeeded(u"/data"_s, false), u"/data"_s);
  EXPECT_EQ(RemoteFilePathStore::fixPathPrefixesIfNeeded(u"data"_s), u"data"_s);
  EXPECT_EQ(RemoteFilePathStore::fixPathPrefixesIfNeeded(u""_s, false), u"/"_s);
  struct Case {
    QString path;
    SystemType system;
    bool granted;
  };
  // On harmony the storage folder and its Users folder are refused, however the slashes are
  // written: "storage//Users/" counts as "/storage/Users". One level deeper is granted, and so is
  // "/Storage", since case matters. Linux grants the same "/storage".
  const Case cases[] = {
      {u"/storage/"_s, SystemType::harmony, false},       {u"storage//Users/"_s, SystemType::harmony, false},
      {u"/storage/Users/me"_s, SystemType::harmony, true}, {u"/storage"_s, SystemType::linux, true},
      {u"/Storage"_s, SystemType::harmony, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileHostContext::parentDirHasPermission(c.path, c.system), c.granted) << c.path.toStdString();
  }
}

TEST(RemoteFilePathStoreTest, SavesOnlyTheSideThatOpened) {
  QList<SavedPaths> saved;
  QString remoteId = u"r-42"_s;
  // The id is fetched through the lambda when a save happens, which lets the clear further down
  // affect this same store.
  RemoteFilePathStore store([&remoteId] { return remoteId; }, recordingPersist(saved));
  // Neither call is awaited, so the size check relies on a save reaching the recorder before the
  // call returns.
  store.persistLastRemotePath(u"/home/u"_s);
  store.persistLastLocalPath(u"/tmp"_s);
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(saved[0].remoteId, u"r-42"_s);
  EXPECT_EQ(saved[0].remote, u"/home/u"_s);
  EXPECT_FALSE(saved[0].local.has_value());
  EXPECT_FALSE(saved[0].history.has_value());
  EXPECT_EQ(saved[1].local, u"/tmp"_s);
  EXPECT_FALSE(saved[1].remote.has_value());
  remoteId.clear();
  store.persistLastRemotePath(u"/x"_s);
  EXPECT_EQ(saved.size(), 2) << "no host to save for";
  // The recorder would answer true, so this false comes from save itself, which turns down an
  // empty id before using the writer.
  EXPECT_FALSE(awaitTask(PathPersist(recordingPersist(saved)).save(u""_s, std::nullopt, u"/a"_s)));
}

TEST(FileHostContextTest, AnswersFollowTheCurrentHostRecord) {
  std::shared_ptr<VNHost> host;
  FileHostContext context([] { return u"r1"_s; }, [&host] { return host; });
  EXPECT_EQ(context.remoteId(), u"r1"_s);
  EXPECT_FALSE(context.isFastCode());
  EXPECT_FALSE(context.ownedFastcode());
  EXPECT_FALSE(context.ownerId().has_value());
  EXPECT_FALSE(context.needHideHiddenFile());
  EXPECT_FALSE(context.remotePlatform().has_value());
  // Without a host record the remote side is taken for Windows, although remotePlatform has no
  // value. The argument true asks about this machine instead.
  EXPECT_TRUE(context.isRemoteWindows());
  EXPECT_EQ(context.systemType(false), SystemType::windows);
  EXPECT_EQ(context.systemType(true), FileHostContext::localSystemType());

  // The context captured the variable by reference, so filling it in changes the answers without
  // building a new context.
  host = std::make_shared<VNHost>();
  RemoteAddrInfo address;
  address.remote = HostStateInfo();
  address.remote->ownedFastcode = true;
  host->remoteAddrInfo = address;
  EXPECT_FALSE(context.ownedFastcode()) << "reached by remote id: not a fast code";
  EXPECT_EQ(context.ownerId(), u""_s);
  // The presence of fcStateInfo, even a default one, makes the host a fast code. Only then does
  // ownedFastcode turn true.
  host->fcStateInfo = HostStateInfo();
  EXPECT_TRUE(context.isFastCode());
  EXPECT_TRUE(context.ownedFastcode());
  ExpressInfo express;
  express.needHideHiddenFile = true;
  host->expressInfo = express;
  EXPECT_TRUE(context.needHideHiddenFile());
}

class ExitGateTest : public vn::test::QueueTest {};

TEST_F(ExitGateTest, SkipFollowsTheSharedSettingAndTransferringTheCurrentItem) {
  // One setting for every window, true by default.
  bool closeConfirm = true;
  // The stored value is the opposite of what the gate reports: closeConfirm true means skipConfirm
  // false, and setSkipConfirm(true) stores false.
  auto load = [&closeConfirm]() -> QCoro::Task<bool> {
    const bool value = closeConfirm;
    co_return value;
  };
  auto save = [&closeConfirm](bool value) -> QCoro::Task<> {
    closeConfirm = value;
    co_return;
  };
  TransferQueue queue(recorders());
  ExitGate gate(&queue, load, save);
  EXPECT_FALSE(gate.skipConfirm());
  awaitTask(gate.load());
  EXPECT_FALSE(gate.skipConfirm());
  awaitTask(gate.setSkipConfirm(true));
  EXPECT_TRUE(gate.skipConfirm());
  // A second gate over the same two functions picks up the stored choice when it loads. It needs
  // no queue for that.
  ExitGate otherWindow(nullptr, load, save);
  awaitTask(otherWindow.load());
  EXPECT_TRUE(otherWindow.skipConfirm());
  EXPECT_FALSE(closeConfirm);

  EXPECT_FALSE(gate.hasTransferring());
  const auto current = item(u"a.bin"_s);
  queue.setCurrentTransferItem(current);
  // Only the transferring state counts; a current item that is paused, waiting or failed does not.
  // The state is changed on the item itself, so the gate has to read it afresh on each call.
  const std::pair<FileTransferState, bool> states[] = {{FileTransferState::transferring, true},
                                                       {FileTransferState::paused, false},
                                                       {FileTransferState::waiting, false},
                                                       {FileTransferState::failed, false}};
  for (const auto& [state, transferring] : states) {
    current->transferState = state;
    EXPECT_EQ(gate.hasTransferring(), transferring) << static_cast<int>(state);
  }
}
