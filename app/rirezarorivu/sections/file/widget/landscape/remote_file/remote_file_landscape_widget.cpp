/*
 * Lays out the two-pane file view and turns the gestures made in it into selection, browsing and
 * transfers. Events from either pane arrive as a FileListHandleModel; taps, double taps, long
 * presses and focus are handled here, and the rest goes to _dialogs. _isLocalActive decides the
 * direction of a transfer, so a gesture first makes its pane active. Workspace changes flow back
 * into the title row, and queue changes into the layout. Work started as a coroutine may finish
 * after the view is gone, so continuations that use the view check a QPointer first.
 */
#include "remote_file_landscape_widget.h"

#include <QtCore/QDebug>
#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>

#include <utility>
#include <vector>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "file_host_context.h"
#include "file_item_attrs.h"
#include "file_list_title_widget.h"
#include "file_system_cursor.h"
#include "file_transfer_list_widget.h"
#include "file_transfer_status_widget.h"
#include "file_workspace.h"
#include "l10n.h"
#include "model/file/r_file_item.h"
#include "pexa_route.h"
#include "remote_drop_target.h"
#include "remote_file_scope.h"
#include "plugin_file_io_adapter.h"
#include "transfer_commands.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Needs a parent that lies inside a page with a complete scope; the assertion is absent from
// release builds, where the pointer is used unchecked.
const RemoteFileScope& scopeOf(const QWidget* parent) {
  const RemoteFileScope* scope = RemoteFileScopeHost::of(parent);
  // The page publishes before it builds this view; a view outside a page is a programming error.
  Q_ASSERT(scope != nullptr && scope->isComplete());
  return *scope;
}

// The top bar of the transfer list: a row without content, 8 px above and below.
class TransferListHeader final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {0, 16}; }
};

// The right and bottom edges are excluded: in a box 400 wide, x = 399.5 is inside and x = 400 is
// not.
bool insideBox(const QPointF& at, const QSizeF& box) {
  return at.x() >= 0 && at.y() >= 0 && at.x() < box.width() && at.y() < box.height();
}

}  // namespace

const QStringList RemoteFileLandscapeWidget::kProtectedRoots{u"/storage/Users"_s, u"/storage"_s,
                                                             u"/data/storage/el2"_s, u"/data/storage"_s, u"/data"_s};

// Matches whole paths only, so "/storage/Users" is protected while a folder below it is not, and
// neither is an empty path.
bool RemoteFileLandscapeWidget::isProtectedRoot(const QString& path) { return kProtectedRoots.contains(path); }

