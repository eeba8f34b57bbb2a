#include "remote_ssh_page.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "extension_http_request_on_ssh_vm.h"
#include "app_localizations.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "remote_ssh_page_services.h"
#include "ssh_client.h"
#include "ssh_known_hosts.h"
#include "ssh_terminal_gestures.h"
#include "terminal_model.h"
#include "terminal_selection.h"
#include "terminal_view.h"
#include "time_source.h"
#include "ui_event_bus.h"
#include "virtual_keyboard.h"
#include "virtual_keyboard_view.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalModel;
using vn::terminal::TerminalSelection;
using vn::terminal::TerminalView;

namespace {

constexpr QRgb kSshPageBackground = 0xFF1E1E1E;
constexpr QRgb kSshPanelText = 0xFFC9CDD4;
constexpr QRgb kSshCaret = 0xFF7C7D80;

vn::terminal::TerminalTextStyle sshTextStyle() {
  vn::terminal::TerminalTextStyle style;
  style.fontSize = 13;
  style.height = 1.2;
  style.fontFamilies = {u"monospace"_s,
                        u"Menlo"_s,
                        u"Monaco"_s,
                        u"Consolas"_s,
                        u"Liberation Mono"_s,
                        u"Courier New"_s,
                        u"Noto Sans Mono CJK SC"_s,
                        u"Noto Sans Mono CJK TC"_s,
                        u"Noto Sans Mono CJK KR"_s,
                        u"Noto Sans Mono CJK JP"_s,
                        u"Noto Sans Mono CJK HK"_s,
                        u"Noto Color Emoji"_s,
                        u"Noto Sans Symbols"_s,
                        u"monospace"_s,
                        u"sans-serif"_s};
  return style;
}

vn::terminal::TerminalTheme sshTheme() {
  vn::terminal::TerminalTheme theme;
  theme.cursor = QColor::fromRgba(0xAAAEAFAD);
  theme.selection = QColor::fromRgba(0xAAAEAFAD);
  theme.foreground = QColor::fromRgba(0xFFCCCCCC);
  theme.background = QColor::fromRgba(kSshPageBackground);
  const std::array<QRgb, 16> ansi{0xFF000000, 0xFFCD3131, 0xFF0DBC79, 0xFFE5E510, 0xFF2472C8, 0xFFBC3FBC,
                                  0xFF11A8CD, 0xFFE5E5E5, 0xFF666666, 0xFFF14C4C, 0xFF23D18B, 0xFFF5F543,
                                  0xFF3B8EEA, 0xFFD670D6, 0xFF29B8DB, 0xFFFFFFFF};
  for (size_t i = 0; i < ansi.size(); ++i) theme.ansi[i] = QColor::fromRgba(ansi[i]);
  theme.searchHitBackground = QColor::fromRgba(0xFFFFFF2B);
  theme.searchHitBackgroundCurrent = QColor::fromRgba(0xFF31FF26);
  theme.searchHitForeground = QColor::fromRgba(0xFF000000);
  return theme;
}

// The login field's wide caret.
class SshLoginFieldStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 8;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QFont sshPanelFont() {
  QFont font(u"monospace"_s);
  font.setPointSize(12);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return font;
}

}  // namespace

QString RemoteSSHPage::closeTargetId() { return u"kRemoteSSHWindowCloseTargetIdTag"_s; }
QString RemoteSSHPage::releaseEventName() { return u"SyncReleaseResource"_s; }
QString RemoteSSHPage::loginPrompt() { return u"login as\uFF1A"_s; }
QString RemoteSSHPage::accessDenied() { return u"Access denied"_s; }
QString RemoteSSHPage::sessionEndedText() { return u"Session ended"_s; }
QString RemoteSSHPage::acceptNewKeyAnswer() { return u"yes"_s; }

