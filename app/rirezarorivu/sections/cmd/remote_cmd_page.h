#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "remote_cmd_vm.h"

namespace vn::terminal {
class TerminalModel;
class TerminalSelection;
class TerminalView;
}  // namespace vn::terminal
namespace vn::toolkit {
class Timer;
}
struct RemoteCmdPageServices;
struct VNUIEvent;
class UIEventCompleter;

// The remote console window: the console's rows in a terminal view, the user's keys sent back to
// the console, the typed commands kept in the command store. Renders are coalesced to one per
// 16 ms; a text that only grew is appended at the saved tail. It asks before ending the session,
// and closes under "kRemoteCMDWindowCloseTargetIdTag".
class RemoteCMDPage final : public QWidget, public IRemoteCmdVMDelegate {
  Q_OBJECT

 public:
  // Receives the page's quit-dialog function; the connect screen calls it when the user closes
  // or cancels while the console is connected.
  using CloseRegistration = std::function<void(std::function<void()> showQuitDialog)>;

  static constexpr int kRenderDelayMs = 16;
  static constexpr int kScrollbackLines = 10000;
  static constexpr int kMinimumColumns = 120;
  // The console window's height: a shorter view scrolls, so every console row keeps its own
  // terminal row and the cursor mapping holds.
  static constexpr int kMinimumRows = 30;
  static QString closeTargetId();
  static QString releaseEventName();

  explicit RemoteCMDPage(QString remoteId, CloseRegistration closeRegistration = {}, QWidget* parent = nullptr);
  ~RemoteCMDPage() override;

  void showQuitDialog();

  const QString& remoteId() const { return _remoteId; }
  RemoteCmdVM* cmdVM() const { return _cmdVM.get(); }
  vn::terminal::TerminalModel* terminal() const { return _terminal; }
  vn::terminal::TerminalSelection* terminalController() const { return _controller; }
  vn::terminal::TerminalView* terminalView() const { return _view; }
  QColor backgroundColor() const { return _backgroundColor; }
  bool isActive() const { return _active; }
  const QString& typedLine() const { return _typedLine; }
  bool isConsoleClosed() const { return _consoleClosed; }

  // IRemoteCmdVMDelegate
  void changeCursor(int column, int row) override;
  void showCmdInfo(const QString& text, int column, int row) override;
  void onBgColorChanged(const QColor& color) override;

 private:
  // Rendering.
  void _scheduleRender();
  void _flushRender();
  void _applyResultData(const QString& text);
  void _applyCursor(int column, int row);
  void _requestCursorRepaint();
  // Input.
  void _onOutput(const QString& data);
  void _onKey(int virtualKey);
  void _onSecondaryTapUp();
  // Life cycle.
  void _runReleaseResource();
  void _disconnect();
  void _closePage();
  void _handleRequest(const VNUIEvent& event, const std::shared_ptr<UIEventCompleter>& completer);
  void _onConsoleClose();
  void _applyTheme();
  void _dispose();

  QString _remoteId;
  CloseRegistration _closeRegistration;
  std::shared_ptr<RemoteCmdPageServices> _services;
  std::shared_ptr<RemoteCmdVM> _cmdVM;
  bool _active = false;
  std::unique_ptr<vn::toolkit::Timer> _renderTimer;
  std::optional<QString> _pendingText;
  std::optional<int> _pendingCursorColumn;
  std::optional<int> _pendingCursorRow;
  QString _lastRenderedText;
  int _bottomRowNumber = 0;
  int _bottomViewportRow = 0;
  int _tailColumn = 0;
  int _tailRow = 0;
  QString _typedLine;
  vn::terminal::TerminalModel* _terminal = nullptr;
  vn::terminal::TerminalSelection* _controller = nullptr;
  vn::terminal::TerminalView* _view = nullptr;
  QColor _backgroundColor{0x0C, 0x0C, 0x0C};
  int _sub = 0;
  bool _repaintPending = false;
  // When the last cursor repaint ran (monotonic ms), -1 before the first.
  qint64 _lastCursorRepaintMs = -1;
  std::unique_ptr<vn::toolkit::Timer> _repaintTimer;
  bool _mounted = true;
  bool _consoleClosed = false;

  Q_DISABLE_COPY_MOVE(RemoteCMDPage)
};