RemoteFileLandscapeWidget::RemoteFileLandscapeWidget(QWidget* parent) : QWidget(parent), _scope(scopeOf(parent)) {
  setObjectName(u"remoteFileLandscape"_s);
  // The effects pointer is copied into its getter now, while both tracking callables go through
  // this view and so need it alive.
  FileDialogParts parts{.browseCommands = _scope.browseCommands,
                        .browseController = _scope.browseController,
                        .transferCommands = _scope.transferCommands,
                        .transferQueue = _scope.transferQueue,
                        .exitGate = _scope.exitGate,
                        .hostContext = _scope.hostContext,
                        .uiEffects = [effects = _scope.uiEffects]() -> FileUiEffects* { return effects; },
                        .track = [this](const QString& action, const QString& value) { track(action, value); }};
  // Must exist before buildPanes(), because paneOptions() copies its parts into each pane.
  _dialogs = std::make_unique<MFileDialogWidget>(this, std::move(parts));

  // 1. Back requests ask the quit question and never leave by themselves.
  _backGuard = new PexaPopScope(nullptr, [guard = QPointer<RemoteFileLandscapeWidget>(this)] {
    // Returning false on each path is what keeps the page open; leaving is left to the quit
    // dialog.
    if (guard) guard->_dialogs->showQuitDialogIfNeed();
    return false;
  }, this);
  _backGuard->setObjectName(u"remoteFileBackGuard"_s);
  _backGuard->hide();
  // 2. Desktop drags anywhere in the window only show the arrow; only the remote pane takes them.
  _windowDrop = new RemoteDropTarget(nullptr, true, this);
  _windowDrop->setObjectName(u"remoteFileWindowDrop"_s);
  // This target covers the whole view, so mouse input has to pass through it.
  _windowDrop->setAttribute(Qt::WA_TransparentForMouseEvents);
  _windowDrop->onDragEntered = [](const DropEventDetails&) { activateFileSystemCursor(u"basic"_s); };
  // 3. The title row and the panes.
  FileListTitleWidget::Options titleOptions;
  titleOptions.controller = _scope.browseController;
  titleOptions.onTransferTap = [this] {
    // The side is read before the transfer starts, so the tracked value names the side that was
    // active at the tap.
    const bool local = _isLocalActive;
    sendReceiveTransferProcess();
    track(u"传输"_s, local ? u"发送"_s : u"接受"_s);
  };
  _title = new FileListTitleWidget(std::move(titleOptions), this);
  buildPanes();
  // 4. The status bar, once this host's records are loaded.
  FileTransferViewParts transferParts{.queue = _scope.transferQueue,
                                      .commands = _scope.transferCommands,
                                      .iconCache = _scope.iconCache,
                                      .track = [this](const QString& action, const QString& value) { track(action, value); }};
  _statusBar = new FileTransferStatusWidget({.onOpenList = [this] { _openFileTransferListPage(); },
                                             .onShownItem = [this](const FileTransferItem::Ptr& item) { _onShownItem(item); }},
                                            transferParts, this);
  // Stays hidden until place() finds both loaded records and an item to show.
  _statusBar->hide();
  // The coroutine takes what it needs as parameters, which are copied into its frame. Captures
  // would live in the temporary lambda object, which is gone by the time the load resumes.
  [](QPointer<RemoteFileLandscapeWidget> self, TransferQueue* queue, QString remoteId) -> QCoro::Task<> {
    co_await queue->getFileTransferModel(std::move(remoteId));
    // The view may have been closed during the load, so no member may be touched before this
    // check.
    if (self.isNull()) co_return;
    self->_recordsLoaded = true;
    self->_statusBar->rebuild();
    self->place();
  }(this, _scope.transferQueue, _scope.hostContext->remoteId());
  // A queue change can make the status bar appear or vanish, which changes the pane height. Before
  // the records are loaded the bar takes no space, so there is nothing to lay out again.
  connect(_scope.transferQueue, &TransferQueue::changed, this, [this] {
    if (_recordsLoaded) place();
  });
  // 5. The transfer list, one window height below until it is asked for.
  auto* header = new TransferListHeader();
  header->setObjectName(u"transferListHeader"_s);
  _transferList = new FileTransferListWidget({.onCollapse = [this] { _closeFileTransferListPage(); }, .header = header},
                                             transferParts, this);
  // Animates the position alone; placeTransferList() sets the size beforehand.
  _slide = new QPropertyAnimation(_transferList, "pos", this);
  _slide->setDuration(kSlideMs);
  _slide->setEasingCurve(QEasingCurve::OutCubic);

  // The two workspaces are cast to their common base because the list in the loop needs one
  // element type.
  for (FileWorkspace* workspace : {static_cast<FileWorkspace*>(_scope.localWorkspace),
                                   static_cast<FileWorkspace*>(_scope.remoteWorkspace)}) {
    _connections << connect(workspace, &FileWorkspace::changed, this, [this] { flipTitleTick(); });
  }
  _connections << connect(_scope.remoteWorkspace, &FileWorkspace::changed, this,
                          [this] { updateRemoteDropEnabled(); });
  // The connections report only later changes, so the title, the drop state and the layout are
  // brought up to date once by hand.
  flipTitleTick();
  updateRemoteDropEnabled();
  place();
}

RemoteFileLandscapeWidget::~RemoteFileLandscapeWidget() {
  // Disconnecting comes first so that a workspace change during teardown cannot call into a view
  // that is half destroyed.
  for (const QMetaObject::Connection& connection : _connections) disconnect(connection);
  _slide->stop();
  // A view closed in the middle of a drag would otherwise leave the copy cursor behind.
  if (_dragOverRemote) activateFileSystemCursor(u"basic"_s);
}

void RemoteFileLandscapeWidget::track(const QString& action, const QString& value) const {
  // A tracker set on the view replaces the global one; an event goes to one of them, not both.
  if (_track) {
    _track(action, value);
  } else {
    trackRemoteFileEvent(action, value);
  }
}

