/*
 * Runs text commands that drive file browsing and transfers with a connected host, and prints what
 * happens line by line. A command finds or builds the session of its remote id, which bundles the
 * browse commands, the transfer queue and engine, and the scripted dialog answers. Browse and send
 * operations then run as detached coroutines that count as pending until they end. Answers must be
 * queued before the dialog that takes them opens, because a dialog does not wait for input.
 */
#include "browse_probe_commands.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <deque>
#include <memory>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "file_item_attrs.h"
#include "file_ui_effects.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "model/file/vn_plugin_file_connector.h"
#include "plugin_file_io_adapter.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "transfer_commands.h"
#include "transfer_engine.h"
#include "transfer_queue.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Print = std::function<void(const QString&)>;

int& browsePending() {
  static int pending = 0;
  return pending;
}

// Counts a coroutine as pending while this local lives in its frame, so an early co_return or an
// exception counts down too. Copying is off because a copy would count down without having counted
// up.
struct BrowsePendingCommand {
  BrowsePendingCommand() { ++browsePending(); }
  ~BrowsePendingCommand() { --browsePending(); }
  BrowsePendingCommand(const BrowsePendingCommand&) = delete;
  BrowsePendingCommand& operator=(const BrowsePendingCommand&) = delete;
};

QString sideText(FileSide side) { return side == FileSide::local ? u"local"_s : u"remote"_s; }

QJsonArray namesOfEntries(const QList<RFileItem::Ptr>& items) {
  QJsonArray names;
  // A null entry is kept as the text null, so the printed list has as many names as the folder has
  // entries.
  for (const RFileItem::Ptr& item : items) names.append(item ? item->fileName : u"null"_s);
  return names;
}

// Takes the page's place for BrowseOps: errors become printed lines, and a disconnect is ignored.
class PrintingPage final : public FileUiEffects {
 public:
  explicit PrintingPage(Print print) : _print(std::move(print)) {}
  void onOperateError(FileOperateErrorType type, const QString& filepath, bool isLocal) override {
    if (type == FileOperateErrorType::pathIsNotValid) {
      _print(u"error pathIsNotValid "_s + l10n().pathIsNotValid());
    } else {
      _print(u"error createFolderFailed "_s + filepath + (isLocal ? u" local"_s : u" remote"_s));
    }
  }
  void onDisconnected() override {}

 private:
  Print _print;
};

// The parts of one remote id. Later members are built on references or pointers to earlier ones:
// ops on pathStore, controller and page, commands on fileIo, transfers on queue. Members are
// destroyed in reverse order, so the users go before what they use; keep this order when adding
// one.
struct BrowseSession {
  QString remoteId;
  std::shared_ptr<RemoteFileService> service;
  std::unique_ptr<RemoteFilePathStore> pathStore;
  BrowseController controller;
  std::unique_ptr<PrintingPage> page;
  std::unique_ptr<BrowseOps> ops;
  std::unique_ptr<PluginFileIoAdapter> fileIo;
  std::unique_ptr<BrowseCommands> commands;
  std::unique_ptr<TransferQueue> queue;
  std::shared_ptr<TransferEngine> engine;
  std::unique_ptr<TransferCommands> transfers;
  // Scripted dialog answers, oldest first: true is sure, false is skip, nullopt is close.
  std::deque<std::optional<bool>> answers;
};

// Sessions stay for the life of the process, since no code here removes one. A cached session is
// returned without asking again whether its host is still there.
QHash<QString, std::shared_ptr<BrowseSession>>& browseSessions() {
  static QHash<QString, std::shared_ptr<BrowseSession>> all;
  return all;
}

