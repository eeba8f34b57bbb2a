#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "file_browse_types.h"
#include "file_list_widget.h"
#include "file_transfer_enums.h"
#include "file_transfer_item.h"
#include "m_file_dialog_widget.h"

class FileListTitleWidget;
class FileTransferListWidget;
class FileTransferStatusWidget;
class PexaPopScope;
class QPropertyAnimation;
class RemoteDropTarget;
struct DropDoneDetails;
struct DropEventDetails;
struct RemoteFileScope;

// The desktop layout of the remote file manager, the only child of the remote file page: the
// local pane on the left and the remote pane on the right under the title row with the transfer
// button, the transfer status bar below them and, on request, the transfer list sliding up over
// everything. It turns what the panes report into the session's browse and transfer commands.
class RemoteFileLandscapeWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 16;
  static constexpr int kPaneGap = 20;
  static constexpr int kStatusGap = 16;
  static constexpr int kTitleBarHeight = 32;
  static constexpr int kSlideMs = 300;
  // The folders of a HarmonyOS host that receive neither new folders nor uploads.
  static const QStringList kProtectedRoots;

  // `parent` must be, or lie below, the view that publishes the file session's parts.
  explicit RemoteFileLandscapeWidget(QWidget* parent);
  ~RemoteFileLandscapeWidget() override;

  MFileDialogWidget& dialogs() { return *_dialogs; }
  FileListWidget* localPane() const { return _localPane; }
  FileListWidget* remotePane() const { return _remotePane; }
  FileListTitleWidget* titleRow() const { return _title; }
  FileTransferStatusWidget* statusBar() const { return _statusBar; }
  FileTransferListWidget* transferList() const { return _transferList; }
  RemoteDropTarget* remoteDropTarget() const { return _remoteDrop; }
  RemoteDropTarget* windowDropTarget() const { return _windowDrop; }
  PexaPopScope* backGuard() const { return _backGuard; }
  bool isLocalActive() const { return _isLocalActive; }
  bool isTransferListShown() const { return _transferListShown; }
  bool isDragOverRemote() const { return _dragOverRemote; }
  // The usage events of the view and everything below it; trackRemoteFileEvent by default.
  void setTrack(std::function<void(const QString& action, const QString& value)> track) { _track = std::move(track); }

  void handlerCallbackFunc(const FileListHandleModel& model, bool isLocal, const FileListRowLists* rows = nullptr,
                           bool needTrackAddFolderEvent = true);
  void handleFileHandleCallbackLandScape(const FileListHandleModel& model, bool isLocal,
                                         const FileListRowLists* rows = nullptr);
  void onAddFileFunc(bool isLocal, bool needTrackAddFolderEvent = true);
  void sendReceiveTransferProcess();
  void sendTransferProcess(bool isPaste = false);
  void receiveTransferProcess(bool isPaste = false);
  void _openFileTransferListPage();
  void _closeFileTransferListPage();
  // The context menu's choice for the pane of `isLocal`.
  void _onOperation(OperationType type, bool isLocal, const FileListRowLists& rows);
  // Files from the desktop dropped on the remote pane, in drop order.
  QCoro::Task<> _onDesktopDrop(QStringList files);

  static bool isProtectedRoot(const QString& path);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildPanes();
  FileListWidget::Options paneOptions(bool isLocal);
  void setActiveSide(bool isLocal);
  void flipTitleTick();
  void place();
  void placeTransferList(bool animated);
  void _onTapFileListItem(const FileListHandleModel& model, bool isLocal);
  void _onShownItem(const FileTransferItem::Ptr& item);
  void updateRemoteDropEnabled();
  void desktopDragEntered();
  void desktopDragExited();
  bool remoteHarmonyProtected() const;
  void track(const QString& action, const QString& value = {}) const;
  FileListRowLists* mutableRows(bool isLocal) const;

  const RemoteFileScope& _scope;
  std::unique_ptr<MFileDialogWidget> _dialogs;
  std::function<void(const QString& action, const QString& value)> _track;
  bool _isLocalActive = true;
  bool _transferListShown = false;
  bool _dragOverRemote = false;
  bool _remoteDragInside = false;
  QStringList _dragFiles;
  std::optional<FileTransferState> _lastSeenState;
  std::weak_ptr<FileTransferItem> _lastSeenItem;
  bool _recordsLoaded = false;

  PexaPopScope* _backGuard = nullptr;
  RemoteDropTarget* _windowDrop = nullptr;
  FileListTitleWidget* _title = nullptr;
  FileListWidget* _localPane = nullptr;
  FileListWidget* _remotePane = nullptr;
  RemoteDropTarget* _remoteDrop = nullptr;
  FileTransferStatusWidget* _statusBar = nullptr;
  FileTransferListWidget* _transferList = nullptr;
  QPropertyAnimation* _slide = nullptr;
  QList<QMetaObject::Connection> _connections;
};