// ---- panes

FileListWidget::Options RemoteFileLandscapeWidget::paneOptions(bool isLocal) {
  // Builds a full set of options from the current state. setActiveSide() calls it again for both
  // panes, so whatever a pane needs must be set here, not just once at construction.
  FileListWidget::Options options;
  options.isLocal = isLocal;
  options.host = isLocal ? nullptr : _scope.hostContext->host();
  options.isActive = _isLocalActive == isLocal;
  options.parts = _dialogs->parts();
  options.iconCache = _scope.iconCache;
  options.onDragEnter = [this, isLocal] {
    // Dragging over a pane leaves the active side alone while transfers are not possible.
    if (_scope.browseController->canTransfer()) setActiveSide(isLocal);
  };
  options.onHandle = [this, isLocal](const FileListHandleModel& model, const FileListRowLists* rows) {
    handlerCallbackFunc(model, isLocal, rows, true);
  };
  options.onPathSelected = [this] { flipTitleTick(); };
  // A selection reported by the pane is recast as a tap, so it follows the same path: activate the
  // side, end an edit, clear the other side's selection.
  options.onSelect = [this, isLocal](const std::shared_ptr<RFileItem>& fileItem, bool isSingle) {
    FileListHandleModel model;
    model.type = FileListHandleType::onTapFileItem;
    model.fileItem = fileItem;
    model.isSingle = isSingle;
    handleFileHandleCallbackLandScape(model, isLocal);
    flipTitleTick();
  };
  // Passes false because this route does not ask for the add-folder event to be tracked.
  options.onAddFolder = [this](bool local) { onAddFileFunc(local, false); };
  return options;
}

void RemoteFileLandscapeWidget::buildPanes() {
  _localPane = new FileListWidget(paneOptions(true), this);
  _localPane->setObjectName(u"localFilePane"_s);
  // Created without a parent because it is handed to the drop target, which is what place()
  // positions.
  _remotePane = new FileListWidget(paneOptions(false));
  _remotePane->setObjectName(u"remoteFilePane"_s);
  _remoteDrop = new RemoteDropTarget(_remotePane, false, this);
  _remoteDrop->setObjectName(u"remotePaneDropTarget"_s);
  // Every drag event of the window reaches the target: only those over the pane count.
  _remoteDrop->onDragEntered = [this](const DropEventDetails& details) {
    // The file list is kept even if the drag enters outside the pane, since the pointer may move
    // over it later.
    _dragFiles = details.files;
    if (insideBox(details.localPosition, details.size)) desktopDragEntered();
  };
  _remoteDrop->onDragUpdated = [this](const DropEventDetails& details) {
    // Compares the position with the stored flag, so enter and exit run only when the pane's edge
    // is crossed and not on every move.
    const bool inside = insideBox(details.localPosition, details.size);
    if (inside && !_remoteDragInside) desktopDragEntered();
    if (!inside && _remoteDragInside) desktopDragExited();
  };
  _remoteDrop->onDragExited = [this](const DropEventDetails&) {
    if (_remoteDragInside) desktopDragExited();
    _dragFiles.clear();
  };
  _remoteDrop->onDragDone = [this](const DropDoneDetails& details) {
    // Has to be worked out before desktopDragExited() resets the flag. A drop counts if the last
    // known position was over the pane or the drop position is.
    const bool inside = _remoteDragInside || insideBox(details.localPosition, details.size);
    if (_remoteDragInside) desktopDragExited();
    _dragFiles.clear();
    if (!inside) return;
    // The task is not awaited; the drop goes on by itself and holds its own copy of the file list.
    [[maybe_unused]] QCoro::Task<> dropping = _onDesktopDrop(details.files);
  };
}

void RemoteFileLandscapeWidget::desktopDragEntered() {
  _remoteDragInside = true;
  // Set before setActiveSide(), which may rebuild the title and reads this flag while doing so.
  _dragOverRemote = true;
  setActiveSide(false);
  // Needed as well, because setActiveSide() returns early when the remote side is already active
  // and then leaves the title untouched.
  _title->setDragOverRemote(true);
  activateFileSystemCursor(u"copy"_s);
}

