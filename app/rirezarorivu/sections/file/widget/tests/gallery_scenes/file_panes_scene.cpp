// The file list panes over the session's browse commands: the local pane active with two rows
// selected and a hidden row at half strength, the remote pane inactive with a selected row, a row
// under the pointer and a name being edited ("file_panes"); the dropdown and the overflow popups
// and the operation menu ("file_pane_popups"); the title row above the panes in its five states
// ("file_title_rows"). What the controls send is printed ("handle onFocusList", "track ...").

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>

#include "browse_commands.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "file_host_context.h"
#include "file_icon_cache.h"
#include "file_item_attrs.h"
#include "file_list_title_widget.h"
#include "file_list_widget.h"
#include "file_path_widget.h"
#include "file_ui_effects.h"
#include "gallery_scene.h"
#include "host_connect_records.h"
#include "kit/kit_theme.h"
#include "m_file_dialog_widget.h"
#include "model/file/r_file_item.h"
#include "path_item_model.h"
#include "plugin_file_io_adapter.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Listings come from the scene's own folders; nothing reaches a core.
class ScenePaneFileService final : public RemoteFileService {
 public:
  // The base gets an empty argument in place of a connector.
  ScenePaneFileService() : RemoteFileService({}) {}
  std::shared_ptr<VNHost> hostRecord;
  // Returns whatever hostRecord holds at the time of the call, which is null until the session's
  // constructor fills it in.
  std::shared_ptr<VNHost> host() const override { return hostRecord; }
};

// Errors and disconnections are swallowed, so the scenes show no reaction to them.
class ScenePaneEffects final : public FileUiEffects {
 public:
  void onOperateError(FileOperateErrorType, const QString&, bool) override {}
  void onDisconnected() override {}
};

// Builds one listing row in memory. The full path joins folder, separator and name, so /home/demo
// with notes.txt gives /home/demo/notes.txt. A folder gets an empty extension even if its name has
// a dot, as .config does. The separator is a parameter because the local side uses a slash and the
// remote side a backslash.
RFileItem::Ptr sceneEntry(const QString& folder, const QString& name, QChar separator, bool isDir = false,
                          qint64 size = 0) {
  auto item = std::make_shared<RFileItem>();
  item->path = folder;
  item->fileName = name;
  item->fullPath = folder + separator + name;
  item->fileExt = isDir ? QString() : RFileItem::extensionOf(name);
  item->isDir = isDir;
  item->isExist = true;
  item->dataLen = size;
  // 2026-03-02 10:30 UTC in Windows file time.
  item->lastWriteTime = 134169498000000000LL;
  return item;
}

// Wraps the rows in the folder that holds them. The folder's name is the last section of its path:
// /home/demo gives demo, and D:\share gives share.
RFileItem::Ptr sceneFolder(const QString& fullPath, QChar separator, const QList<RFileItem::Ptr>& items) {
  auto folder = std::make_shared<RFileItem>();
  folder->fullPath = fullPath;
  folder->fileName = fullPath.section(separator, -1);
  folder->isDir = true;
  folder->isExist = true;
  folder->items = items;
  return folder;
}

// One file session's browsing parts for the length of a scene.
class ScenePaneSession final : public QObject {
 public:
  // Fills the host record and both listings before a pane is made. The record describes a Windows
  // host, in keeping with the backslash paths of the remote side.
  explicit ScenePaneSession(QObject* parent) : QObject(parent) {
    auto record = std::make_shared<VNHost>();
    ExpressInfo express;
    express.osInfo = QCborMap{{u"platform"_s, u"windows"_s}};
    express.target = u"windows"_s;
    record->expressInfo = express;
    service->hostRecord = record;

    const QString home = u"/home/demo"_s;
    // The order matters because scenes pick rows by index: 0 Documents, 1 .config, 2 Projects, 3
    // holiday-photos.zip, 4 notes.txt, then the report and the budget. Inserting a row shifts the
    // later selections.
    local = sceneFolder(home, u'/',
                        {sceneEntry(home, u"Documents"_s, u'/', true), sceneEntry(home, u".config"_s, u'/', true),
                         sceneEntry(home, u"Projects"_s, u'/', true),
                         sceneEntry(home, u"holiday-photos.zip"_s, u'/', false, 734003200),
                         sceneEntry(home, u"notes.txt"_s, u'/', false, 2048),
                         sceneEntry(home, u"Quarterly report 2026 final version for the board.pdf"_s, u'/', false,
                                    5242880),
                         sceneEntry(home, u"budget.xlsx"_s, u'/', false, 48128)});
    const QString share = u"D:\\share"_s;
    // Indexed from scenes as well: 0 Designs, 1 Invoices, 2 archive.7z, 3 meeting.mp4, 4
    // readme.md, 5 setup.exe.
    remote = sceneFolder(share, u'\\',
                         {sceneEntry(share, u"Designs"_s, u'\\', true), sceneEntry(share, u"Invoices"_s, u'\\', true),
                          sceneEntry(share, u"archive.7z"_s, u'\\', false, 104857600),
                          sceneEntry(share, u"meeting.mp4"_s, u'\\', false, 52428800),
                          sceneEntry(share, u"readme.md"_s, u'\\', false, 900),
                          sceneEntry(share, u"setup.exe"_s, u'\\', false, 3145728)});
    // The listing is handed straight to the workspace as if an open had succeeded, so the rows are
    // there at once and no event loop turn is needed.
    controller.local().applyOpenSuccess(local);
    controller.local().currentPath = home;
    controller.remote().applyOpenSuccess(remote);
    controller.remote().currentPath = share;
  }