void printWorkspace(const Print& print, FileSide side, const FileWorkspace& workspace) {
  // Before a folder is listed currentItem is null and entries prints as an empty array.
  // QJsonObject sorts its keys, so the line reads dropdown, entries, path, side.
  const QJsonObject line{{u"side"_s, sideText(side)},
                         {u"path"_s, workspace.currentPath},
                         {u"entries"_s, namesOfEntries(workspace.currentItem ? workspace.currentItem->items
                                                                             : QList<RFileItem::Ptr>())},
                         {u"dropdown"_s, namesOfEntries(workspace.dropdownItems)}};
  print(u"workspace "_s + QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

// An empty queue and a queued close both give nullopt, so a dialog without a scripted answer
// counts as closed.
std::optional<bool> nextAnswer(BrowseSession& session) {
  if (session.answers.empty()) return std::nullopt;
  const std::optional<bool> answer = session.answers.front();
  session.answers.pop_front();
  return answer;
}

QString answerText(const std::optional<bool>& answer) {
  return !answer ? u"close"_s : *answer ? u"sure"_s : u"skip"_s;
}

// Returns the cached session or builds one. The callbacks set up here keep the print function of
// the call that built the session; later calls use their own only for the lines of their
// operation.
std::shared_ptr<BrowseSession> browseSessionOf(const QString& remoteId, const Print& print) {
  if (const auto found = browseSessions().value(remoteId)) return found;
  // Static, so the scope is made once and English texts stay in force after this call returns.
  static const LocalizationScope english(vn::l10n::Locale(u"en"));
  auto session = std::make_shared<BrowseSession>();
  session->remoteId = remoteId;
  session->service = RemoteFileService::forRemoteId(remoteId);
  // Nothing has been stored yet, so a later command for this id tries again.
  if (!session->service->host()) return nullptr;
  // The persist callback stores nothing and reports success.
  session->pathStore = std::make_unique<RemoteFilePathStore>(
      [remoteId] { return remoteId; }, PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; }));
  session->page = std::make_unique<PrintingPage>(print);
  const std::shared_ptr<RemoteFileService> service = session->service;
  FileHostContext host([remoteId] { return remoteId; }, [service] { return service->host(); });
  BrowseOpsServices services;
  // A changed configuration is printed instead of being saved.
  services.saveCommonConfig = [print](const CommonModuleConfig& config) {
    print(u"saved common "_s + QString::fromUtf8(QJsonDocument(config.toJson().toJsonObject()).toJson(QJsonDocument::Compact)));
  };
  services.userId = [] { return QString(); };
  PrintingPage* page = session->page.get();
  session->ops = std::make_unique<BrowseOps>(session->service, *session->pathStore, session->controller.local(),
                                             session->controller.remote(), host, [page] { return page; },
                                             CommonModuleConfig(), services);
  session->fileIo = std::make_unique<PluginFileIoAdapter>(session->service);
  session->commands = std::make_unique<BrowseCommands>(session->controller, *session->fileIo, session->ops->toDelegate());
  for (FileSide side : {FileSide::local, FileSide::remote}) {
    FileWorkspace& workspace = session->commands->workspace(side);
    // The workspace is both sender and context, so the connection ends with it and the captured
    // reference cannot outlive it. Connecting before the first operation lets that operation's
    // changes be printed as well.
    QObject::connect(&workspace, &FileWorkspace::changed, &workspace,
                     [print, side, &workspace] { printWorkspace(print, side, workspace); });
  }

  // The queue lives in memory alone: reading a record gives an empty model, and writes and reports
  // are dropped.
  TransferQueueServices queueServices;
  queueServices.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
  queueServices.writeRecord = [](const QString&, const FileTransferModel&) {};
  queueServices.report = [](const std::optional<QString>&, qint64, FileTransferState, const FileTransferItem::Ptr&) {};
  session->queue = std::make_unique<TransferQueue>(queueServices);
  session->engine = std::make_shared<TransferEngine>(*session->queue, session->service);
  // The callbacks below get raw pointers to parts the session owns. Capturing the session itself
  // would form a cycle, from session to engine to callback and back, and none of them would be
  // freed.
  BrowseOps* ops = session->ops.get();
  TransferQueue* queue = session->queue.get();
  TransferEngineSideEffects effects;
  effects.onTransferFinished = [queue, print](const QString& path, qint64 size, int eventId, bool isUpload,
                                              bool isSucceed, bool) {
    // The queue takes in the result before the line is printed.
    queue->updateFileTransferringState(isSucceed, isUpload, eventId, size);
    print(u"transferred "_s + path + (isSucceed ? u" true"_s : u" false"_s));
  };
  effects.onRemoteCreated = [ops](const QString& path, bool success) {
    if (success) {
      // Started and left to run: dropping a QCoro task does not cancel its coroutine, and this
      // callback cannot wait for it.
      [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = ops->refreshRemoteFile();
      return;
    }
    ops->deletePreCreateFile(false);
    ops->showCreateFolderFailed(path, false);
  };
  effects.onRemoteDeleted = [ops](const QString&, bool) {
    // Refreshes whatever the success flag says, so the listing is read anew after a failed
    // deletion too.
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = ops->refreshRemoteFile();
  };
  effects.onItemCanceled = [queue](const FileTransferItem::Ptr& item) { queue->cancelFileTransfer(item); };
  session->engine->setSideEffects(effects);
  // Registered after the side effects are set, so the first event from the connector already finds
  // them. Without a connector the session is still built, but the engine is not registered for its
  // events.
  if (const auto connector = ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), remoteId)) {
    connector->setFileEventListener(session->engine);
  }
  // Starts loading the queue's model without waiting. The values go in as parameters because
  // captures would die with the temporary lambda at the end of this statement, while the coroutine
  // may still run.
  [](TransferQueue* q, QString id) -> QCoro::Task<> { co_await q->getFileTransferModel(id); }(queue, remoteId);

  TransferDeps deps{[] { return false; }, host,
                    [ops](QList<RFileItem::Ptr> items, std::optional<QString> path) {
                      return ops->deleteLocalFile(std::move(items), std::move(path));
                    },
                    [ops](QList<RFileItem::Ptr> items, std::optional<QString> path) {
                      return ops->deleteRemoteFile(std::move(items), std::move(path));
                    }};
  deps.track = [print](const QString& action, const QString& value) { print(u"track "_s + action + u" "_s + value); };
  session->transfers = std::make_unique<TransferCommands>(*session->queue, session->engine, deps,
                                                          session->controller.local(), session->controller.remote(),
                                                          *session->pathStore, remoteId);
  // A raw pointer for the same reason as above: the session owns transfers, which is given this
  // adapter.
  BrowseSession* raw = session.get();
  session->transfers->setConfirmAdapter(std::make_shared<DialogConfirmAdapter>(
      [raw, print](QString title, QString content, std::optional<QString> cancel, std::optional<QString> sure,
                   bool) -> QCoro::Task<std::optional<bool>> {
        // The answer is taken at once, in the order the dialogs open, and printed with the dialog.
        // A missing button shows as a dash, as in "dialog T | C | - | OK -> sure".
        const std::optional<bool> answer = nextAnswer(*raw);
        print(u"dialog "_s + title + u" | "_s + content + u" | "_s + cancel.value_or(u"-"_s) + u" | "_s +
              sure.value_or(u"-"_s) + u" -> "_s + answerText(answer));
        co_return answer;
      }));
  browseSessions().insert(remoteId, session);
  return session;
}