void RemoteFileLandscapeWidget::desktopDragExited() {
  _remoteDragInside = false;
  _dragOverRemote = false;
  _title->setDragOverRemote(false);
  activateFileSystemCursor(u"basic"_s);
}

void RemoteFileLandscapeWidget::updateRemoteDropEnabled() {
  // The drives root is a list of drives and not a folder that could receive files.
  _remoteDrop->setEnable(!_scope.remoteWorkspace->isDrivesRoot());
}

void RemoteFileLandscapeWidget::setActiveSide(bool isLocal) {
  // The early return spares both panes a rebuild of their options on each repeated gesture in the
  // same pane.
  if (_isLocalActive == isLocal) return;
  _isLocalActive = isLocal;
  _localPane->setOptions(paneOptions(true));
  _remotePane->setOptions(paneOptions(false));
  flipTitleTick();
}

// Replaces the title's options as a whole, so the controller and the transfer callback must be
// supplied again each time. The drag state is not part of the options and is set separately
// afterwards.
void RemoteFileLandscapeWidget::flipTitleTick() {
  FileListTitleWidget::Options options;
  options.localSelectedCount = int(_scope.localWorkspace->selected.size());
  options.remoteSelectedCount = int(_scope.remoteWorkspace->selected.size());
  options.isLocalActive = _isLocalActive;
  options.controller = _scope.browseController;
  options.onTransferTap = [this] {
    const bool local = _isLocalActive;
    sendReceiveTransferProcess();
    track(u"传输"_s, local ? u"发送"_s : u"接受"_s);
  };
  _title->setOptions(std::move(options));
  _title->setDragOverRemote(_dragOverRemote);
}

// ---- dispatch

void RemoteFileLandscapeWidget::handlerCallbackFunc(const FileListHandleModel& model, bool isLocal,
                                                    const FileListRowLists* rows, bool needTrackAddFolderEvent) {
  switch (model.type) {
    // These four types change the selection or the active side in a way particular to the two-pane
    // view; all others are shared dialog actions.
    case FileListHandleType::onFocusList:
    case FileListHandleType::onTapFileItem:
    case FileListHandleType::onLongPressFileItem:
    case FileListHandleType::onDoubleTapFileItem: handleFileHandleCallbackLandScape(model, isLocal, rows); break;
    default: _dialogs->handleFileHandleCallback(model, isLocal, needTrackAddFolderEvent); break;
  }
  flipTitleTick();
}

void RemoteFileLandscapeWidget::handleFileHandleCallbackLandScape(const FileListHandleModel& model, bool isLocal,
                                                                  const FileListRowLists* rows) {
  setActiveSide(isLocal);
  BrowseCommands& commands = *_scope.browseCommands;
  // Any gesture other than starting or finishing a rename closes an open name edit before the
  // selection changes.
  if (model.type != FileListHandleType::onEditingName && model.type != FileListHandleType::onRenameFileItem) {
    commands.endEdit();
  }
  const FileSide side = isLocal ? FileSide::local : FileSide::remote;
  switch (model.type) {
    case FileListHandleType::onFocusList:
      // Focusing a list's empty state of selection applies to both sides, so no transfer can start
      // from a leftover choice.
      commands.clearSelection(FileSide::local);
      commands.clearSelection(FileSide::remote);
      break;
    case FileListHandleType::onTapFileItem: _onTapFileListItem(model, isLocal); break;
    case FileListHandleType::onDoubleTapFileItem: {
      if (!model.fileItem) return;
      // Something that can be opened is entered by path and leaves the selection as it is; other
      // items are selected and transferred at once.
      if (ExtensionViewModelOnRFileItem::canOpen(*model.fileItem)) {
        [[maybe_unused]] QCoro::Task<RFileItem::Ptr> opening = commands.open(side, model.fileItem->fullPath);
        return;
      }
      // Must precede the transfer, which takes its items from the workspace's selection and not
      // from this model.
      commands.replaceSelection(model.fileItem, side, true, false);
      if (isLocal) {
        sendTransferProcess();
      } else {
        receiveTransferProcess();
      }
      break;
    }
    case FileListHandleType::onLongPressFileItem: {
      // Selects the pressed item first, because the menu is given the selection as it stands
      // afterwards.
      if (model.fileItem) _onTapFileListItem(model, isLocal);
      // The menu's choice may come after this call has returned, when the rows pointer could be
      // stale, so the callback holds its own copy.
      const FileListRowLists shown = rows != nullptr ? *rows : FileListRowLists();
      _dialogs->handleOperationMenu(
          commands.workspace(side).selected, model.items, model,
          [this, isLocal, shown](OperationType type, std::shared_ptr<RFileItem>) { _onOperation(type, isLocal, shown); },
          isLocal);
      break;
    }
    default: qDebug().noquote() << u"unknown type: "_s + QString::number(int(model.type)); break;
  }
}