  // The result holds bare pointers into this session, which must outlive each pane built from it.
  // The transfer commands, queue and exit gate are null, so only browsing can be exercised through
  // it.
  FileDialogParts parts(GalleryContext& ctx) {
    return FileDialogParts{.browseCommands = &commands,
                           .browseController = &controller,
                           .transferCommands = nullptr,
                           .transferQueue = nullptr,
                           .exitGate = nullptr,
                           .hostContext = &hostContext,
                           .uiEffects = [this]() -> FileUiEffects* { return &effects; },
                           .track = [&ctx](const QString& action, const QString& value) {
                             ctx.log(u"track "_s + action + u" "_s + value);
                           }};
  }
  // Rows are indexes into folder->items as listed in the constructor, not positions on screen,
  // which sorting or hidden files can change. Each must be below the item count, since at() does
  // not accept others. Both the entry's mark and the workspace's list are updated, and calling it
  // twice for a row would append that entry twice.
  void select(FileWorkspace& ws, const QList<int>& rows, const RFileItem::Ptr& folder) {
    for (int row : rows) {
      ExtensionViewModelOnRFileItem::selected(*folder->items.at(row), true);
      ws.selected << folder->items.at(row);
    }
  }

  // Configuration loads come back empty and saves are discarded, so a scene neither depends on
  // stored settings nor changes them.
  static BrowseOpsServices quietServices() {
    BrowseOpsServices services;
    services.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> { co_return std::nullopt; };
    services.saveCommonConfig = [](const CommonModuleConfig&) {};
    services.userId = [] { return QString(); };
    return services;
  }

  // Declared first because the host context, ops and fileIo below are built from it; the rest of
  // the order follows the same need, down to commands, which takes controller, fileIo and ops.
  std::shared_ptr<ScenePaneFileService> service = std::make_shared<ScenePaneFileService>();
  RemoteFilePathStore pathStore{[] { return u"gallery"_s; },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  BrowseController controller;
  ScenePaneEffects effects;
  // The lambda reads hostRecord when called. That matters because this member is built before the
  // constructor body sets the record; a copy taken here would stay null.
  FileHostContext hostContext{[] { return u"gallery"_s; }, [this] { return service->hostRecord; }};
  BrowseOps ops{service,
                pathStore,
                controller.local(),
                controller.remote(),
                FileHostContext([] { return u"gallery"_s; }, [this] { return service->hostRecord; }),
                [this]() -> FileUiEffects* { return &effects; },
                CommonModuleConfig(),
                quietServices()};
  PluginFileIoAdapter fileIo{service};
  BrowseCommands commands{controller, fileIo, ops.toDelegate()};
  FileIconCache iconCache;
  // These share their entries with the lists the workspaces were given, so a mark set through one
  // of them is made on the very object behind the row.
  RFileItem::Ptr local;
  RFileItem::Ptr remote;
};

class PanesBackdrop final : public QWidget {
 public:
  explicit PanesBackdrop(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), vn::kit::theme(this).bg2);
  }
};

// Makes one pane as a child of parent, with no geometry yet. The local pane gets a null host and
// the remote one the session's record. All panes of a session share its icon cache.
FileListWidget* scenePane(GalleryContext& ctx, ScenePaneSession* session, QWidget* parent, bool isLocal,
                          bool isActive) {
  FileListWidget::Options options;
  options.host = isLocal ? nullptr : session->service->hostRecord;
  options.isActive = isActive;
  options.isLocal = isLocal;
  options.parts = session->parts(ctx);
  options.iconCache = &session->iconCache;
  // Prints the integer value of the handle type, so reordering that enum changes the printed
  // lines. The row lists are ignored.
  options.onHandle = [&ctx](const FileListHandleModel& model, const FileListRowLists*) {
    ctx.log(u"handle "_s + QString::number(int(model.type)));
  };
  return new FileListWidget(std::move(options), parent);
}

