#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>

#include "cmd_covert_model.h"
#include "control_cmd_listener.h"
#include "vn_plugin_mgr.h"

class VNPluginCMDControl;
namespace vn::toolkit {
class Timer;
}

// What the console view model tells its page.
class IRemoteCmdVMDelegate {
 public:
  virtual ~IRemoteCmdVMDelegate() = default;
  // The console cursor moved (absolute console column and row).
  virtual void changeCursor(int column, int row) = 0;
  // The text of every stored row, with the console cursor at that time.
  virtual void showCmdInfo(const QString& text, int column, int row) = 0;
  virtual void onBgColorChanged(const QColor& color) = 0;
};

// The remote console of one host: keeps the console's rows as converted lines by absolute row,
// follows its visible window and cursor, and sends typed keys to it. It follows the console
// feature's state and listens to the core's console events through the feature's control.
class RemoteCmdVM final : public QObject,
                          public IPluginMgrStateListener,
                          public ControlCMDListener,
                          public std::enable_shared_from_this<RemoteCmdVM> {
  Q_OBJECT

 public:
  static constexpr int kScreenColumns = 120;
  static constexpr int kScreenLines = 9999;
  // Screen deliveries within this time reach the page as one text, the latest.
  static constexpr int kShowDelayMs = 16;

  // Registers itself (weakly) for the feature's state and, when the feature already stands, as
  // its console listener.
  static std::shared_ptr<RemoteCmdVM> create(const QString& remoteId);
  ~RemoteCmdVM() override;

  const QString& remoteId() const { return _remoteId; }
  // The page; held weakly through `lifetime`; nullptr clears it.
  void setDelegate(IRemoteCmdVMDelegate* delegate, QObject* lifetime = nullptr);
  bool hasDelegate() const;

  // Each is false without the console control or when the core does not answer 0.
  bool changeScreenSize();
  bool sendString(const QString& text);
  bool sendKeyString(int keyCode);
  bool sendChar();

  // 0 without lines, else the greatest stored row + 1.
  int dataLine() const;
  const CmdLineMap& lines() const { return _lines; }
  int cursorRow() const { return _cursorRow; }
  int cursorColumn() const { return _cursorColumn; }
  int windowTop() const { return _windowTop; }
  int windowWidth() const { return _windowWidth; }
  int windowHeight() const { return _windowHeight; }

  // Leaves the feature's state listeners and drops the page.
  void dispose();

  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;
  // ControlCMDListener
  void onPluginConnected() override;
  void onPluginDisconnected() override;
  void onConsoleClose() override;
  void onChangeSize(const SmallRect& windowRect, int attributes) override;
  void onChangeScreenBuffer(const QByteArray& buffer) override;
  void onChangeCursor(const Coord& size, const Coord& cursorPos, const Coord& maxWindowSize,
                      const SmallRect& windowRect, int attributes) override;

 Q_SIGNALS:
  void changed();
  // The remote console ended.
  void consoleClosed();

 private:
  explicit RemoteCmdVM(QString remoteId);
  std::shared_ptr<VNPluginCMDControl> cmdInterface() const;
  IRemoteCmdVMDelegate* delegate() const;
  void _setupCmdInterface();
  bool _updateWindowRect(const SmallRect& rect);
  void _updateBgColor(int attributes);
  void _transformScreenBuffer(const QByteArray& buffer, int startRow);
  void _scheduleShow();
  void _showCurrentData(bool allowEmpty = false);

  QString _remoteId;
  IRemoteCmdVMDelegate* _delegate = nullptr;
  QPointer<QObject> _delegateLifetime;
  bool _delegateUnguarded = false;
  CmdLineMap _lines;
  int _cursorRow = 0;
  int _cursorColumn = 0;
  int _windowTop = 0;
  int _windowWidth = 0;
  int _windowHeight = 0;
  bool _disposed = false;
  std::unique_ptr<vn::toolkit::Timer> _showTimer;

  Q_DISABLE_COPY_MOVE(RemoteCmdVM)
};