void RemoteFileLandscapeWidget::_onTapFileListItem(const FileListHandleModel& model, bool isLocal) {
  BrowseCommands& commands = *_scope.browseCommands;
  // Only one side holds a selection made by a tap.
  commands.clearSelection(isLocal ? FileSide::remote : FileSide::local);
  if (model.fileItem) {
    commands.replaceSelection(model.fileItem, isLocal ? FileSide::local : FileSide::remote, true,
                              model.isSingle.value_or(true));
  }
  flipTitleTick();
}

void RemoteFileLandscapeWidget::_onOperation(OperationType type, bool isLocal, const FileListRowLists& rows) {
  const QString action = isLocal ? u"本地主机_右键菜单"_s : u"远程主机_右键菜单"_s;
  FileListWidget* pane = isLocal ? _localPane : _remotePane;
  switch (type) {
    // Only the title counts are refreshed for this type; no event is tracked here.
    case OperationType::del: flipTitleTick(); return;
    case OperationType::rename:
      // The two lists are parallel and the loop stops at the shorter one. With valueEdits {false,
      // true} and items A and B, A is passed its own isRename() value and B is passed true; null
      // items are skipped.
      for (int index = 0; index < rows.valueEdits.size() && index < rows.fileValues.size(); ++index) {
        if (const RFileItem::Ptr& item = rows.fileValues.at(index)) {
          ExtensionViewModelOnRFileItem::rename(*item, rows.valueEdits.at(index) || ExtensionViewModelOnRFileItem::isRename(*item));
        }
      }
      pane->refresh();
      track(action, u"重命名"_s);
      return;
    case OperationType::all:
      pane->refresh();
      flipTitleTick();
      track(action, u"全选"_s);
      return;
    case OperationType::transfer:
      // The direction comes from _isLocalActive, which the long press that opened the menu set to
      // this side.
      sendReceiveTransferProcess();
      track(action, u"传输"_s);
      return;
    case OperationType::paste:
      // Pasting runs against the side it is chosen on: pasting into the local pane downloads what
      // was copied on the remote side, and the other way round.
      if (isLocal) {
        receiveTransferProcess(true);
      } else {
        sendTransferProcess(true);
      }
      track(action, u"粘贴"_s);
      return;
    case OperationType::newFold: onAddFileFunc(isLocal, true); return;
  }
}

void RemoteFileLandscapeWidget::onAddFileFunc(bool isLocal, bool needTrackAddFolderEvent) {
  FileWorkspace& workspace = _scope.browseCommands->workspace(isLocal ? FileSide::local : FileSide::remote);
  const RFileItem::Ptr current = workspace.currentItem;
  // Without a current folder the path is empty, which does not match a protected root.
  const QString path = current ? current->fullPath : QString();
  const AppLocalizations& texts = getLocalizations(this);
  // The drives root is refused on both sides, the protected roots only on a HarmonyOS remote,
  // since the list holds paths of that system.
  if (workspace.isDrivesRoot() || (!isLocal && remoteHarmonyProtected() && isProtectedRoot(path))) {
    _dialogs->showPermissionDialog(texts.permissionTip());
    return;
  }
  FileListHandleModel model;
  model.type = FileListHandleType::onAddFile;
  model.fileItem = current;
  model.isSingle = false;
  // This type is not one of the four handled here, so the call ends up in _dialogs.
  handlerCallbackFunc(model, isLocal, nullptr, needTrackAddFolderEvent);
  (isLocal ? _localPane : _remotePane)->refresh();
}

