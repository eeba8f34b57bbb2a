#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "remote_ssh_vm.h"
#include "ssh_client.h"
#include "utf8_chunk_decoder.h"

namespace vn::terminal {
class TerminalModel;
class TerminalSelection;
class TerminalView;
}  // namespace vn::terminal
namespace vn::toolkit {
class Timer;
}
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class UIEventCompleter;
class VirtualKeyboard;
class VirtualKeyboardView;
struct RemoteSshPageServices;
struct VNUIEvent;

// The SSH terminal window: a text-mode login form over the terminal asks for the user name, then
// the window connects to the feature's tunnel and checks the device's host key against the known
// hosts (trust on first use; a changed key is shown with both fingerprints and trusted only when
// the user types "yes"); only then does it ask for the password, log in and run a shell in the
// terminal. It asks before ending the session and closes under "kRemoteSSHWindowCloseTargetIdTag".
//
// States: address unknown or known; login step 0 (user name), 1 (password) or 2 (a changed host
// key waits for the user's answer); connecting or logging in (input disabled); logged in (panel
// hidden, shell open); session ended (input dropped). A failed attempt closes its connection and
// returns to step 0 with input enabled.
class RemoteSSHPage final : public QWidget, public IRemoteSSHVMDelegate {
  Q_OBJECT

 public:
  using CloseRegistration = std::function<void(std::function<void()> showQuitDialog)>;

  static constexpr int kScrollbackLines = 1000;
  static constexpr int kHistoryScrollDelayMs = 300;
  static QString closeTargetId();
  static QString releaseEventName();
  static QString loginPrompt();   // "login as："
  static QString accessDenied();  // "Access denied"
  static QString sessionEndedText();
  // What the user types at the changed-key question to trust the new key.
  static QString acceptNewKeyAnswer();  // "yes"

  explicit RemoteSSHPage(QString remoteId, CloseRegistration closeRegistration = {}, QWidget* parent = nullptr);
  ~RemoteSSHPage() override;

  void showQuitDialog();

  const QString& remoteId() const { return _remoteId; }
  RemoteSSHVM* viewModel() const { return _viewModel.get(); }
  VirtualKeyboard* keyboard() const { return _keyboard; }
  VirtualKeyboardView* keyRow() const { return _keyRow; }
  vn::terminal::TerminalModel* terminal() const { return _terminal; }
  vn::terminal::TerminalView* terminalView() const { return _view; }
  QWidget* loginPanel() const { return _panel; }
  QLineEdit* loginField() const { return _field; }
  const QStringList& history() const { return _history; }
  int loginStep() const { return _step; }
  const QString& host() const { return _host; }
  std::optional<int> port() const { return _port; }
  bool isInputEnabled() const { return _inputEnabled; }
  bool isLoggedIn() const { return _loggedIn; }
  bool isActive() const { return _active; }
  bool isSessionEnded() const { return _sessionEnded; }
  // The password typed so far (for the form's tests).
  const QString& typedPassword() const { return _password; }

  // IRemoteSSHVMDelegate
  void onPluginDisConnected() override;
  void initAddress(const QString& address) override;
  void writeToSession(const QByteArray& bytes) override;

  // QWidget
 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void _buildTerminal();
  void _buildLoginPanel();
  // The login form.
  void _onChanged(const QString& text);
  void _onSubmit();
  void _setField(const QString& text);
  void _addHistory(const QString& line);
  void _setInputEnabled(bool enabled);
  void _scrollHistoryLater();
  // The prompt that the field of the current step starts with.
  QString _stepPrompt() const;
  QCoro::Task<> _checkHost();
  void _answerHostKey(const QString& answer);
  void _askPassword();
  QCoro::Task<> _submitPassword();
  void _failAttempt(const QString& cause);
  // The shell.
  QCoro::Task<> _initShell();
  void _onShellOutput(const QByteArray& bytes, bool isStderr);
  void _onShellEnded();
  // Life cycle.
  void _handleRequest(const VNUIEvent& event, const std::shared_ptr<UIEventCompleter>& completer);
  void _runReleaseResource();
  void _disconnect();
  void _closePage();
  void _dispose();

  QString _remoteId;
  CloseRegistration _closeRegistration;
  std::shared_ptr<RemoteSshPageServices> _services;
  std::shared_ptr<RemoteSSHVM> _viewModel;
  VirtualKeyboard* _keyboard = nullptr;
  vn::terminal::TerminalModel* _terminal = nullptr;
  vn::terminal::TerminalSelection* _selection = nullptr;
  vn::terminal::TerminalView* _view = nullptr;
  VirtualKeyboardView* _keyRow = nullptr;
  std::unique_ptr<SshClient> _sshClient;
  // The login panel.
  QWidget* _panel = nullptr;
  QScrollArea* _historyArea = nullptr;
  QVBoxLayout* _historyLayout = nullptr;
  QLineEdit* _field = nullptr;
  QWidget* _blockCursor = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _scrollTimer;
  // The tunnel's local address, set once; why the first address was not usable.
  QString _host;
  std::optional<int> _port;
  QString _addressError;
  int _step = 0;
  QString _passwordPrompt;
  QString _acceptPrompt;
  // The key the device offers while its answer to the changed-key question is awaited.
  std::optional<SshHostKey> _offeredKey;
  QString _userName;
  QString _password;
  QStringList _history;
  bool _inputEnabled = true;
  bool _loggedIn = false;
  bool _active = false;
  bool _sessionEnded = false;
  bool _mounted = true;
  bool _settingField = false;
  int _sub = 0;
  Utf8ChunkDecoder _stdoutDecoder;
  Utf8ChunkDecoder _stderrDecoder;

  Q_DISABLE_COPY_MOVE(RemoteSSHPage)
};
