#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <deque>
#include <memory>
#include <optional>

#include "browse_fixture.h"
#include "manual_time_source.h"
#include "model/file/r_file_transferring_info.h"
#include "recording_logger.h"
#include "remote_file_service.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "window_test_fixture.h"
#include "file_session.h"
#include "file_ui_effects.h"
#include "model/file/vn_file_listener_impl.h"
#include "model/file/vn_plugin_file_connector.h"
#include "transfer_commands.h"
#include "ui_event_bus.h"

namespace vn::test {

// The core's file feature for the session's parts: listings from tables, operations and
// transfers recorded as "<call> <arguments>", a scripted transfer state and properties.
class SessionFileService final : public RemoteFileService {
 public:
  SessionFileService() : RemoteFileService({}) {}

  // Both tables are keyed by the exact path string. A path with no entry yields a null pointer,
  // which is how a failed listing is scripted.
  QHash<QString, RFileItem::Ptr> remote;
  QHash<QString, RFileItem::Ptr> local;
  QStringList calls;
  // Answers every operation that goes through answer(), but not the transfer starts, which have
  // their own script in startAnswers.
  bool accept = true;
  // One answer is used up per upload or download, front first. Once the queue is empty every
  // further start is accepted, so a test lists answers only up to its last refusal.
  std::deque<bool> startAnswers;
  std::shared_ptr<VNHost> hostRecord;
  std::optional<RFileTransferringInfo> transferState;
  QHash<qint32, ServicePropertyValue> properties;

  qint64 pluginId() const override { return 9; }
  std::shared_ptr<VNHost> host() const override { return hostRecord; }
  QCoro::Task<RFileItem::Ptr> enumRemoteFile(QString path, bool) override {
    calls << QStringLiteral("enumRemote ") + path;
    RFileItem::Ptr item = remote.value(path);
    co_return item;
  }
  QCoro::Task<RFileItem::Ptr> enumLocalFile(QString path, bool) override {
    calls << QStringLiteral("enumLocal ") + path;
    RFileItem::Ptr item = local.value(path);
    co_return item;
  }
  QCoro::Task<bool> createRemoteFile(QString path) override { return answer(QStringLiteral("createRemote ") + path); }
  QCoro::Task<bool> deleteRemoteFile(QString path) override { return answer(QStringLiteral("deleteRemote ") + path); }
  QCoro::Task<bool> renameRemoteFile(QString from, QString to) override {
    return answer(QStringLiteral("renameRemote ") + from + QStringLiteral(" ") + to);
  }
  QCoro::Task<bool> updateLocalToRemote(QString src, QString dst) override {
    return start(QStringLiteral("up ") + src + QStringLiteral(" ") + dst);
  }
  QCoro::Task<bool> downloadRemoteToLocal(QString src, QString dst) override {
    return start(QStringLiteral("down ") + src + QStringLiteral(" ") + dst);
  }
  QCoro::Task<bool> deleteQueue(QString src) override { return answer(QStringLiteral("deleteQueue ") + src); }
  QCoro::Task<bool> cancelAllQueue() override { return answer(QStringLiteral("cancelAllQueue")); }
  QCoro::Task<bool> pauseQueue() override { return answer(QStringLiteral("pauseQueue")); }
  QCoro::Task<bool> resumeQueue() override { return answer(QStringLiteral("resumeQueue")); }
  QCoro::Task<std::optional<RFileTransferringInfo>> getTransferState() override {
    // The state is copied when the call runs, so a test can change transferState between two polls
    // and each poll sees the value of its own moment.
    std::optional<RFileTransferringInfo> state = transferState;
    co_return state;
  }
  // The speed limit calls succeed whatever `accept` says. The flag is recorded as 0 or 1, for
  // example "enableSpeedLimit 1".
  bool controlFileEnableSpeedLimit(bool enable) override {
    calls << QStringLiteral("enableSpeedLimit ") + QString::number(int(enable));
    return true;
  }
  bool controlFileSetSpeedLimit(quint32 limit) override {
    calls << QStringLiteral("setSpeedLimit ") + QString::number(limit);
    return true;
  }
  std::optional<ServicePropertyValue> getPropertyData(qint32 property) override {
    // A property without an entry is reported as absent rather than as a default value, so a test
    // can tell "not known" from a stored zero.
    if (!properties.contains(property)) return std::nullopt;
    return properties.value(property);
  }

