#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <memory>
#include <optional>

#include "control_ssh_listener.h"
#include "vn_plugin_mgr.h"

// What the SSH view model asks of its page.
class IRemoteSSHVMDelegate {
 public:
  virtual ~IRemoteSSHVMDelegate() = default;
  // The feature's tunnel went away.
  virtual void onPluginDisConnected() = 0;
  // The tunnel's local address ("host:port") became known.
  virtual void initAddress(const QString& address) = 0;
  // Bytes for the shell's standard input; dropped while no session is open.
  virtual void writeToSession(const QByteArray& bytes) = 0;
};

// The SSH session of one host: the session's output line by line, the tunnel's address and the
// feature's events. Keeps the newest `kMaxLines` lines, at most `kMaxChars` characters in all and
// the newest `kMaxLineChars` of a line; numbering goes on past the dropped ones.
class RemoteSSHVM final : public QObject,
                          public IPluginMgrStateListener,
                          public ControlSSHListener,
                          public std::enable_shared_from_this<RemoteSSHVM> {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 100000;
  static constexpr qsizetype kMaxChars = 4 * 1024 * 1024;
  static constexpr qsizetype kMaxLineChars = 64 * 1024;

  // Registers itself (weakly) for the feature's state and, when the feature already stands, as
  // its SSH event listener.
  static std::shared_ptr<RemoteSSHVM> create(const QString& remoteId);
  ~RemoteSSHVM() override;

  const QString& remoteId() const { return _remoteId; }
  // The page; held weakly through `lifetime`; nullptr clears it.
  void setDelegate(IRemoteSSHVMDelegate* delegate, QObject* lifetime = nullptr);

  // The tunnel's local address from the feature's control; none without one.
  std::optional<QString> getRemoteAddr() const;

  // Records a chunk of decoded session output line by line: its first part continues the current
  // line, every line end starts a new one. A CR at a chunk's end and an LF at the next chunk's
  // start are one line end.
  void appendOutput(const QString& text);
  void sendString(const QString& text);
  void sendReturn();

  // The number of the current line (0: none yet).
  int dataLine() const { return _currentLine; }
  // The oldest line still kept (1 before any was dropped).
  int firstLine() const { return _currentLine - static_cast<int>(_lines.size()) + 1; }
  std::optional<QString> line(int number) const;
  // The lines numbered after `number`, oldest first.
  QStringList linesAfter(int number) const;

  // Leaves the feature's state listeners and drops the page.
  void dispose();

  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;
  // ControlSSHListener
  void onPluginConnected(const QString& address) override;
  void onPluginDisconnected() override;
  void onNotifyEvent(int errorCode, const QString& errorMsg) override;

 Q_SIGNALS:
  void changed();

 private:
  explicit RemoteSSHVM(QString remoteId);
  IRemoteSSHVMDelegate* delegate() const;
  void _setupSshInterface();

  QString _remoteId;
  std::deque<QString> _lines;
  int _currentLine = 0;
  qsizetype _chars = 0;
  bool _pendingCr = false;
  IRemoteSSHVMDelegate* _delegate = nullptr;
  QPointer<QObject> _delegateLifetime;
  bool _delegateUnguarded = false;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(RemoteSSHVM)
};
