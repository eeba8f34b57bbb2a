#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_enums.h"
#include "file_flash_transfer_history_list_widget.h"
#include "file_flash_transfer_model.h"
#include "file_transfer_enums.h"

class FileFlashTransferContentWidget;
class FileFlashTransferHistoryWidget;
class FileFlashTransferNotifier;
class FileFlashTransferProgressWidget;
class FileFlashTransferTitleWidget;
class QLabel;
class QMovie;
class QStackedLayout;
class RemoteDropTarget;
class VNHost;
struct FileFlashTransferProgressModel;

namespace vn::toolkit {
class WindowController;
}

// The bar a minimised flash-transfer window shows: the moving picture and how far the shown file
// is. A click restores the window.
class FileFlashTransferWindowMinimize final : public QWidget {
  Q_OBJECT

 public:
  FileFlashTransferWindowMinimize(std::function<void()> onClick, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const;
  QMovie* movie() const { return _movie; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitText();

  std::function<void()> _onClick;
  QMovie* _movie = nullptr;
  QLabel* _text = nullptr;
};

// The flash-transfer engine's root view: the float strip that takes files dragged from the desktop,
// the transfer layout (title bar, drop area with the host, the progress line and the history bar,
// the close menu and history popups) and the minimised bar, as the notifier's window style says.
// The main window sizes, places and hides the window for each style.
class FileFlashTransferWindow final : public QWidget {
  Q_OBJECT

 public:
  using Entry = std::shared_ptr<FileFlashTransferProgressModel>;

  // What the window asks of the main window; the default goes through window messages.
  struct Port {
    std::function<QCoro::Task<QCborMap>(QList<FileFlashTransferModel> files)> sendFileFlashTransfer;
    std::function<void(FileFlashCloseWindowType type)> closeWindow;
    std::function<void()> tryCloseRemoteFileWindow;
    std::function<void()> openRemoteFileWindow;
    std::function<void()> openDeviceList;
    // A usage event of the page "系统桌面".
    std::function<void(const QString& action, const QString& value)> track;
    // The engine's window takes files dropped from the desktop while the view lives.
    std::function<void()> registerDropTarget;
    std::function<void()> unregisterDropTarget;
  };
  static Port windowMessagePort();

  // A drag that leaves decides the style this long after, so a drop just after still counts.
  static constexpr int kDragLeaveSettleMs = 200;

  // The engine's root view: the engine's notifier and message handlers, the window messages.
  FileFlashTransferWindow(vn::toolkit::WindowController* controller, const QCborMap& arguments,
                          QWidget* parent = nullptr);
  // A window over `notifier` speaking through `port`; registers no message handler.
  FileFlashTransferWindow(FileFlashTransferNotifier* notifier, Port port, const QCborMap& arguments,
                          QWidget* parent = nullptr);
  ~FileFlashTransferWindow() override;

  FileFlashTransferWindowStyle windowStyle() const;
  void setWindowStyle(FileFlashTransferWindowStyle style);
  void updateTransferWindowStyle(bool isEnter = false);
  void updateVisibility(std::optional<bool> isInMenu = std::nullopt, std::optional<bool> isInTitleBar = std::nullopt);
  void updateHistoryListVisibility(bool visible, std::optional<FileTransferInfoType> type = std::nullopt);

  // The drag of files over the window, as the drop facility reports it.
  void dragEntered();
  void dragExited();
  QCoro::Task<> dropFiles(QStringList files);

  void closeThisTime();
  void closeForever();

  // State and parts, for the tests and the scenes.
  FileFlashTransferNotifier* notifier() const { return _notifier; }
  const std::shared_ptr<VNHost>& startHost() const { return _startHost; }
  bool isDragHover() const { return _dragHover; }
  bool isCloseMenuShown() const { return _closeMenu != nullptr; }
  bool isHistoryListShown() const { return _historyList != nullptr; }
  QWidget* floatStrip() const { return _floatStrip; }
  QWidget* transferPanel() const { return _transferPanel; }
  QWidget* dropArea() const { return _dropArea; }
  FileFlashTransferWindowMinimize* minimizeBar() const { return _minimize; }
  FileFlashTransferTitleWidget* titleBar() const { return _title; }
  FileFlashTransferContentWidget* content() const { return _content; }
  FileFlashTransferProgressWidget* progressLine() const { return _progress; }
  FileFlashTransferHistoryWidget* historyBar() const { return _history; }
  FileFlashTransferCloseMenuWidget* closeMenu() const { return _closeMenu; }
  FileFlashTransferHistoryListWidget* historyList() const { return _historyList; }
  RemoteDropTarget* dropTarget() const { return _dropTarget; }
  QLabel* floatTip() const { return _floatTip; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void buildTransferPanel();
  void refresh();
  void placePopups();
  void syncCloseMenu(bool shown);
  void syncHistoryList();
  void onRowAction(const Entry& file);
  void track(const QString& value);

  FileFlashTransferNotifier* _notifier = nullptr;
  Port _port;
  std::shared_ptr<VNHost> _startHost;
  bool _dragHover = false;
  bool _dropped = false;
  bool _menuWanted = false;
  bool _historyWanted = false;
  std::optional<FileTransferInfoType> _historyKind;
  FileFlashTransferWindowStyle _styleAtDragEnter = FileFlashTransferWindowStyle::float_;
  QStackedLayout* _stack = nullptr;
  RemoteDropTarget* _dropTarget = nullptr;
  QWidget* _floatStrip = nullptr;
  QLabel* _floatTip = nullptr;
  QString _floatTipText;
  QWidget* _transferPanel = nullptr;
  QWidget* _dropArea = nullptr;
  FileFlashTransferWindowMinimize* _minimize = nullptr;
  FileFlashTransferTitleWidget* _title = nullptr;
  FileFlashTransferContentWidget* _content = nullptr;
  FileFlashTransferProgressWidget* _progress = nullptr;
  QWidget* _progressGap = nullptr;
  FileFlashTransferHistoryWidget* _history = nullptr;
  QPointer<FileFlashTransferCloseMenuWidget> _closeMenu;
  QPointer<FileFlashTransferHistoryListWidget> _historyList;
  std::unique_ptr<FileFlashTransferNotifier> _ownNotifier;
};