  // Matches by prefix and keeps the order of the calls. End the head with its space to pick out
  // one call name: "up " finds the uploads and nothing else that merely begins with those letters.
  QStringList callsStarting(const QString& head) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(head)) found << call;
    }
    return found;
  }

 private:
  QCoro::Task<bool> answer(QString call) {
    // Recorded before the answer is given, so a refused operation still shows up in `calls`.
    calls << call;
    const bool accepted = accept;
    co_return accepted;
  }
  QCoro::Task<bool> start(QString call) {
    calls << call;
    bool accepted = true;
    // With startAnswers = {false, true} the first start is refused, the second accepted, and a
    // third accepted by default.
    if (!startAnswers.empty()) {
      accepted = startAnswers.front();
      startAnswers.pop_front();
    }
    co_return accepted;
  }
};

// A file entry (not a folder) at `fullPath`.
inline RFileItem::Ptr listedFile(const QString& fullPath, qint64 size = 10, QChar separator = u'\\') {
  auto file = std::make_shared<RFileItem>();
  file->fullPath = fullPath;
  // Takes what follows the last separator: "D:\\in\\a.txt" gives "a.txt". A path with forward
  // slashes needs u'/' passed in, or the whole path becomes the name.
  file->fileName = fullPath.section(separator, -1);
  file->fileExt = RFileItem::extensionOf(file->fileName);
  file->dataLen = size;
  file->isExist = true;
  return file;
}

// A host on `platform` whose connect answer carries `auth` as the server's speed-cap text.
inline std::shared_ptr<VNHost> hostWithAuth(const QString& platform, const QString& auth) {
  std::shared_ptr<VNHost> host = hostOn(platform);
  RemoteAddrInfo access;
  RemoteAddrSvrInfo server;
  server.auth = auth;
  access.server = server;
  // Written through expressInfo without a check, so this relies on hostOn() having filled it in.
  host->expressInfo->access = access;
  return host;
}

// A session window engine with id 4 whose main window answers from `mainAnswers`; every message
// is recorded by the fake window host. The log is recorded and the clock is manual.
class SessionWindowTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    host.openIds = {4};
    becomeSubWindow(QStringLiteral("4"));
    // The table is looked up at each call, so a test may fill mainAnswers after set-up. A method
    // without an entry is answered with an undefined value.
    host.answer = [this](const FakeMultiWindow::Call& call) { return mainAnswers.value(call.method); };
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    // The logger is a member of the fixture and the process keeps only a pointer to it, so the
    // pointer must be dropped before the fixture is destroyed.
    VnLogger::setImpl(nullptr);
    WindowMessagingTest::TearDown();
  }

  // The transport delivers on later turns of the event loop: what reached the main window once
  // the loop has nothing left to do.
  QList<QCborMap> sent(const QString& method) const {
    // A delivery may post further events, so one pass over the loop would not be enough. Because
    // of this pumping, a call to sent() can itself let pending work of the session run.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    QList<QCborMap> found;
    for (const auto& call : host.calls) {
      // Arguments that are not a map become an empty map, so the message still counts towards the
      // size of the result.
      if (call.method == method) found << call.arguments.toMap();
    }
    return found;
  }
  // Waits until `count` messages of `method` went out; all of them.
  QList<QCborMap> waitSent(const QString& method, qsizetype count = 1) const {
    // The condition pumps the event loop through sent(). The list is read again afterwards and can
    // hold more than `count` messages.
    waitUntil([&] { return sent(method).size() >= count; });
    return sent(method);
  }
  QStringList logged(const QString& part) const {
    QStringList found;
    for (const auto& line : log.lines()) {
      if (line.contains(part)) found << line;
    }
    return found;
  }

  RecordingLogger log;
  QHash<QString, QCborValue> mainAnswers;
  std::shared_ptr<SessionFileService> service = std::make_shared<SessionFileService>();
};

// A page's port that records what the session reports.
class RecordingPage final : public FileUiEffects {
 public:
  void onOperateError(FileOperateErrorType type, const QString& filepath, bool isLocal) override {
    // Gives the error as number, path and side, with 1 for a local path and 0 for a remote one.
    errors << QStringLiteral("%1 %2 %3").arg(int(type)).arg(filepath).arg(int(isLocal));
  }
  void onDisconnected() override { ++disconnects; }
  QStringList errors;
  int disconnects = 0;
};

// A file session of host "R1" in that engine: the core's side is `service`, the feature manager,
// the host store, the records store and the main window's flash-transfer end are recorders.
class SessionTest : public SessionWindowTest {
 protected:
  void SetUp() override {
    SessionWindowTest::SetUp();
    UIEventBus::share().clear();
    // The host must be set before the connector is built from it, so that the service and the
    // connector share one host object.
    service->hostRecord = hostOn(QStringLiteral("windows"));
    // The 9 equals SessionFileService::pluginId(), so the connector and the service speak of the
    // same plugin.
    connector = std::make_shared<VNPluginFileConnector>(service->hostRecord, PluginType::file, nullptr, 9);
    listener = std::make_shared<VNFileListenerImpl>();
    connector->pluginListener = listener;
  }
  void TearDown() override {
    // Sessions are disposed while the bus, the recorders and the logger still exist, since they
    // may use them on the way out.
    for (const auto& session : sessions) session->dispose();
    sessions.clear();
    UIEventBus::share().clear();
    SessionWindowTest::TearDown();
  }

