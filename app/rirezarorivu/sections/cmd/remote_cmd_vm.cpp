#include "remote_cmd_vm.h"

#include "model/cmd/vn_plugin_cmd_control.h"
#include "time_source.h"

RemoteCmdVM::RemoteCmdVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

std::shared_ptr<RemoteCmdVM> RemoteCmdVM::create(const QString& remoteId) {
  std::shared_ptr<RemoteCmdVM> vm(new RemoteCmdVM(remoteId));
  VNPluginMgr::share().addWeakListener(vm, PluginType::cmd, remoteId);
  if (VNPluginMgr::share().state(PluginType::cmd, remoteId) == PluginState::success) vm->_setupCmdInterface();
  return vm;
}

RemoteCmdVM::~RemoteCmdVM() = default;

void RemoteCmdVM::setDelegate(IRemoteCmdVMDelegate* delegate, QObject* lifetime) {
  _delegate = delegate;
  _delegateLifetime = lifetime;
  _delegateUnguarded = delegate != nullptr && lifetime == nullptr;
}

IRemoteCmdVMDelegate* RemoteCmdVM::delegate() const {
  if (_delegate == nullptr) return nullptr;
  if (!_delegateUnguarded && _delegateLifetime.isNull()) return nullptr;
  return _delegate;
}

bool RemoteCmdVM::hasDelegate() const { return delegate() != nullptr; }

std::shared_ptr<VNPluginCMDControl> RemoteCmdVM::cmdInterface() const {
  return VNPluginMgr::share().cmdInterface(_remoteId);
}

bool RemoteCmdVM::changeScreenSize() {
  const auto control = cmdInterface();
  return control && control->changeScreenSize(kScreenColumns, kScreenLines);
}

bool RemoteCmdVM::sendString(const QString& text) {
  const auto control = cmdInterface();
  return control && control->sendString(text);
}

bool RemoteCmdVM::sendKeyString(int keyCode) {
  const auto control = cmdInterface();
  return control && control->sendKeyString(keyCode);
}

bool RemoteCmdVM::sendChar() {
  const auto control = cmdInterface();
  return control && control->sendChar(13);
}

int RemoteCmdVM::dataLine() const { return _lines.isEmpty() ? 0 : _lines.lastKey() + 1; }

void RemoteCmdVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  _showTimer.reset();
  setDelegate(nullptr);
  VNPluginMgr::share().removeWeakListener(shared_from_this(), PluginType::cmd, _remoteId);
}

void RemoteCmdVM::_setupCmdInterface() {
  if (const auto control = cmdInterface()) control->setCmdEventListener(shared_from_this());
  if (const auto control = cmdInterface()) control->allowHookMode();
}

void RemoteCmdVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>&) {
  if (state == PluginState::success) _setupCmdInterface();
}

void RemoteCmdVM::onPluginConnected() { _setupCmdInterface(); }

void RemoteCmdVM::onPluginDisconnected() {}

void RemoteCmdVM::onConsoleClose() { Q_EMIT consoleClosed(); }

bool RemoteCmdVM::_updateWindowRect(const SmallRect& rect) {
  if (rect.r == 0 || rect.b == 0) return false;
  const int previousBottom = _windowTop + _windowHeight - 1;
  _windowTop = rect.t;
  _windowHeight = rect.b - rect.t + 1;
  _windowWidth = rect.r - rect.l + 1;
  const int bottom = rect.b;
  if (bottom >= previousBottom) return false;
  bool removed = false;
  for (auto it = _lines.begin(); it != _lines.end();) {
    if (it.key() > bottom) {
      it = _lines.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}

void RemoteCmdVM::_updateBgColor(int attributes) {
  const int index = (attributes >> 4) & 0xF;
  const QColor color = QColor::fromRgb(CmdCovertModel::palette()[static_cast<size_t>(index)]);
  if (IRemoteCmdVMDelegate* page = delegate()) page->onBgColorChanged(color);
}

void RemoteCmdVM::onChangeSize(const SmallRect& windowRect, int attributes) {
  const bool removed = _updateWindowRect(windowRect);
  _updateBgColor(attributes);
  if (removed) _showCurrentData(true);
  Q_EMIT changed();
}

void RemoteCmdVM::onChangeCursor(const Coord&, const Coord& cursorPos, const Coord&, const SmallRect& windowRect,
                                 int attributes) {
  const bool removed = _updateWindowRect(windowRect);
  _updateBgColor(attributes);
  _cursorColumn = cursorPos.x;
  _cursorRow = cursorPos.y;
  if (removed) _showCurrentData(true);
  if (IRemoteCmdVMDelegate* page = delegate()) page->changeCursor(_cursorColumn, _cursorRow);
  Q_EMIT changed();
}

void RemoteCmdVM::onChangeScreenBuffer(const QByteArray& buffer) { _transformScreenBuffer(buffer, _windowTop); }

void RemoteCmdVM::_transformScreenBuffer(const QByteArray& buffer, int startRow) {
  if (_cursorRow == 0) return;
  CmdCovertModel::share().transformData(buffer, startRow, _windowWidth, _lines);
  // Rows outside the console's buffer can only be stale: a buffer holds kScreenLines rows.
  while (!_lines.isEmpty() && _lines.firstKey() <= _lines.lastKey() - kScreenLines) _lines.erase(_lines.begin());
  _scheduleShow();
  Q_EMIT changed();
}

void RemoteCmdVM::_scheduleShow() {
  // Joining every stored row (up to the whole buffer) for each delivery would cost far more
  // than the delivery itself during a flood; the page draws at most once a frame anyway, so one
  // join a frame, of the latest rows, is all it can use.
  if (_showTimer && _showTimer->isActive()) return;
  const std::weak_ptr<RemoteCmdVM> weak = weak_from_this();
  _showTimer = vn::toolkit::singleShot(kShowDelayMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->_disposed) return;
    self->_showCurrentData();
  });
}

void RemoteCmdVM::_showCurrentData(bool allowEmpty) {
  if (_showTimer) _showTimer->cancel();
  const QString text = CmdCovertModel::share().getShowInfo(_lines);
  if (text.isEmpty() && !allowEmpty) return;
  if (IRemoteCmdVMDelegate* page = delegate()) page->showCmdInfo(text, _cursorColumn, _cursorRow);
}
