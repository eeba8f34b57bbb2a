// file-page-scene: the remote file page of a connected Windows demo host on the stand-in core in a
// 1280 x 800 window, as the screen test photographs it. VN_FILE_PAGE_SCENE_STATE: "drives" (the
// remote pane at the drives list), "folder" (both panes inside a folder, rows selected on both
// sides), "transferList" (the list slid in with a row in each state), "statusTransferring",
// "statusPaused", "statusDone" (the status bar), "quitDialog" or "folderFailed" (the dialogs).
// Prints the parts' window rectangles and visibility as one JSON line once they have settled.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "await_task.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "dialog/pexa_alert_dialog.h"
#include "file_list_title_widget.h"
#include "file_list_widget.h"
#include "file_session.h"
#include "file_transfer_list_widget.h"
#include "file_transfer_status_widget.h"
#include "exit_gate.h"
#include "file_workspace.h"
#include "global.h"
#include "localization_scope.h"
#include "model/file/r_file_item.h"
#include "my_download_file_manager_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "plugin_mgr_fixture.h"
#include "remote_file_landscape_widget.h"
#include "remote_file_page.h"
#include "remote_file_page_services.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_config.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

QJsonObject partOf(const QWidget* root, const QWidget* part) {
  if (part == nullptr) return {{u"shown"_s, false}};
  const QRect area(part->mapTo(root->window(), QPoint(0, 0)), part->size());
  return {{u"shown"_s, part->isVisibleTo(root->window())},
          {u"x"_s, area.x()},
          {u"y"_s, area.y()},
          {u"w"_s, area.width()},
          {u"h"_s, area.height()}};
}

