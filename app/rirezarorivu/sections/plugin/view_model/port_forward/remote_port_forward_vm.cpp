#include "remote_port_forward_vm.h"

#include "plugin_upload_log.h"
#include "port_forward_channel_control.h"
#include "remote_port_forward_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<RemotePortForwardVM> RemotePortForwardVM::create(const QString& remoteId) {
  std::shared_ptr<RemotePortForwardVM> vm(new RemotePortForwardVM(remoteId));
  vm->start();
  return vm;
}

RemotePortForwardVM::RemotePortForwardVM(QString remoteId)
    : _services(RemotePortForwardServices::installed()),
      _remoteId(std::move(remoteId)),
      _uploadLogKey(_remoteId + u"-forward"_s) {}

RemotePortForwardVM::~RemotePortForwardVM() = default;

void RemotePortForwardVM::start() {
  VNPluginMgr::share().addWeakListener(shared_from_this(), PluginType::portforward, _remoteId);
  if (_services->isConnected(_remoteId)) _services->setEventListener(_remoteId, shared_from_this());
  QCoro::Task<bool> loading = loadSettingOfExitConfirm();
  Q_UNUSED(loading)
  _uploadLog = _services->startUploadLog(_remoteId, _services->pluginId(_remoteId), _uploadLogKey);
}

void RemotePortForwardVM::setDelegate(IRemotePortForwardVMDelegate* delegate, QObject* lifetime) {
  _delegate = delegate;
  _delegateLifetime = lifetime;
  _hasDelegateLifetime = lifetime != nullptr;
}

QCoro::Task<bool> RemotePortForwardVM::loadSettingOfExitConfirm() {
  const std::weak_ptr<RemotePortForwardVM> weak = weak_from_this();
  const std::shared_ptr<RemotePortForwardServices> services = _services;
  auto ask = services->getCloseConfirm();
  const bool confirm = co_await std::move(ask);
  if (const std::shared_ptr<RemotePortForwardVM> self = weak.lock()) self->_exitConfirm = confirm;
  co_return confirm;
}

void RemotePortForwardVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  _services->removeUploadLog(_uploadLogKey);
  _uploadLog.reset();
  VNPluginMgr::share().removeWeakListener(shared_from_this(), PluginType::portforward, _remoteId);
  _delegate = nullptr;
}

void RemotePortForwardVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) {
  Q_UNUSED(error)
  if (state != PluginState::disconnect) return;
  if (_hasDelegateLifetime && !_delegateLifetime) _delegate = nullptr;
  if (_delegate) _delegate->onPluginDisConnected();
}

PortForwardChannelControl* RemotePortForwardVM::portForwardControl() {
  _control = _services->control(_remoteId);
  return _control.get();
}

void RemotePortForwardVM::setRules(QList<PortForwardRule> rules) {
  _rules = std::move(rules);
  Q_EMIT changed();
}