RemoteSSHPage::RemoteSSHPage(QString remoteId, CloseRegistration closeRegistration, QWidget* parent)
    : QWidget(parent),
      _remoteId(std::move(remoteId)),
      _closeRegistration(std::move(closeRegistration)),
      _services(RemoteSshPageServices::installed()) {
  setObjectName(u"remoteSshPage"_s);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(kSshPageBackground));
  setPalette(palette);
  _keyboard = new VirtualKeyboard(this);
  _buildTerminal();
  _buildLoginPanel();
  // 1. The connect screen gets the quit question.
  if (_closeRegistration) {
    QPointer<RemoteSSHPage> self(this);
    _closeRegistration([self] {
      if (self) self->showQuitDialog();
    });
  }
  // 2. The view model.
  _viewModel = RemoteSSHVM::create(_remoteId);
  _viewModel->setDelegate(this, this);
  // 3. The tunnel's address when the feature already has one.
  if (const std::optional<QString> address = _viewModel->getRemoteAddr()) initAddress(*address);
  // 4.
  _setField(loginPrompt());
  // 5. The session window's release of its sessions.
  {
    QPointer<RemoteSSHPage> self(this);
    VNPluginMgr::share().onEventCallback(
        releaseEventName(),
        [self](QVariant) -> QCoro::Task<QVariant> {
          if (self) self->_runReleaseResource();
          co_return QVariant();
        },
        PluginType::ssh, _remoteId);
  }
  // 6. The keyboard types into the terminal.
  _keyboard->setTerminal(_terminal);
  // 7. The tool server's SSH commands.
  {
    QPointer<RemoteSSHPage> self(this);
    _sub = UIEventBus::share().on([self](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
      if (!self || event.feature != u"ssh"_s) return;
      self->_handleRequest(event, completer);
    });
  }
  // 8.
  _active = true;
}

RemoteSSHPage::~RemoteSSHPage() { _dispose(); }

void RemoteSSHPage::_buildTerminal() {
  _terminal = new TerminalModel(kScrollbackLines, std::shared_ptr<vn::terminal::TerminalInputHandler>(
                                                      _keyboard, [](vn::terminal::TerminalInputHandler*) {}),
                                this);
  _terminal->onOutput = [this](const QString& data) {
    if (_sessionEnded || !_loggedIn) return;
    writeToSession(data.toUtf8());
  };
  // The terminal's answers to the remote program's queries (cursor position, device attributes).
  _terminal->onReply = [this](const QByteArray& bytes) {
    if (_sessionEnded || !_loggedIn) return;
    writeToSession(bytes);
  };
  _selection = new TerminalSelection(this);
  _view = new TerminalView(_terminal, _selection, this);
  _view->setObjectName(u"remoteSshTerminal"_s);
  _view->setTheme(sshTheme());
  _view->setTextStyle(sshTextStyle());
  _view->setAutofocus(false);
  _view->viewport()->setCursor(Qt::IBeamCursor);
  installSshTerminalGestures(_view, _selection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_view, 1);
  if (_services->showsKeyRow) {
    _keyRow = new VirtualKeyboardView(_keyboard, this);
    layout->addWidget(_keyRow);
  }
}

void RemoteSSHPage::_buildLoginPanel() {
  _panel = new QWidget(this);
  _panel->setObjectName(u"sshLoginPanel"_s);
  _panel->setAutoFillBackground(true);
  QPalette palette = _panel->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(kSshPageBackground));
  palette.setColor(QPalette::Base, QColor::fromRgba(kSshPageBackground));
  palette.setColor(QPalette::WindowText, QColor::fromRgba(kSshPanelText));
  palette.setColor(QPalette::Text, QColor::fromRgba(kSshPanelText));
  _panel->setPalette(palette);
  auto* outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(0, 0, 0, 0);
  _historyArea = new QScrollArea(_panel);
  _historyArea->setObjectName(u"sshLoginHistory"_s);
  _historyArea->setFrameShape(QFrame::NoFrame);
  _historyArea->setWidgetResizable(true);
  _historyArea->setPalette(palette);
  auto* content = new QWidget;
  content->setPalette(palette);
  content->setAutoFillBackground(true);
  _historyLayout = new QVBoxLayout(content);
  _historyLayout->setContentsMargins(8, 8, 8, 8);
  _historyLayout->setSpacing(2);
  _field = new QLineEdit(content);
  _field->setObjectName(u"sshLoginField"_s);
  _field->setFrame(false);
  _field->setFont(sshPanelFont());
  _field->setPalette(palette);
  _field->setContextMenuPolicy(Qt::NoContextMenu);
  _field->setDragEnabled(false);
  auto* fieldStyle = new SshLoginFieldStyle;
  fieldStyle->setParent(_field);
  _field->setStyle(fieldStyle);
  _field->setStyleSheet(u"QLineEdit { background: #1E1E1E; color: #C9CDD4; selection-background-color: #7C7D80; }"_s);
  _blockCursor = new QWidget(content);
  _blockCursor->setObjectName(u"sshLoginBlockCursor"_s);
  _blockCursor->setFixedSize(8, 18);
  _blockCursor->setStyleSheet(u"background: #%1;"_s.arg(kSshCaret & 0xFFFFFF, 6, 16, QChar(u'0')));
  _blockCursor->hide();
  _historyLayout->addWidget(_field);
  _historyLayout->addWidget(_blockCursor);
  _historyLayout->addStretch(1);
  _historyArea->setWidget(content);
  outer->addWidget(_historyArea);
  connect(_field, &QLineEdit::textChanged, this, &RemoteSSHPage::_onChanged);
  connect(_field, &QLineEdit::returnPressed, this, &RemoteSSHPage::_onSubmit);
  _panel->raise();
}

void RemoteSSHPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_panel != nullptr) _panel->setGeometry(_view->geometry());
}

void RemoteSSHPage::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (!_loggedIn && _inputEnabled) _field->setFocus();
}

// --- Address ----------------------------------------------------------------------------------

void RemoteSSHPage::initAddress(const QString& address) {
  if (_port) return;
  const QStringList parts = address.split(u':');
  if (parts.size() < 2) return;
  bool ok = false;
  const int port = parts[1].toInt(&ok, 10);
  if (!ok || port <= 0 || port > 65535) {
    _addressError = u"The SSH tunnel's port is not a number: "_s + parts[1];
    return;
  }
  _host = parts[0];
  _port = port;
}

// --- The login form ---------------------------------------------------------------------------

void RemoteSSHPage::_setField(const QString& text) {
  _settingField = true;
  _field->setText(text);  // also empties the field's undo history: no typed password stays there
  // What the field asks for, for assistive tools; the field only ever holds the prompt itself.
  _field->setAccessibleName(text);
  _field->setCursorPosition(static_cast<int>(text.size()));
  _settingField = false;
}

void RemoteSSHPage::_onChanged(const QString& text) {
  if (_settingField) return;
  if (_step != 1) {
    const QString prompt = _stepPrompt();
    if (!text.startsWith(prompt)) {
      _setField(prompt);
    } else {
      _field->setCursorPosition(static_cast<int>(text.size()));
    }
    return;
  }
  const QString& prompt = _passwordPrompt;
  if (text == prompt.chopped(1)) {
    if (!_password.isEmpty()) _password.chop(1);
  } else if (text.size() > prompt.size()) {
    _password += text.mid(prompt.size());
  }
  _setField(prompt);
}

QString RemoteSSHPage::_stepPrompt() const {
  switch (_step) {
    case 1: return _passwordPrompt;
    case 2: return _acceptPrompt;
    default: return loginPrompt();
  }
}

void RemoteSSHPage::_addHistory(const QString& line) {
  _history << line;
  auto* label = new QLabel(line, _historyLayout->parentWidget());
  label->setObjectName(u"sshHistoryLine"_s);
  label->setFont(sshPanelFont());
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Lined up with the text of the field below, which sits inside the field's own margin.
  label->setContentsMargins(2, 0, 0, 0);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(kSshPanelText));
  label->setPalette(palette);
  _historyLayout->insertWidget(static_cast<int>(_history.size()) - 1, label);
}

void RemoteSSHPage::_setInputEnabled(bool enabled) {
  _inputEnabled = enabled;
  // Keys that arrive while a step runs are dropped, not kept for the next prompt.
  _field->setReadOnly(!enabled);
  _field->setVisible(enabled);
  _blockCursor->setVisible(!enabled);
  if (enabled) _field->setFocus();
}

void RemoteSSHPage::_scrollHistoryLater() {
  QPointer<RemoteSSHPage> self(this);
  _scrollTimer = vn::toolkit::singleShot(kHistoryScrollDelayMs, [self] {
    if (!self || !self->_mounted) return;
    QScrollBar* bar = self->_historyArea->verticalScrollBar();
    bar->setValue(bar->maximum());
  });
}

void RemoteSSHPage::_onSubmit() {
  if (!_inputEnabled || _loggedIn) return;
  const QString text = _field->text();
  switch (_step) {
    case 0:
      _addHistory(text);
      _userName = text.mid(loginPrompt().size()).trimmed();
      _checkHost();
      return;
    case 2:
      _addHistory(text);
      _answerHostKey(text.mid(_acceptPrompt.size()).trimmed());
      return;
    default:
      _submitPassword();
      return;
  }
}