// Gives the entry listed in the current folder, or else a new one that carries just the name and
// path. Two cuts find the name for both separators: /home/a.txt gives a.txt at the first, while
// C:\dir\b.txt passes the first whole and gives b.txt at the second.
RFileItem::Ptr entryAt(const FileWorkspace& workspace, const QString& path) {
  if (workspace.currentItem) {
    for (const RFileItem::Ptr& entry : workspace.currentItem->items) {
      if (entry && entry->fullPath == path) return entry;
    }
  }
  RFileItem::CopyArgs args;
  args.fullPath = path;
  return RFileItem::copy(path.section(u'/', -1).section(u'\\', -1), args);
}

// Takes the session and the strings by value, because the caller does not wait and its own copies
// may be gone once this coroutine resumes.
QCoro::Task<> runBrowseOperation(std::shared_ptr<BrowseSession> session, FileSide side, QString op, QString path,
                                 QString newPath, Print print) {
  const BrowsePendingCommand pending;
  BrowseCommands& commands = *session->commands;
  if (op == u"open"_s || op == u"refresh"_s) {
    QCoro::Task<RFileItem::Ptr> opening = op == u"open"_s ? commands.open(side, path) : commands.refresh(side);
    const RFileItem::Ptr item = co_await std::move(opening);
    print(u"browse "_s + op + u" "_s + (item ? item->fullPath : u"null"_s));
  } else if (op == u"back"_s) {
    QCoro::Task<> going = commands.back(side);
    co_await std::move(going);
    // Going back returns no item, so the path is read from ops after the step has ended.
    print(u"browse back "_s + (side == FileSide::local ? session->ops->localPath() : session->ops->remotePath()));
  } else if (op == u"mkdir"_s && !path.contains(u'/') && !path.contains(u'\\')) {
    // A plain name takes the route of typing into the list: a placeholder entry, an edit, a
    // submit. A name with a separator goes to the branch below, which creates the path directly.
    const RFileItem::Ptr placeholder = commands.preAddNewFold(path, side);
    if (!placeholder) {
      print(u"browse mkdir null"_s);
      co_return;
    }
    print(u"placeholder "_s + placeholder->fileName);
    // Must come before submitEdit, which is told the side but not the entry. The empty first
    // argument means that no confirmation callback is given.
    commands.startEdit(placeholder, side);
    QCoro::Task<RFileItem::Ptr> submitting = commands.submitEdit({}, side);
    co_await std::move(submitting);
    print(u"browse mkdir "_s + ExtensionViewModelOnRFileItem::editFullPath(*placeholder));
  } else if (op == u"mkdir"_s) {
    // The remote call answers with a code, which is printed as it is; the local one returns
    // nothing, so just the path is printed.
    if (side == FileSide::remote) {
      QCoro::Task<int> creating = session->ops->createRemoteFile(path);
      const int code = co_await std::move(creating);
      print(u"browse mkdir "_s + QString::number(code));
    } else {
      QCoro::Task<> creating = commands.createFolder(path, side);
      co_await std::move(creating);
      print(u"browse mkdir "_s + path);
    }
  } else if (op == u"rename"_s) {
    const RFileItem::Ptr entry = entryAt(commands.workspace(side), path);
    // Sets by hand what typing would leave in the entry, before the edit starts. For /a/b.txt and
    // the new path /a/c.txt, the edit name is c.txt and the edit path /a/c.txt.
    ExtensionViewModelOnRFileItem::rename(*entry, true);
    ExtensionViewModelOnRFileItem::editName(*entry, newPath.section(u'/', -1).section(u'\\', -1));
    ExtensionViewModelOnRFileItem::editFullPath(*entry, newPath);
    commands.startEdit(entry, side);
    BrowseSession* raw = session.get();
    // A close, or no scripted answer, counts as a no here. The session held by this coroutine
    // keeps the raw pointer valid while the submit is awaited.
    auto confirm = [raw, print](FileOperateConfirmType, RFileItem::Ptr) -> QCoro::Task<bool> {
      const std::optional<bool> answer = nextAnswer(*raw);
      print(u"confirm isNameExist -> "_s + answerText(answer));
      co_return answer.value_or(false);
    };
    QCoro::Task<RFileItem::Ptr> submitting = commands.submitEdit(confirm, side);
    const RFileItem::Ptr edited = co_await std::move(submitting);
    print(u"browse rename "_s + (edited ? u"submitted"_s : u"dropped"_s));
  } else if (op == u"delete"_s) {
    QCoro::Task<> deleting = commands.deleteItems({entryAt(commands.workspace(side), path)}, side);
    co_await std::move(deleting);
    // Says that the call has ended, not whether the deletion worked.
    print(u"browse delete "_s + path);
  } else {
    print(u"error: unknown browse operation: "_s + op);
  }
}