bool RemoteFileLandscapeWidget::remoteHarmonyProtected() const {
  // An unknown platform compares unequal to harmony, so no root is protected until the host has
  // reported one.
  return _scope.hostContext->remoteExpressPlatform() == SystemType::harmony;
}

// ---- transfers

void RemoteFileLandscapeWidget::sendReceiveTransferProcess() {
  // Looks at the active side alone; a selection on the other side does not count.
  FileWorkspace& active = _scope.browseCommands->workspace(_isLocalActive ? FileSide::local : FileSide::remote);
  if (active.selected.isEmpty()) {
    _dialogs->showSelectFileDialog();
    return;
  }
  if (_isLocalActive) {
    sendTransferProcess();
  } else {
    receiveTransferProcess();
  }
}

void RemoteFileLandscapeWidget::sendTransferProcess(bool isPaste) {
  const RFileItem::Ptr remoteCurrent = _scope.remoteWorkspace->currentItem;
  const QString remotePath = remoteCurrent ? remoteCurrent->fullPath : QString();
  // Uploading writes into the remote folder, so besides the general transfer check the target must
  // not be a protected root.
  if (!_scope.browseController->canTransfer() || (remoteHarmonyProtected() && isProtectedRoot(remotePath))) {
    _dialogs->showPermissionDialog(getLocalizations(this).privacyAccessTip());
    return;
  }
  // A paste takes the copied items and any other transfer the selected ones. The list is a copy,
  // so later selection changes do not affect what was queued.
  const QList<RFileItem::Ptr> items = isPaste ? _scope.localWorkspace->copied : _scope.localWorkspace->selected;
  const QPointer<RemoteFileLandscapeWidget> self(this);
  [[maybe_unused]] QCoro::Task<bool> queued = _dialogs->enqueueUploadFromUi(items, [self] {
    // The dialogs belong to the view, so a late callback must find the view still alive.
    if (self) self->_dialogs->showSysFileDialog();
  });
  // Starts without waiting for the upload; the refresh that follows a finished transfer comes from
  // _onShownItem().
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = _scope.browseCommands->refresh(FileSide::remote);
}

void RemoteFileLandscapeWidget::receiveTransferProcess(bool isPaste) {
  // The protected roots are not checked here because a download writes to the local side.
  if (!_scope.browseController->canTransfer()) {
    _dialogs->showPermissionDialog(getLocalizations(this).privacyAccessTip());
    return;
  }
  const QList<RFileItem::Ptr> items = isPaste ? _scope.remoteWorkspace->copied : _scope.remoteWorkspace->selected;
  const QPointer<RemoteFileLandscapeWidget> self(this);
  [[maybe_unused]] QCoro::Task<bool> queued = _dialogs->enqueueDownloadFromUi(items, [self] {
    if (self) self->_dialogs->showSysFileDialog();
  });
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = _scope.browseCommands->refresh(FileSide::local);
}

QCoro::Task<> RemoteFileLandscapeWidget::_onDesktopDrop(QStringList files) {
  const QPointer<RemoteFileLandscapeWidget> self(this);
  // Checked again at the drop, because the folder may have changed since the drag began.
  if (_scope.remoteWorkspace->isDrivesRoot()) {
    _dialogs->showPermissionDialog(getLocalizations(this).privacyAccessTip());
    co_return;
  }
  PluginFileIoAdapter& fileIo = _scope.browseCommands->fileIo();
  // Every lookup starts at once; the answers are taken in drop order.
  std::vector<QCoro::Task<RFileItem::Ptr>> lookups;
  lookups.reserve(size_t(files.size()));
  for (const QString& path : files) lookups.push_back(fileIo.list(FileSide::local, path, false));
  QList<RFileItem::Ptr> found;
  // Awaiting one after another costs little, as the lookups already run side by side. The order of
  // found follows the drop and not the order in which answers arrive.
  for (QCoro::Task<RFileItem::Ptr>& lookup : lookups) {
    RFileItem::Ptr item = co_await std::move(lookup);
    // A path that vanished during the drag has no item: it is left out.
    if (item) found.append(std::move(item));
  }
  // The view may have gone during any of the waits above; from here on it is reached through self.
  if (self.isNull()) co_return;
  if (!found.isEmpty()) {
    [[maybe_unused]] QCoro::Task<bool> queued = self->_dialogs->enqueueUploadFromUi(found, [self] {
      if (self) self->_dialogs->showSysFileDialog();
    });
  }
  self->track(u"拖拽传输文件"_s);
}