// Connects and checks the device's host key before any secret is asked for: a known key, or one
// met for the first time, goes on to the password; a changed one waits for the user's answer.
QCoro::Task<> RemoteSSHPage::_checkHost() {
  QPointer<RemoteSSHPage> self(this);
  _setInputEnabled(false);
  _scrollHistoryLater();
  if (!_port) {
    _failAttempt(_addressError.isEmpty() ? u"No address of the SSH tunnel yet"_s : _addressError);
    co_return;
  }
  _sshClient = std::make_unique<SshClient>();
  SshClient* client = _sshClient.get();
  const QString host = _host;
  const int port = *_port;
  QCoro::Task<SshConnectResult> connecting = client->connectToHost(host, port);
  const SshConnectResult connected = co_await std::move(connecting);
  if (!self || !self->_mounted || _sshClient.get() != client) co_return;
  if (!connected.ok) {
    VnLogger::info(u"[remote_ssh_page] [checkHost] connect failed: "_s + connected.error);
    _failAttempt(connected.error.isEmpty() ? u"Cannot connect to the SSH server"_s : connected.error);
    co_return;
  }
  const SshKnownHosts knownHosts(_services->knownHostsPath);
  switch (knownHosts.check(_remoteId, connected.hostKey)) {
    case SshKnownHosts::Verdict::changed: {
      VnLogger::warning(u"[remote_ssh_page] [checkHost] host key changed for "_s + _remoteId);
      const AppLocalizations& texts = getLocalizations(this);
      const std::optional<SshHostKey> trusted = knownHosts.find(_remoteId);
      _addHistory(texts.sshHostKeyChanged());
      if (trusted) _addHistory(texts.sshHostKeyTrusted(trusted->type + u' ' + trusted->fingerprint));
      _addHistory(texts.sshHostKeyOffered(connected.hostKey.type + u' ' + connected.hostKey.fingerprint));
      _offeredKey = connected.hostKey;
      _acceptPrompt = texts.sshHostKeyAcceptPrompt();
      _step = 2;
      _setField(_acceptPrompt);
      _setInputEnabled(true);
      _scrollHistoryLater();
      co_return;
    }
    case SshKnownHosts::Verdict::unknown:
      if (!knownHosts.store(_remoteId, connected.hostKey)) {
        VnLogger::warning(u"[remote_ssh_page] [checkHost] cannot store the host key"_s);
      }
      _addHistory(u"Host key fingerprint: "_s + connected.hostKey.fingerprint);
      break;
    case SshKnownHosts::Verdict::match:
      break;
  }
  _askPassword();
}

void RemoteSSHPage::_answerHostKey(const QString& answer) {
  const std::optional<SshHostKey> offered = std::exchange(_offeredKey, std::nullopt);
  const AppLocalizations& texts = getLocalizations(this);
  if (!offered || !_sshClient || answer.compare(acceptNewKeyAnswer(), Qt::CaseInsensitive) != 0) {
    VnLogger::info(u"[remote_ssh_page] [answerHostKey] new host key refused for "_s + _remoteId);
    _failAttempt(texts.sshHostKeyRefused());
    return;
  }
  const SshKnownHosts knownHosts(_services->knownHostsPath);
  if (!knownHosts.store(_remoteId, *offered)) {
    VnLogger::warning(u"[remote_ssh_page] [answerHostKey] cannot store the host key"_s);
  }
  VnLogger::warning(u"[remote_ssh_page] [answerHostKey] new host key trusted for "_s + _remoteId);
  _addHistory(texts.sshHostKeyReplaced());
  _askPassword();
}

void RemoteSSHPage::_askPassword() {
  _step = 1;
  _password.clear();
  _passwordPrompt = _userName + u"@"_s + _host + u"'s password\uFF1A"_s;
  _setField(_passwordPrompt);
  _setInputEnabled(true);
  _scrollHistoryLater();
}

QCoro::Task<> RemoteSSHPage::_submitPassword() {
  QPointer<RemoteSSHPage> self(this);
  _addHistory(_field->text());
  _password = _password.trimmed();
  _setInputEnabled(false);
  _scrollHistoryLater();
  SshClient* client = _sshClient.get();
  if (client == nullptr) {
    _failAttempt({});
    co_return;
  }
  QCoro::Task<SshStepResult> authenticating =
      client->authenticatePassword(_userName, [self] { return self ? self->_password : QString(); });
  const SshStepResult auth = co_await std::move(authenticating);
  if (!self || !self->_mounted || _sshClient.get() != client) co_return;
  _password.clear();
  if (!auth.ok) {
    VnLogger::info(u"[remote_ssh_page] [submitPassword] authentication failed"_s);
    _failAttempt({});
    co_return;
  }
  _loggedIn = true;
  _panel->hide();
  _initShell();
  _view->setFocus();
}