// Collects an entry for each path on the sending side, then hands them all to the transfer
// commands in one call, so they are queued together.
QCoro::Task<> runSend(std::shared_ptr<BrowseSession> session, bool upload, QStringList paths, Print print) {
  const BrowsePendingCommand pending;
  const FileSide from = upload ? FileSide::local : FileSide::remote;
  QList<RFileItem::Ptr> items;
  for (const QString& path : std::as_const(paths)) {
    RFileItem::Ptr entry = entryAt(session->commands->workspace(from), path);
    // An entry not marked as existing, which may be one entryAt has just made, is looked up on its
    // side first. If the lookup gives null, the entry is sent as it is.
    if (entry->fullPath == path && !entry->isExist) {
      QCoro::Task<RFileItem::Ptr> listing = session->fileIo->list(from, path, false);
      if (RFileItem::Ptr listed = co_await std::move(listing)) entry = listed;
    }
    items << entry;
  }
  QCoro::Task<bool> sending = upload ? session->transfers->enqueueUpload(items)
                                     : session->transfers->enqueueDownload(items);
  const bool started = co_await std::move(sending);
  // Prints the answer of the enqueue call; the result of a file follows in its own transferred
  // line.
  print(u"send "_s + (upload ? u"up"_s : u"down"_s) + (started ? u" true"_s : u" false"_s));
}