FileTransferItem::Ptr sceneItem(const QString& name, FileTransferType type, FileTransferState state, double progress) {
  auto entry = std::make_shared<RFileItem>();
  entry->fileName = name;
  entry->fileExt = RFileItem::extensionOf(name);
  entry->fullPath = u"/home/demo/"_s + name;
  entry->dataLen = 48 * 1024 * 1024;
  const bool upload = type == FileTransferType::upload;
  auto item = std::make_shared<FileTransferItem>(upload ? u"C:\\Users\\demo\\"_s + name : u"/home/demo/"_s + name,
                                                 entry, name,
                                                 upload ? u"/home/demo/"_s + name : u"C:\\Users\\demo\\"_s + name, name,
                                                 type);
  item->setTransferState(state);
  item->progress = progress;
  item->speed = 1.5 * 1024 * 1024;
  item->remainingSeconds = 192;
  item->lastUpdateTime = 1767225600;
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_FILE_PAGE_SCENE_STATE", u"drives"_s);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  VnPluginMgrServices::install(services);
  auto pageServices = RemoteFilePageServices::standard();
  pageServices->makeSession = [](const QString& remoteId, PluginConnectSourceType source) {
    FileSessionServices defaults = FileSessionServices::defaults();
    defaults.startUploadLog = false;
    defaults.lastAccessPath = [](QString) -> QCoro::Task<HostStoreRemoteFileModel> { co_return HostStoreRemoteFileModel(); };
    return FileSession::create(remoteId, source, std::move(defaults));
  };
  pageServices->tellMainDisconnected = [](const QString&, bool, PluginType, const QString&) {};
  pageServices->closePage = [](const QString&, std::function<void()>) {};
  pageServices->closeFlashTransferWindow = [](const QString&) {};
  RemoteFilePageServices::install(pageServices);

  if (state.startsWith(u"downloads"_s)) {
    // The downloads manager on its own: this system's (no download folder), or a folder of
    // received files in selection mode.
    QTemporaryDir received;
    for (const QString& name : {u"host-a/2026-03/holiday.mp4"_s, u"host-a/2026-03/notes.txt"_s,
                                u"host-b/2026-04/report.pdf"_s, u"host-b/2026-04/photos/"_s}) {
      const QString path = received.filePath(name);
      if (name.endsWith(u'/')) {
        QDir().mkpath(path);
        continue;
      }
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(2048 * name.size(), 'x'));
    }
    QWidget window;
    window.setWindowTitle(u"vn-file-page-scene"_s);
    window.setFixedSize(480, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    MyDownloadFileManagerVM::DownloadDir dir;
    if (state == u"downloadsSelection"_s) dir = [&received] { return received.path(); };
    auto* downloads = new MyDownloadFileManagerPage({}, false, &window, dir);
    layout->addWidget(downloads);
    window.show();
    StandinHarness::waitFor([&] { return !downloads->viewModel()->isLoading(); });
    if (state == u"downloadsSelection"_s) {
      downloads->viewModel()->onItemLongPress(0);
      downloads->viewModel()->toggleSelection(2);
    }
    QTimer::singleShot(800, &window, [&] {
      const QJsonObject report{{u"empty"_s, partOf(&window, downloads->manager()->emptyView())},
                               {u"bottomBar"_s, partOf(&window, downloads->manager()->bottomBar())},
                               {u"rows"_s, int(downloads->manager()->rowWidgets().size())},
                               {u"selected"_s, int(downloads->viewModel()->selection().size())}};
      std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
    return QApplication::exec();
  }

  const QString remoteId = u"FILESCENE"_s;
  const int started = awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::file, {}));
  const bool connected = started == 0 && StandinHarness::waitFor([&] {
                           return VNPluginMgr::share().state(PluginType::file, remoteId) == PluginState::success;
                         });

  // The page is the root route of the window's router, as in a session window.
  QWidget window;
  window.setWindowTitle(u"vn-file-page-scene"_s);
  window.setFixedSize(1280, 800);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  RouterKitBridge::install();
  RemoteFilePage* page = nullptr;
  auto root = std::make_shared<PexaMaterialPage>(
      [&page, remoteId](QWidget* parent) -> QWidget* {
        page = new RemoteFilePage(remoteId, PluginConnectSourceType::unknown, parent);
        return page;
      },
      u"/remoteFile"_s);
  auto* delegate = new PexaRouterDelegate({root}, u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  Global::setHomeRouterDelegate(delegate);
  PexaRootRouter::install(&window, delegate);
  window.show();
  StandinHarness::waitFor([&] { return page != nullptr; });
  if (page == nullptr) return 2;
  FileSession& session = *page->state()->session();
  StandinHarness::waitFor([&] { return session.browse().remote().currentItem && session.browse().local().currentItem; });

  QTemporaryDir home;
  if (state != u"drives"_s) {
    for (const QString& name : {u"Documents/"_s, u"Pictures/"_s, u"budget.xlsx"_s, u"holiday.mp4"_s, u"notes.txt"_s,
                                u"report.pdf"_s, u"setup.exe"_s}) {
      if (name.endsWith(u'/')) {
        QDir(home.path()).mkpath(name.chopped(1));
        continue;
      }
      QFile file(home.filePath(name));
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1024 * (name.size() + 3), 'x'));
    }
    awaitTask(session.browseCommands().open(FileSide::local, home.path()));
    StandinHarness::waitFor([&] {
      awaitTask(session.browseCommands().open(FileSide::remote, u"C:\\Users\\demo"_s));
      return session.browse().remote().currentPath == u"C:\\Users\\demo"_s;
    });
  }
  RemoteFileLandscapeWidget* view = page->landscape();
  if (state == u"folder"_s) {
    FileListWidget* local = view->localPane();
    const auto row = [](FileListWidget* pane, const QString& name) {
      for (int index = 0; index < pane->rows().fileValues.size(); ++index) {
        if (pane->rows().fileValues.at(index)->fileName == name) return index;
      }
      return -1;
    };
    local->clickRow(row(local, u"notes.txt"_s), {});
    local->clickRow(row(local, u"report.pdf"_s), Qt::ControlModifier);
    // The remote side keeps a selection of its own beside the local one.
    const QList<RFileItem::Ptr> remoteRows = view->remotePane()->rows().fileValues;
    if (!remoteRows.isEmpty()) {
      session.browseCommands().replaceSelection(remoteRows.last(), FileSide::remote, true, false);
    }
  }
  TransferQueue& queue = session.transferQueue();
  if (state == u"transferList"_s || state.startsWith(u"status"_s)) {
    awaitTask(queue.getFileTransferModel(remoteId));
    QList<FileTransferItem::Ptr> items;
    if (state == u"transferList"_s) {
      items = {sceneItem(u"holiday.mp4"_s, FileTransferType::upload, FileTransferState::transferring, 0.42),
               sceneItem(u"notes.txt"_s, FileTransferType::upload, FileTransferState::waiting, 0),
               sceneItem(u"setup.exe"_s, FileTransferType::download, FileTransferState::paused, 0.65),
               sceneItem(u"report.pdf"_s, FileTransferType::download, FileTransferState::transferred, 1),
               sceneItem(u"budget.xlsx"_s, FileTransferType::upload, FileTransferState::canceled, 0.3),
               sceneItem(u"archive.7z"_s, FileTransferType::upload, FileTransferState::failed, 0.1)};
    } else {
      const FileTransferState shown = state == u"statusPaused"_s ? FileTransferState::paused
                                      : state == u"statusDone"_s ? FileTransferState::transferred
                                                                  : FileTransferState::transferring;
      items = {sceneItem(u"holiday.mp4"_s, FileTransferType::upload, shown, 0.42)};
    }
    // The queue's own records of these items; no transfer starts on the core.
    for (const FileTransferItem::Ptr& item : items) {
      const FileTransferState wanted = *item->transferState;
      queue.addTransferFile(1, {item});
      item->setTransferState(wanted);
    }
    queue.setCurrentTransferItem(items.first()->isDone() ? nullptr : items.first());
    Q_EMIT queue.changed();
    if (state == u"transferList"_s) view->_openFileTransferListPage();
  }
  if (state == u"quitDialog"_s) {
    // The main window's stored choice is not reachable here: ask, as a fresh installation does.
    [[maybe_unused]] QCoro::Task<> asking = session.exitGate().setSkipConfirm(false);
    page->showQuitDialog();
  }
  if (state == u"folderFailed"_s) {
    page->state()->onOperateError(FileOperateErrorType::createFolderFailed, u"C:\\Users\\demo\\New Folder"_s, false);
  }

  QElapsedTimer settling;
  settling.start();
  QJsonObject lastParts;
  int steadyTicks = 0;
  auto* settle = new QTimer(&window);
  settle->setInterval(100);
  QObject::connect(settle, &QTimer::timeout, &window, [&] {
    router_test::settle();
    const PexaAlertDialog* dialog = window.findChild<PexaAlertDialog*>();
    const QJsonObject parts{{u"local"_s, partOf(&window, view->localPane())},
                            {u"remote"_s, partOf(&window, view->remotePane())},
                            {u"title"_s, partOf(&window, view->titleRow())},
                            {u"status"_s, partOf(&window, view->statusBar())},
                            {u"transferList"_s, partOf(&window, view->transferList())},
                            {u"dialog"_s, partOf(&window, dialog)}};
    steadyTicks = parts == lastParts ? steadyTicks + 1 : 0;
    lastParts = parts;
    if ((steadyTicks < 3 || settling.elapsed() < 600) && settling.elapsed() < 5000) return;
    settle->stop();
    QJsonObject report = parts;
    report.insert(u"connected"_s, connected);
    report.insert(u"remotePath"_s, session.browse().remote().currentPath);
    report.insert(u"localSelected"_s, int(session.browse().local().selected.size()));
    report.insert(u"remoteSelected"_s, int(session.browse().remote().selected.size()));
    report.insert(u"rows"_s, view->transferList()->rowCount());
    report.insert(u"dialogText"_s, dialog != nullptr ? dialog->options().content.value_or(QString()) : QString());
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  settle->start();
  return QApplication::exec();
}