// Every failed attempt ends its connection at once, so no refused or denied session stays open.
void RemoteSSHPage::_failAttempt(const QString& cause) {
  _sshClient.reset();
  _offeredKey.reset();
  if (!cause.isEmpty()) _addHistory(cause);
  _addHistory(accessDenied());
  _loggedIn = false;
  _password.clear();
  _step = 0;
  _setField(loginPrompt());
  _setInputEnabled(true);
  _scrollHistoryLater();
}

// --- The shell --------------------------------------------------------------------------------

QCoro::Task<> RemoteSSHPage::_initShell() {
  if (!_loggedIn || !_sshClient) co_return;
  QPointer<RemoteSSHPage> self(this);
  SshClient* client = _sshClient.get();
  connect(client, &SshClient::stdoutReceived, this, [this](const QByteArray& b) { _onShellOutput(b, false); });
  connect(client, &SshClient::stderrReceived, this, [this](const QByteArray& b) { _onShellOutput(b, true); });
  connect(client, &SshClient::shellEnded, this, &RemoteSSHPage::_onShellEnded);
  SshPtyConfig pty;
  pty.columns = _terminal->columns();
  pty.rows = _terminal->rows();
  QCoro::Task<SshStepResult> opening = client->openShell(pty);
  const SshStepResult opened = co_await std::move(opening);
  if (!self || !self->_mounted || _sshClient.get() != client) co_return;
  if (!opened.ok) {
    VnLogger::info(u"[remote_ssh_page] [initShell] no shell: "_s + opened.error);
    _onShellEnded();
    co_return;
  }
  _terminal->clearBuffer();
  _terminal->setCursor(0, 0);
  _terminal->onResize = [self](int columns, int rows) {
    if (self && self->_sshClient && !self->_sessionEnded) self->_sshClient->changeWindowSize(columns, rows, 0, 0);
  };
  // The view may have sized the terminal while the shell was opening.
  if (_terminal->columns() != pty.columns || _terminal->rows() != pty.rows) {
    client->changeWindowSize(_terminal->columns(), _terminal->rows(), 0, 0);
  }
}

void RemoteSSHPage::_onShellOutput(const QByteArray& bytes, bool isStderr) {
  if (!_mounted) return;
  const QString text = isStderr ? _stderrDecoder.decode(bytes) : _stdoutDecoder.decode(bytes);
  if (text.isEmpty()) return;
  _terminal->write(text);
  _viewModel->appendOutput(text);
}

void RemoteSSHPage::_onShellEnded() {
  if (_sessionEnded || !_mounted) return;
  _sessionEnded = true;
  _terminal->write(u"\r\n\x1b[90m"_s + sessionEndedText() + u"\x1b[0m"_s);
}

void RemoteSSHPage::writeToSession(const QByteArray& bytes) {
  if (_sessionEnded || !_sshClient || !_sshClient->isShellOpen()) return;
  _sshClient->write(bytes);
}

void RemoteSSHPage::onPluginDisConnected() {
  if (_sshClient) _sshClient->close();
}

// --- Life cycle -------------------------------------------------------------------------------

void RemoteSSHPage::_handleRequest(const VNUIEvent& event, const std::shared_ptr<UIEventCompleter>& completer) {
  if (!_active || !_loggedIn) return;
  ExtensionHttpRequestOnSshVM::handleRequest(_viewModel, event, completer);
}

void RemoteSSHPage::_disconnect() {
  if (_services->disconnect) _services->disconnect(PluginType::ssh, _remoteId);
}

void RemoteSSHPage::_runReleaseResource() {
  _viewModel->setDelegate(nullptr);
  _disconnect();
  _closePage();
}

void RemoteSSHPage::_closePage() {
  if (!_services->closePage) return;
  QPointer<RemoteSSHPage> self(this);
  _services->closePage(closeTargetId(), [self] {
    if (!self) return;
    vn::kit::popKitRoute(self);
    if (self) vn::kit::popKitRoute(self);
  });
}

void RemoteSSHPage::showQuitDialog() {
  if (!_services->showQuitDialog) return;
  QPointer<RemoteSSHPage> self(this);
  _services->showQuitDialog(this, [self] {
    if (!self) return;
    self->_viewModel->setDelegate(nullptr);
    self->_disconnect();
    self->_closePage();
  });
}

void RemoteSSHPage::_dispose() {
  if (!_mounted) return;
  _mounted = false;
  if (_scrollTimer) _scrollTimer->cancel();
  UIEventBus::share().off(_sub);
  _viewModel->dispose();
  VNPluginMgr::share().offEventCallback(releaseEventName(), PluginType::ssh, _remoteId);
  _keyboard->setTerminal(nullptr);
  _terminal->onResize = nullptr;
  _active = false;
}