// Simulates the pointer entering a widget by sending the event directly, without moving the real
// cursor. The point is the widget's centre, given in local, window and global coordinates; a 600
// by 40 row gets (300, 20) locally. sendEvent delivers before it returns, so the widget has
// handled the event when the caller goes on.
void sceneEnter(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
}

}  // namespace

VN_GALLERY_SCENE(file_panes, "the file list panes: selected, hovered, hidden and named rows") {
  QWidget* stage = ctx.stage();
  auto* session = new ScenePaneSession(stage);
  auto* backdrop = new PanesBackdrop(stage);
  backdrop->setGeometry(0, 0, 1280, 760);
  // Needed for the .config row, which the local pane would otherwise leave out.
  session->controller.local().setShowHidden(true);
  // Rows 3 and 4 are holiday-photos.zip and notes.txt; the remote row 2 on the next line is
  // archive.7z.
  session->select(session->controller.local(), {3, 4}, session->local);
  session->select(session->controller.remote(), {2}, session->remote);
  // The remote row "readme.md" is being renamed.
  const RFileItem::Ptr renamed = session->remote->items.at(4);
  ExtensionViewModelOnRFileItem::rename(*renamed, true);
  // The edit is started on the same entry that was just marked, before the remote pane exists, so
  // the pane is built with the rename already under way.
  session->commands.startEdit(renamed, FileSide::remote);

  FileListWidget* local = scenePane(ctx, session, backdrop, true, true);
  local->setGeometry(16, 16, 616, 520);
  ctx.name(local, u"pane-local"_s);
  FileListWidget* remote = scenePane(ctx, session, backdrop, false, false);
  remote->setGeometry(648, 16, 616, 520);
  ctx.name(remote, u"pane-remote"_s);
  // Both panes are refreshed before the loops below, which look at their current rows and row
  // widgets.
  local->refresh();
  remote->refresh();
  // Rows are found by file name because the pane's order need not be that of the folder's items.
  // The same index is used for rows() and rowWidget(), and a row without a widget is passed over.
  for (int row = 0; row < remote->rows().fileValues.size(); ++row) {
    if (remote->rows().fileValues.at(row)->fileName == u"Invoices"_s) {
      if (QWidget* hovered = remote->rowWidget(row)) {
        sceneEnter(hovered);
        ctx.name(hovered, u"row-hovered"_s);
      }
    }
  }
  for (int row = 0; row < local->rows().fileValues.size(); ++row) {
    const QString& name = local->rows().fileValues.at(row)->fileName;
    QWidget* shown = local->rowWidget(row);
    // A row may have no widget, and then there is nothing to name.
    if (shown == nullptr) continue;
    if (name == u".config"_s) ctx.name(shown, u"row-hidden"_s);
    if (name == u"notes.txt"_s) ctx.name(shown, u"row-selected"_s);
  }
  for (int row = 0; row < remote->rows().fileValues.size(); ++row) {
    QWidget* shown = remote->rowWidget(row);
    if (shown != nullptr && remote->rows().fileValues.at(row)->fileName == u"archive.7z"_s) {
      ctx.name(shown, u"row-selected-inactive"_s);
    }
  }
  // The field exists only while a name is being edited, so it is null if the edit above did not
  // take.
  if (QWidget* field = remote->renameField()) ctx.name(field, u"rename-field"_s);
}

