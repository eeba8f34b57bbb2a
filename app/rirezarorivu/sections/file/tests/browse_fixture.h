/*
 * Gives browsing tests a session built from the real BrowseOps, BrowseController and
 * BrowseCommands over a ListingFileService that answers from path tables. A test fills the tables,
 * starts an operation through the ops or the commands, then checks the recorded calls, the errors
 * the page collected, the saved configurations and the controller's two workspaces. The host
 * record lives in the service and is fetched through lambdas when needed, so useHost can change
 * the platform after everything is built. VnLogger writes to the fixture's own log for the length
 * of each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "browse_commands.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "file_ui_effects.h"
#include "host_connect_records.h"
#include "plugin_file_io_adapter.h"
#include "recording_logger.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

namespace vn::test {

// Listings and operations answered from tables, every call recorded as "<call> <paths>".
class ListingFileService final : public RemoteFileService {
 public:
  ListingFileService() : RemoteFileService({}) {}

  QHash<QString, RFileItem::Ptr> remote;
  QHash<QString, RFileItem::Ptr> local;
  QStringList calls;
  bool accept = true;

  std::shared_ptr<VNHost> hostRecord;
  std::shared_ptr<VNHost> host() const override { return hostRecord; }

  // Listings answer the table's entry as it was when asked, after the next delay (installed
  // clock's milliseconds) when one is queued.
  QList<qint64> listingDelays;

  // A path missing from the table answers a null item, which is how a test makes an open fail.
  // Only the pointer is taken before the wait: inserting a new entry leaves a waiting listing
  // alone, but editing the same item would show in its answer.
  QCoro::Task<RFileItem::Ptr> enumRemoteFile(QString path, bool) override {
    calls << QStringLiteral("enumRemote ") + path;
    RFileItem::Ptr item = remote.value(path);
    QCoro::Task<> waiting = delayed();
    co_await std::move(waiting);
    co_return item;
  }
  QCoro::Task<RFileItem::Ptr> enumLocalFile(QString path, bool) override {
    calls << QStringLiteral("enumLocal ") + path;
    RFileItem::Ptr item = local.value(path);
    QCoro::Task<> waiting = delayed();
    co_await std::move(waiting);
    co_return item;
  }
  QCoro::Task<bool> createRemoteFile(QString path) override { return answer(QStringLiteral("createRemote ") + path); }
  QCoro::Task<bool> createLocalFile(QString path) override { return answer(QStringLiteral("createLocal ") + path); }
  QCoro::Task<bool> deleteRemoteFile(QString path) override { return answer(QStringLiteral("deleteRemote ") + path); }
  QCoro::Task<bool> renameRemoteFile(QString from, QString to) override {
    return answer(QStringLiteral("renameRemote ") + from + QStringLiteral(" ") + to);
  }
  QCoro::Task<bool> renameLocalFile(QString from, QString to) override {
    return answer(QStringLiteral("renameLocal ") + from + QStringLiteral(" ") + to);
  }

  // Matches by prefix and keeps the order of the calls, so "create" finds the requests of both
  // sides while "createRemote" finds one side's.
  QStringList callsStarting(const QString& head) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(head)) found << call;
    }
    return found;
  }

 private:
  // Uses up one delay per listing in the order of asking, whichever side asks. With an empty queue
  // it finishes at once and needs no clock.
  QCoro::Task<> delayed() {
    if (listingDelays.isEmpty()) co_return;
    const qint64 delay = listingDelays.takeFirst();
    QCoro::Task<> waiting = vn::toolkit::sleepFor(delay);
    co_await std::move(waiting);
  }
  // Records the call before answering, so a refused request is seen too. The tables stay as they
  // are: a folder created here does not turn up in later listings.
  QCoro::Task<bool> answer(QString call) {
    calls << call;
    const bool accepted = accept;
    co_return accepted;
  }
};

// A folder listing with entries named by `children` (a trailing "/" makes a folder).
inline RFileItem::Ptr listedFolder(const QString& fullPath, const QStringList& children = {}, QChar separator = u'\\') {
  auto folder = std::make_shared<RFileItem>();
  folder->fullPath = fullPath;
  // Takes the text after the last separator: "D:\work" gives "work", while "/" gives an empty
  // name.
  folder->fileName = fullPath.section(separator, -1);
  folder->isDir = true;
  folder->isExist = true;
  for (QString name : children) {
    auto entry = std::make_shared<RFileItem>();
    entry->isDir = name.endsWith(u'/');
    // The marker slash has to go before the name is used for the file name, extension and path
    // below.
    if (entry->isDir) name.chop(1);
    entry->fileName = name;
    entry->fileExt = RFileItem::extensionOf(name);
    // A parent that already ends in the separator gets no second one: "/" with "tmp" gives "/tmp",
    // "D:\work" with "a" gives "D:\work\a".
    entry->fullPath = fullPath.endsWith(separator) ? QString(fullPath + name) : QString(fullPath + separator + name);
    entry->isExist = true;
    folder->items << entry;
  }
  return folder;
}

// A host record whose platform is `platform` ("windows", "linux", ...).
inline std::shared_ptr<VNHost> hostOn(const QString& platform) {
  auto host = std::make_shared<VNHost>();
  ExpressInfo express;
  express.osInfo = QCborMap{{QStringLiteral("platform"), platform}};
  express.target = platform;
  host->expressInfo = express;
  return host;
}

class RecordingUiEffects final : public FileUiEffects {
 public:
  struct Error {
    FileOperateErrorType type;
    QString filepath;
    bool isLocal;
  };
  void onOperateError(FileOperateErrorType type, const QString& filepath, bool isLocal) override {
    errors.append({type, filepath, isLocal});
  }
  void onDisconnected() override {}
  QList<Error> errors;
};

// One session's browsing parts over a listing service, with recorders for the page and the
// user configuration.
class BrowseTest : public ::testing::Test {
 protected:
  // The logger keeps a pointer to a member of this fixture, so TearDown must clear it before the
  // fixture is destroyed.
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  BrowseOpsServices recordingServices() {
    BrowseOpsServices recorders;
    recorders.getCommonConfig = [this]() -> QCoro::Task<std::optional<UserConfigPayload>> {
      // Read when the configuration is asked for, so a test may set storedConfig long after ops
      // was built.
      const std::optional<UserConfigPayload> answer = storedConfig;
      co_return answer;
    };
    recorders.saveCommonConfig = [this](const CommonModuleConfig& config) { saved << config; };
    recorders.userId = [this] { return userId; };
    return recorders;
  }

  // A host on `platform`, or no host record for an empty text.
  void useHost(const QString& platform) { service->hostRecord = platform.isEmpty() ? nullptr : hostOn(platform); }

  // The order of these members matters: ops is built from service, pathStore and controller, and
  // commands from controller, fileIo and ops, so each must be declared after what it uses.
  RecordingLogger log;
  std::shared_ptr<ListingFileService> service = std::make_shared<ListingFileService>();
  RemoteFilePathStore pathStore{[] { return QStringLiteral("r1"); },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  BrowseController controller;
  RecordingUiEffects page;
  // Looked up each time ops asks for its page; false makes that lookup answer null.
  bool attached = true;
  QString userId;
  std::optional<UserConfigPayload> storedConfig;
  QList<CommonModuleConfig> saved;
  BrowseOps ops{service,
                pathStore,
                controller.local(),
                controller.remote(),
                FileHostContext([] { return QStringLiteral("r1"); }, [this] { return service->hostRecord; }),
                [this]() -> FileUiEffects* { return attached ? &page : nullptr; },
                CommonModuleConfig(),
                recordingServices()};
  PluginFileIoAdapter fileIo{service};
  BrowseCommands commands{controller, fileIo, ops.toDelegate()};
};

}  // namespace vn::test
