#include "file_probe_commands.h"

#include <QtCore/QCborValue>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtCore/QJsonDocument>

#include <memory>
#include <vector>

#include "browse_probe_commands.h"
#include "control_file_listener.h"
#include "model/file/vn_plugin_file_connector.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Print = std::function<void(const QString&)>;

// Every file event as one line.
class PrintingEngine final : public ControlFileListener {
 public:
  explicit PrintingEngine(Print print) : _print(std::move(print)) {}
  void onPluginRun(int pluginId) override { line(u"onPluginRun"_s, {QString::number(pluginId)}); }
  void onEunmRemoteFile(const FileItem&, bool flag) override { line(u"onEunmRemoteFile"_s, {flagText(flag)}); }
  void onDeleteRemoteFile(const QString& target, bool flag) override {
    line(u"onDeleteRemoteFile"_s, {target, flagText(flag)});
  }
  void onCreateRemoteFile(const QString& target, bool flag) override {
    line(u"onCreateRemoteFile"_s, {target, flagText(flag)});
  }
  void onRenameRemoteFile(const QString& from, const QString& to, bool flag) override {
    line(u"onRenameRemoteFile"_s, {from, to, flagText(flag)});
  }
  void onFileTransfered(const QString& path, qint64 size, int eventId, bool isUpload, bool isSucceed,
                        bool isLongPath) override {
    line(u"onFileTransfered"_s, {path, QString::number(size), QString::number(eventId), flagText(isUpload),
                                 flagText(isSucceed), flagText(isLongPath)});
  }
  void onFileTransfering(const QString& path, int eventId, bool isUpload) override {
    line(u"onFileTransfering"_s, {path, QString::number(eventId), flagText(isUpload)});
  }
  void onQueueTransfered(bool flag) override { line(u"onQueueTransfered"_s, {flagText(flag)}); }

 private:
  static QString flagText(bool flag) { return flag ? u"true"_s : u"false"_s; }
  void line(const QString& event, const QStringList& args) { _print(u"engine "_s + event + u" "_s + args.join(u' ')); }
  Print _print;
};

std::vector<std::shared_ptr<PrintingEngine>>& keptEngines() {
  static std::vector<std::shared_ptr<PrintingEngine>> engines;
  return engines;
}

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// File commands still waiting for their answer.
int& pendingCommands() {
  static int pending = 0;
  return pending;
}

// Counts one command from its start to its answer.
struct PendingCommand {
  PendingCommand() { ++pendingCommands(); }
  ~PendingCommand() { --pendingCommands(); }
  PendingCommand(const PendingCommand&) = delete;
  PendingCommand& operator=(const PendingCommand&) = delete;
};

QCoro::Task<> printBool(Print print, QString operation, QCoro::Task<bool> task) {
  const PendingCommand pending;
  const bool done = co_await std::move(task);
  print(u"file "_s + operation + u" "_s + boolText(done));
}

QCoro::Task<> printListing(Print print, QString operation, QCoro::Task<RFileItem::Ptr> task) {
  const PendingCommand pending;
  const RFileItem::Ptr item = co_await std::move(task);
  const QString text = item ? QString::fromUtf8(QJsonDocument(item->toJson().toJsonObject()).toJson(QJsonDocument::Compact))
                            : u"null"_s;
  print(u"file "_s + operation + u" "_s + text);
}

QCoro::Task<> printProgress(Print print, std::shared_ptr<VNPluginFileConnector> connector) {
  const PendingCommand pending;
  QCoro::Task<std::optional<RFileTransferringInfo>> read = connector->getTransferState();
  const std::optional<RFileTransferringInfo> info = co_await std::move(read);
  print(u"file progress "_s +
        (info ? QString::number(info->_current) + u" "_s + QString::number(info->_total) : u"null"_s));
}

QCoro::Task<> printCount(Print print, QString operation, QCoro::Task<quint64> task) {
  const PendingCommand pending;
  const quint64 count = co_await std::move(task);
  print(u"file "_s + operation + u" "_s + QString::number(count));
}