VN_GALLERY_SCENE(file_pane_popups, "the file list pane's dropdown and overflow popups and its menu") {
  QWidget* stage = ctx.stage();
  auto* session = new ScenePaneSession(stage);
  auto* backdrop = new PanesBackdrop(stage);
  backdrop->setGeometry(0, 0, 1280, 760);
  // The entries are put in by hand before the popup is opened. The last one leaves isDir at its
  // default of false, so the list mixes folders with one file.
  session->controller.local().dropdownItems = {
      sceneEntry(u""_s, u"/"_s, u'/', true), sceneEntry(u"/home"_s, u"demo"_s, u'/', true),
      sceneEntry(u"/home/demo"_s, u"Desktop"_s, u'/', true), sceneEntry(u"/home/demo"_s, u"Downloads"_s, u'/', true),
      sceneEntry(u"/home/demo"_s, u"notes.txt"_s, u'/')};
  // Row 1 is Invoices, the single entry that the operation menu below is opened for.
  session->select(session->controller.remote(), {1}, session->remote);

  FileListWidget* local = scenePane(ctx, session, backdrop, true, true);
  local->setGeometry(16, 16, 616, 520);
  FileListWidget* remote = scenePane(ctx, session, backdrop, false, false);
  remote->setGeometry(648, 16, 616, 520);
  // Opened after the pane has its geometry, so the popup is not placed against a pane still at its
  // default size.
  local->_updateDropdownPathListStatue(true);
  if (QWidget* popup = local->dropdownPopup()) ctx.name(popup, u"dropdown-popup"_s);

  // Describes the path parts folded away behind the ellipsis; they are listed from the drive down
  // to Designs.
  PathItemModel hidden;
  hidden.title = PathItemModel::kEllipsisTitle;
  hidden.isEllipsis = true;
  hidden.paths = {u"D:"_s, u"share"_s, u"Designs"_s};
  FileListHandleModel ellipsis;
  ellipsis.type = FileListHandleType::onEllipsisPathItem;
  ellipsis.pathItem = QVariant::fromValue(hidden);
  // Calls the handler the path bar itself was given, so the popup opens by the same route as a
  // click on the ellipsis, without a mouse event being made up.
  remote->pathBar()->options().onHandle(ellipsis);
  if (QWidget* popup = remote->overflowPopup()) ctx.name(popup, u"overflow-popup"_s);

  FileListHandleModel menu;
  menu.type = FileListHandleType::onLongPressFileItem;
  // The point is turned into screen coordinates, which relies on the pane having been placed
  // already. With the pane at (648, 16), the pane point (300, 300) lies at (948, 316) on the
  // backdrop.
  menu.offset = QPointF(remote->mapToGlobal(QPoint(300, 300)));
  // Gets the workspace's selection, here Invoices alone, together with the full remote listing and
  // the menu request holding the position.
  remote->dialogs().handleOperationMenu(session->controller.remote().selected, session->remote->items, menu, {},
                                        false);
  if (QWidget* shown = remote->dialogs().operationMenu()) ctx.name(shown, u"operation-menu"_s);
}

VN_GALLERY_SCENE(file_title_rows, "the title row over the panes in its five states") {
  QWidget* stage = ctx.stage();
  auto* session = new ScenePaneSession(stage);
  auto* backdrop = new PanesBackdrop(stage);
  backdrop->setGeometry(0, 0, 1280, 760);
  // One row's input: how many entries are selected on either side, which side is active, whether a
  // drag is over the remote side, and whether the remote pane is at the drive list.
  struct State {
    const char* name;
    int local;
    int remote;
    bool localActive;
    bool drag;
    bool remoteAtRoot;
  };
  // In title-send three local entries are selected with the local side active; title-receive has
  // two remote ones with the remote side active. title-root keeps a remote selection but puts that
  // side at the drive list.
  const State states[] = {{"title-nothing", 0, 0, true, false, false},
                          {"title-send", 3, 0, true, false, false},
                          {"title-receive", 0, 2, false, false, false},
                          {"title-drag", 0, 0, false, true, false},
                          {"title-root", 0, 1, true, false, true}};
  // The tops run 20, 140, 260, 380 and 500, so the five rows fit in the 760 high backdrop.
  int top = 20;
  for (const State& state : states) {
    // Each row reads its own pair of workspaces.
    auto* own = new BrowseController();
    // The controller has no parent here, so it is freed by hand when the stage reports its
    // destruction. The lambda copies the pointer, because own is a new variable on each pass.
    QObject::connect(stage, &QObject::destroyed, [own] { delete own; });
    own->local().currentPath = u"/home/demo"_s;
    // kDrives takes the place of a folder path for the row at the drive list.
    own->remote().currentPath = state.remoteAtRoot ? RFileItem::kDrives : u"D:\\share"_s;
    // Takes the first entries of the session's listing, so a count must not exceed the number of
    // items there: seven local and six remote.
    for (int i = 0; i < state.local; ++i) own->local().selected << session->local->items.at(i);
    for (int i = 0; i < state.remote; ++i) own->remote().selected << session->remote->items.at(i);
    // The counts are passed apart from the controller's selected lists. Both come from the same
    // State, which keeps them in agreement; a new state has to do the same.
    auto* row = new FileListTitleWidget({.localSelectedCount = state.local,
                                         .remoteSelectedCount = state.remote,
                                         .isLocalActive = state.localActive,
                                         .onTransferTap = [&ctx] { ctx.log(u"transfer"_s); },
                                         .controller = own},
                                        backdrop);
    row->setGeometry(40, top, 1200, FileListTitleWidget::kHeight);
    // Called for each row, but true only for title-drag, which has nothing selected on either
    // side.
    row->setDragOverRemote(state.drag);
    ctx.name(row, QString::fromLatin1(state.name));
    top += 120;
  }
}
