#include "remote_ssh_vm.h"

#include <algorithm>

#include "model/ssh/vn_plugin_ssh_control.h"

RemoteSSHVM::RemoteSSHVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

std::shared_ptr<RemoteSSHVM> RemoteSSHVM::create(const QString& remoteId) {
  std::shared_ptr<RemoteSSHVM> vm(new RemoteSSHVM(remoteId));
  VNPluginMgr::share().addWeakListener(vm, PluginType::ssh, remoteId);
  if (VNPluginMgr::share().state(PluginType::ssh, remoteId) == PluginState::success) vm->_setupSshInterface();
  return vm;
}

RemoteSSHVM::~RemoteSSHVM() = default;

void RemoteSSHVM::setDelegate(IRemoteSSHVMDelegate* delegate, QObject* lifetime) {
  _delegate = delegate;
  _delegateLifetime = lifetime;
  _delegateUnguarded = delegate != nullptr && lifetime == nullptr;
}

IRemoteSSHVMDelegate* RemoteSSHVM::delegate() const {
  if (_delegate == nullptr) return nullptr;
  if (!_delegateUnguarded && _delegateLifetime.isNull()) return nullptr;
  return _delegate;
}

std::optional<QString> RemoteSSHVM::getRemoteAddr() const {
  const auto control = VNPluginMgr::share().sshInterface(_remoteId);
  if (!control) return std::nullopt;
  return control->getRemoteAddress();
}

void RemoteSSHVM::appendOutput(const QString& text) {
  if (text.isEmpty()) return;
  qsizetype start = 0;
  // The previous chunk's CR already started the current (empty) line.
  if (_pendingCr && text.front() == u'\n') start = 1;
  _pendingCr = text.back() == u'\r';
  bool first = true;
  const qsizetype n = text.size();
  auto store = [this, &first](QStringView part) {
    if (first && _currentLine > 0 && !_lines.empty()) {
      _lines.back() += part;
      _chars += part.size();
    } else {
      ++_currentLine;
      _lines.emplace_back(part.toString());
      _chars += part.size();
    }
    // A line that never ends (a flood without line ends) keeps its newest part: a prompt is
    // looked for at its end.
    if (QString& last = _lines.back(); last.size() > kMaxLineChars) {
      _chars -= last.size() - kMaxLineChars;
      last = last.right(kMaxLineChars);
    }
    while (_lines.size() > 1 && (_lines.size() > static_cast<size_t>(kMaxLines) || _chars > kMaxChars)) {
      _chars -= _lines.front().size();
      _lines.pop_front();
    }
    first = false;
  };
  qsizetype partStart = start;
  for (qsizetype i = start; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    store(QStringView(text).sliced(partStart, i - partStart));
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    partStart = i + 1;
  }
  store(QStringView(text).sliced(partStart));
  Q_EMIT changed();
}

std::optional<QString> RemoteSSHVM::line(int number) const {
  const int first = firstLine();
  if (number < first || number > _currentLine) return std::nullopt;
  return _lines[static_cast<size_t>(number - first)];
}

QStringList RemoteSSHVM::linesAfter(int number) const {
  QStringList out;
  for (int n = std::max(number + 1, firstLine()); n <= _currentLine; ++n) out << _lines[static_cast<size_t>(n - firstLine())];
  return out;
}

void RemoteSSHVM::sendString(const QString& text) {
  if (IRemoteSSHVMDelegate* page = delegate()) page->writeToSession(text.toUtf8());
}

void RemoteSSHVM::sendReturn() {
  if (IRemoteSSHVMDelegate* page = delegate()) page->writeToSession(QByteArray(1, '\r'));
}

void RemoteSSHVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  setDelegate(nullptr);
  VNPluginMgr::share().removeWeakListener(shared_from_this(), PluginType::ssh, _remoteId);
}

void RemoteSSHVM::_setupSshInterface() {
  if (const auto control = VNPluginMgr::share().sshInterface(_remoteId)) control->setSSHEventListener(shared_from_this());
}

void RemoteSSHVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>&) {
  if (state == PluginState::success) {
    _setupSshInterface();
  } else if (state == PluginState::disconnect) {
    onPluginDisconnected();
  }
}

void RemoteSSHVM::onPluginConnected(const QString& address) {
  if (IRemoteSSHVMDelegate* page = delegate()) page->initAddress(address);
}

void RemoteSSHVM::onPluginDisconnected() {
  if (IRemoteSSHVMDelegate* page = delegate()) page->onPluginDisConnected();
}

void RemoteSSHVM::onNotifyEvent(int, const QString&) {}