void RemoteFileLandscapeWidget::_onShownItem(const FileTransferItem::Ptr& item) {
  // An item seen transferring that has finished since refreshes the side that received it, once;
  // the queue may already show the next item by the time the finished one is reported.
  const FileTransferItem::Ptr last = _lastSeenItem.lock();
  if (last && _lastSeenState == FileTransferState::transferring &&
      last->transferState == FileTransferState::transferred) {
    // A download lands on the local side, anything else on the remote one.
    const FileSide receiving = last->transferType == FileTransferType::download ? FileSide::local : FileSide::remote;
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = _scope.browseCommands->refresh(receiving);
  }
  if (last && last != item && last->transferState == FileTransferState::transferring) {
    // The one seen last is still running behind the shown one: keep following it.
    return;
  }
  // Storing the new state last is what limits the refresh to one. If A was seen transferring and
  // is now transferred, this call refreshes and stores the finished state, so a repeated report of
  // A no longer matches.
  _lastSeenItem = item;
  _lastSeenState = item ? item->transferState : std::nullopt;
}

// ---- layout

void RemoteFileLandscapeWidget::_openFileTransferListPage() {
  // Repeated requests are ignored, so a slide under way is not restarted.
  if (_transferListShown) return;
  _transferListShown = true;
  placeTransferList(true);
}

void RemoteFileLandscapeWidget::_closeFileTransferListPage() {
  if (!_transferListShown) return;
  _transferListShown = false;
  placeTransferList(true);
}

void RemoteFileLandscapeWidget::placeTransferList(bool animated) {
  const int listHeight = std::max(0, height() - kTitleBarHeight);
  _transferList->resize(width(), listHeight);
  // In a view 800 px high, the shown position is y = kTitleBarHeight and the hidden one lies 800
  // px further down, entirely below the view.
  const QPoint shown(0, height() - listHeight);
  const QPoint hidden(0, height() - listHeight + height());
  const QPoint target = _transferListShown ? shown : hidden;
  // Keeps the list above the panes and the status bar, which it covers when shown.
  _transferList->raise();
  if (!animated) {
    _slide->stop();
    _transferList->move(target);
    return;
  }
  _slide->stop();
  // Starts from the present position, so closing the list while it is still opening turns it round
  // without a jump.
  _slide->setStartValue(_transferList->pos());
  _slide->setEndValue(target);
  _slide->start();
}

void RemoteFileLandscapeWidget::place() {
  _windowDrop->setGeometry(rect());
  // Kept at the bottom of the stack so that it does not cover the title or the panes.
  _windowDrop->lower();
  const int innerWidth = std::max(0, width() - 2 * kMargin);
  int top = 0;
  _title->setGeometry(kMargin, top, innerWidth, FileListTitleWidget::kHeight);
  top += FileListTitleWidget::kHeight;
  const bool statusShown = _recordsLoaded && _statusBar->shownItem() != nullptr;
  // Without a status bar its height and gap go to the panes.
  const int statusSpace = statusShown ? kStatusGap + FileTransferStatusWidget::kHeight : 0;
  const int paneHeight = std::max(0, height() - top - statusSpace - kMargin);
  // The division rounds down. If 901 px remain after the gap, each pane gets 450, and because the
  // remote pane is set from the right edge, the spare pixel widens the gap.
  const int paneWidth = std::max(0, (innerWidth - kPaneGap) / 2);
  _localPane->setGeometry(kMargin, top, paneWidth, paneHeight);
  _remoteDrop->setGeometry(kMargin + innerWidth - paneWidth, top, paneWidth, paneHeight);
  _statusBar->setVisible(statusShown);
  if (statusShown) {
    _statusBar->setGeometry(kMargin, top + paneHeight + kStatusGap, innerWidth, FileTransferStatusWidget::kHeight);
  }
}

void RemoteFileLandscapeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
  // Done without animation, so the list stays in step with the window; a slide under way is
  // stopped and the list jumps to its end position.
  placeTransferList(false);
}