// The word all cancels the whole queue, so a file of that name cannot be cancelled alone. Any
// other name that matches no unfinished transfer prints false.
QCoro::Task<> runCancel(std::shared_ptr<BrowseSession> session, QString name, Print print) {
  const BrowsePendingCommand pending;
  bool done = false;
  if (name == u"all"_s) {
    QCoro::Task<bool> cancelling = session->transfers->cancelAll();
    done = co_await std::move(cancelling);
  } else {
    FileTransferItem::Ptr item;
    // The loop runs to the end, so among unfinished transfers with the same name the last one is
    // cancelled.
    for (const FileTransferItem::Ptr& candidate : session->queue->items()) {
      if (candidate->getFileName() == name && !candidate->isDone()) item = candidate;
    }
    if (item) {
      QCoro::Task<bool> cancelling = session->transfers->cancel(item);
      done = co_await std::move(cancelling);
    }
  }
  print(u"send cancel "_s + name + (done ? u" true"_s : u" false"_s));
}

}  // namespace

// Covers the coroutines of the browse and send commands, not the refreshes and the queue loading
// that the session starts by itself.
bool browseProbeCommandsPending() { return browsePending() > 0; }

// False means that the command word belongs to someone else. A known command gives true even when
// it fails, with the error printed, and may still be running when this returns.
bool runBrowseProbeCommand(const QStringList& words, const Print& print) {
  // QStringList::value gives an empty string past the end, so a short line ends in an error
  // message and not in an out-of-range access.
  const QString command = words.value(0);
  if (command != u"browse"_s && command != u"send"_s && command != u"answer"_s) return false;
  // The answer command builds the session too, so answers can be queued ahead of the first
  // operation; it therefore needs a connected host as well.
  const std::shared_ptr<BrowseSession> session = browseSessionOf(words.value(1), print);
  if (!session) {
    print(u"error: no file connector: "_s + words.value(1));
    return true;
  }
  if (command == u"answer"_s) {
    // For "answer R sure skip x" this queues true, false and nullopt, and the line below prints 3.
    // Any word other than sure or skip means close.
    for (const QString& word : words.mid(2)) {
      session->answers.push_back(word == u"sure"_s ? std::optional<bool>(true)
                                 : word == u"skip"_s ? std::optional<bool>(false)
                                                     : std::nullopt);
    }
    print(u"answer "_s + QString::number(words.size() - 2));
    return true;
  }
  const QString mode = words.value(2);
  if (command == u"send"_s) {
    if (mode == u"cancel"_s) {
      // The returned task is dropped on purpose: the coroutine has started and goes on alone. A
      // further command can overlap with it unless the caller first waits until nothing is
      // pending.
      runCancel(session, words.value(3), print);
    } else if (mode == u"up"_s || mode == u"down"_s) {
      // Each word from the fourth on is one path, so a single command can send several files.
      runSend(session, mode == u"up"_s, words.mid(3), print);
    } else {
      print(u"error: send needs up, down or cancel"_s);
    }
    return true;
  }
  if (mode != u"local"_s && mode != u"remote"_s) {
    print(u"error: browse needs local or remote"_s);
    return true;
  }
  // A new folder's name may hold blanks: the rest of the line.
  const QString path = words.value(3) == u"mkdir"_s ? words.mid(4).join(u' ') : words.value(4);
  // The words are: browse, remote id, side, operation, path, new path. The last is used by rename
  // alone, and an unknown operation is reported inside the coroutine.
  runBrowseOperation(session, mode == u"local"_s ? FileSide::local : FileSide::remote, words.value(3), path,
                     words.value(5), print);
  return true;
}