  // The callbacks capture the fixture and read its members when they are called. A test can
  // therefore change `state`, `hasConnector` or `storedPaths` after the session was made.
  FileSessionServices services() {
    FileSessionServices s;
    s.fileInterface = [this](const QString&) { return hasConnector ? connector : nullptr; };
    s.state = [this](const QString&) { return state; };
    s.addListener = [this](const std::shared_ptr<IPluginMgrStateListener>& l, const QString& id) {
      listenerCalls << QStringLiteral("add ") + id;
      // Kept as a weak pointer, so recording a listener does not prolong its life and a test can
      // see whether it has gone.
      listeners << l;
    };
    s.removeListener = [this](const std::shared_ptr<IPluginMgrStateListener>&, const QString& id) {
      listenerCalls << QStringLiteral("remove ") + id;
    };
    s.makeFileService = [this](FileSessionServices::ConnectorSource source) -> std::shared_ptr<RemoteFileService> {
      connectorSource = std::move(source);
      // The same service is returned each time, so sessions made in one test share its call list
      // and scripted answers.
      return service;
    };
    s.lastAccessPath = [this](QString remoteId) -> QCoro::Task<HostStoreRemoteFileModel> {
      pathRequests << remoteId;
      // The request is recorded before the wait and the stored paths are read after it. Changes
      // made to storedPaths or failPaths during the wait therefore take effect.
      if (holdPaths) co_await vn::toolkit::sleepFor(1000);
      // Thrown inside a coroutine, so the exception reaches whoever awaits the task, not the plain
      // call that creates it.
      if (failPaths) throw std::runtime_error("store gone");
      HostStoreRemoteFileModel paths = storedPaths;
      co_return paths;
    };
    s.queueServices.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
    s.queueServices.writeRecord = [](const QString&, const FileTransferModel&) {};
    s.queueServices.report = [](const std::optional<QString>&, qint64, FileTransferState, const FileTransferItem::Ptr&) {};
    s.browseServices.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> { co_return std::nullopt; };
    s.browseServices.saveCommonConfig = [](const CommonModuleConfig&) {};
    s.browseServices.userId = [] { return QStringLiteral("u1"); };
    // The bridge talks to the main window through the real transport, recorded by the fake host.
    s.bridgeServices = FlashTransferBridgeServices::defaults();
    // Must follow the assignment of the defaults, which would otherwise overwrite this recorder.
    s.bridgeServices.disconnectAndClose = [this](QString remoteId) -> QCoro::Task<> {
      closes << remoteId;
      co_return;
    };
    // A toy cipher: "enc:100" becomes "100", and text without the prefix gives an empty string.
    s.decryptAuth = [](const QString& cipher) { return cipher.startsWith(QStringLiteral("enc:")) ? cipher.mid(4) : QString(); };
    s.startUploadLog = false;
    return s;
  }

  std::shared_ptr<FileSession> makeSession(PluginConnectSourceType type = PluginConnectSourceType::unknown) {
    auto session = FileSession::create(QStringLiteral("R1"), type, services());
    // The list keeps the session alive until TearDown() disposes it, even if the test drops its
    // own pointer.
    sessions << session;
    return session;
  }
  void attach(const std::shared_ptr<FileSession>& session) {
    // Every dialog is confirmed at once without being recorded, so tests using this are not about
    // the questions asked.
    session->attach(std::make_shared<DialogConfirmAdapter>(
                        [](QString, QString, std::optional<QString>, std::optional<QString>,
                           bool) -> QCoro::Task<std::optional<bool>> { co_return true; }),
                    page);
  }
  QStringList toMainNames() const { return host.callNames(); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Built from `clock`, so it must be declared after it. Being a member, it puts the manual clock
  // in place before SetUp() runs.
  vn::toolkit::ScopedTimeSource scoped{clock};
  std::shared_ptr<VNPluginFileConnector> connector;
  std::shared_ptr<VNFileListenerImpl> listener;
  FileSessionServices::ConnectorSource connectorSource;
  bool hasConnector = true;
  PluginState state = PluginState::success;
  QStringList listenerCalls;
  QList<std::weak_ptr<IPluginMgrStateListener>> listeners;
  QStringList pathRequests;
  bool holdPaths = false;
  bool failPaths = false;
  HostStoreRemoteFileModel storedPaths;
  QStringList closes;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
  QList<std::shared_ptr<FileSession>> sessions;
};

}  // namespace vn::test