QCoro::Task<quint64> widened(QCoro::Task<quint32> task) { co_return co_await std::move(task); }

void runOperation(const std::shared_ptr<VNPluginFileConnector>& c, const QStringList& words, const Print& print) {
  const QString op = words.value(2);
  const QString a = words.value(3);
  const QString b = words.value(4);
  const std::optional<bool> sub = words.size() > 4 ? std::optional<bool>(b == u"1"_s) : std::nullopt;
  if (op == u"enumLocal"_s) printListing(print, op, c->enumLocalFile(a, sub));
  else if (op == u"enumRemote"_s) printListing(print, op, c->enumRemoteFile(a, sub));
  else if (op == u"upload"_s) printBool(print, op, c->updateLocalToRemote(a, b));
  else if (op == u"download"_s) printBool(print, op, c->downloadRemoteToLocal(a, b));
  else if (op == u"progress"_s) printProgress(print, c);
  else if (op == u"queueSize"_s) printCount(print, op, c->getTransferQueueSize());
  else if (op == u"queueCount"_s) printCount(print, op, widened(c->getTransferQueueCount()));
  else if (op == u"delete"_s) printBool(print, op, c->deleteRemoteFile(a));
  else if (op == u"mkdirRemote"_s) printBool(print, op, c->createRemoteFile(a));
  else if (op == u"mkdirLocal"_s) printBool(print, op, c->createLocalFile(a));
  else if (op == u"renameRemote"_s) printBool(print, op, c->renameRemoteFile(a, b));
  else if (op == u"renameLocal"_s) printBool(print, op, c->renameLocalFile(a, b));
  else if (op == u"pause"_s) printBool(print, op, c->pauseOneFile(a, b));
  else if (op == u"resume"_s) printBool(print, op, c->resumeOneFile(a, b));
  else if (op == u"pauseQueue"_s) printBool(print, op, c->pauseQueue());
  else if (op == u"resumeQueue"_s) printBool(print, op, c->resumeQueue());
  else if (op == u"cancelQueue"_s) printBool(print, op, c->cancelAllQueue());
  else if (op == u"deleteQueue"_s) printBool(print, op, c->deleteQueue(a));
  else if (op == u"speedLimit"_s) print(u"file speedLimit "_s + boolText(c->controlFileSetSpeedLimit(a.toUInt())));
  else if (op == u"enableSpeedLimit"_s) {
    print(u"file enableSpeedLimit "_s + boolText(c->controlFileEnableSpeedLimit(a == u"1"_s)));
  } else if (op == u"property"_s) {
    const std::optional<ServicePropertyValue> value = c->getPropertyData(a.toInt());
    const QString* text = value ? std::get_if<QString>(&*value) : nullptr;
    print(u"file property "_s + (text ? *text : value ? u"(not a text)"_s : u"null"_s));
  } else {
    print(u"error: unknown file operation: "_s + op);
  }
}

}  // namespace

bool runFileProbeCommand(const QStringList& words, const Print& print) {
  const QString command = words.value(0);
  if (command != u"file"_s && command != u"engine"_s) return false;
  const std::shared_ptr<VNPluginFileConnector> connector =
      ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), words.value(1));
  if (!connector) {
    print(u"error: no file connector: "_s + words.value(1));
    return true;
  }
  if (command == u"engine"_s) {
    auto engine = std::make_shared<PrintingEngine>(print);
    keptEngines().push_back(engine);
    connector->setFileEventListener(engine);
    print(u"engine "_s + words.value(1));
    return true;
  }
  runOperation(connector, words, print);
  return true;
}

void quitAfterFileCommands() {
  if (pendingCommands() == 0 && !browseProbeCommandsPending()) {
    QCoreApplication::quit();
    return;
  }
  QTimer::singleShot(10, [] { quitAfterFileCommands(); });
}
