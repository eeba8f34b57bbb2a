#include "remote_camera_vm.h"

#include <QtCore/QDebug>
#include <QtWidgets/QWidget>

#include "camera_vm.h"
#include "remote_audio_vm.h"
#include "remote_camera_vm_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The view model's trace goes to the debug console only, never to the log files.
void trace(const QString& text) { qDebug().noquote() << u"RemoteCameraVM "_s + text; }

QString propertyText(const CameraProperty& p) {
  return u"{lpValue: %1, lpMin: %2, lpMax: %3, lpStep: %4, lpDef: %5, lpAuto: %6}"_s.arg(p.lpValue)
      .arg(p.lpMin)
      .arg(p.lpMax)
      .arg(p.lpStep)
      .arg(p.lpDef)
      .arg(p.lpAuto);
}

}  // namespace

QString RemoteCameraVM::closeTargetId() { return u"kRemoteCameraWindowCloseTargetIdTag"_s; }

std::shared_ptr<RemoteCameraVM> RemoteCameraVM::create(QWidget* context, const QString& remoteId,
                                                       const std::shared_ptr<CameraVM>& connectVM) {
  std::shared_ptr<RemoteCameraVM> vm(new RemoteCameraVM(context, remoteId, connectVM));
  VNPluginMgr::share().addWeakListener(vm, PluginType::camera, remoteId);
  if (const auto control = vm->_control(); control->exists()) control->setListener(vm);
  std::weak_ptr<RemoteCameraVM> weak = vm;
  vm->_menuData.tapHandler = [weak](const std::shared_ptr<BubbleMenuItemModel>& item) {
    if (const auto self = weak.lock()) self->handlingTapEvents(item);
  };
  vm->_menuData.expandMenuIconList = vm->_buildExpandMenuIcon();
  QCoro::Task<> starting = vm->_init();
  Q_UNUSED(starting)
  return vm;
}

RemoteCameraVM::RemoteCameraVM(QWidget* context, QString remoteId, std::shared_ptr<CameraVM> connectVM)
    : _remoteId(std::move(remoteId)), _connectVM(std::move(connectVM)), _context(context) {}

RemoteCameraVM::~RemoteCameraVM() = default;

std::shared_ptr<RemoteCameraControl> RemoteCameraVM::_control() const {
  return RemoteCameraVMServices::instance().control(_remoteId);
}

std::shared_ptr<VNHost> RemoteCameraVM::host() const { return _control()->host(); }
qint64 RemoteCameraVM::pluginId() const { return _control()->pluginId(); }
PluginType RemoteCameraVM::pluginType() const { return _control()->pluginType(); }

void RemoteCameraVM::_notify() {
  if (!_disposed) Q_EMIT changed();
}

QCoro::Task<> RemoteCameraVM::_init() {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  QCoro::Task<> texturing = refreshTexture();
  co_await std::move(texturing);
  if (_disposed) co_return;
  const auto control = _control();
  _currentCamera = control->currentDeviceId();
  _cameraCount = control->count();
  _brightness = control->videoProperty(_currentCamera, 0);
  _contrast = control->videoProperty(_currentCamera, 1);
  _clarity = 1;
  trace(u"_init brightness: "_s + propertyText(_brightness) + u", contrast: "_s + propertyText(_contrast));
  const std::optional<quint32> format = control->currentFormat();
  trace(u"_init currentFormat: "_s + (format ? QString::number(*format) : u"null"_s));
  _formatCount = control->formatCount(_currentCamera);
  _imageHeight = _connectVM ? _connectVM->imageHeight() : -1;
  _imageWidth = _connectVM ? _connectVM->imageWidth() : -1;
  trace(u"_init camera: %1 of %2, formats: %3, image: %4x%5"_s.arg(_currentCamera)
            .arg(_cameraCount)
            .arg(_formatCount)
            .arg(_imageWidth)
            .arg(_imageHeight));
  _initDone = true;
  initMenuList();
}

void RemoteCameraVM::bindView(const QString& viewId) { _control()->bindView(viewId); }

void RemoteCameraVM::unbindView(const QString& viewId, quint32 flag) { _control()->unbindView(viewId, flag); }

void RemoteCameraVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) {
  Q_UNUSED(error)
  if (_disposed) return;
  if (state == PluginState::success) {
    if (_listening) return;
    _listening = true;
    if (const auto control = _control(); control->exists()) control->setListener(shared_from_this());
  } else if (state == PluginState::disconnect) {
    _menuData.closeMenu();
  }
}

// Camera events.

void RemoteCameraVM::onReceiveCameraList() { trace(u"onReceiveCameraList count: "_s + QString::number(_control()->count())); }

void RemoteCameraVM::onOperation(int deviceId, int result) {
  trace(u"onOperation deviceId: %1, result: %2"_s.arg(deviceId).arg(result));
}

void RemoteCameraVM::onImageSize(int width, int height) {
  trace(u"onImageSize %1x%2"_s.arg(width).arg(height));
  if (_disposed || width <= 0 || height <= 0) return;
  if ((width == _imageWidth && height == _imageHeight) || !_pendingClarity) return;
  _clarity = *_pendingClarity;
  _imageWidth = width;
  _imageHeight = height;
  _pendingClarity.reset();
  if (_recording) {
    closeRecord(false);
    QCoro::Task<> restarting = startRecord();
    Q_UNUSED(restarting)
  } else {
    initMenuList();
  }
  _notify();
}

void RemoteCameraVM::onRender() {
  if (_disposed) return;
  _control()->updateView(quint32(RemoteCameraVMServices::instance().windowId()));
}

void RemoteCameraVM::onReceiveEncodeData(const QString& data, int size) {
  Q_UNUSED(data)
  trace(u"onReceiveEncodeData size: "_s + QString::number(size));
}

void RemoteCameraVM::onReceiveConfig(const QString& configs) { trace(u"onReceiveConfig "_s + configs); }

void RemoteCameraVM::onReceiveCameraParam(const QString& params) { trace(u"onReceiveCameraParam "_s + params); }

void RemoteCameraVM::onNoResolutionInfo() { trace(u"onNoResolutionInfo"_s); }

void RemoteCameraVM::onConnectCount(int uCurrentCount, int uAllCount) {
  trace(u"onConnectCount %1 of %2"_s.arg(uCurrentCount).arg(uAllCount));
}

void RemoteCameraVM::onStatusChanged(int status) { trace(u"onStatusChanged "_s + QString::number(status)); }

// The host's sound.

qint64 RemoteCameraVM::_openSound(qint64 mute) {
  RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
  if (_cameraSound) {
    services.soundSwitch(*_cameraSound, u"setMute"_s, mute);
    return 1;
  }
  const std::shared_ptr<VNHost> record = host();
  if (!record) return -1;
  std::weak_ptr<RemoteCameraVM> weak = weak_from_this();
  [](std::weak_ptr<RemoteCameraVM> weak, std::shared_ptr<VNHost> record) -> QCoro::Task<> {
    QCoro::Task<int> connecting = RemoteCameraVMServices::instance().connectCameraSound(std::move(record));
    const int answer = co_await std::move(connecting);
    const auto self = weak.lock();
    trace(u"cameraAudio connect answer: "_s + QString::number(answer));
    if (!self || self->_disposed || answer < 0 || self->_cameraSound) co_return;
    RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
    self->_cameraSound = services.createSound(self->_remoteId);
    if (!self->_cameraSound) co_return;
    services.soundSwitch(*self->_cameraSound, u"putIsChat"_s, 1);
    services.soundSwitch(*self->_cameraSound, u"putEnableCapture"_s, 0);
    services.soundSwitch(*self->_cameraSound, u"putEnablePlayout"_s, 1);
  }(weak, record);
  return 0;
}

void RemoteCameraVM::switchPlayOtherVoice() {
  if (_disposed) return;
  if (!_soundOn) {
    _soundOn = _openSound(0) >= 0;
    initMenuList();
    return;
  }
  if (_openSound(1) > 0) {
    _soundOn = false;
    initMenuList();
  }
}

void RemoteCameraVM::dispose() {
  if (_disposed) return;
  releaseTexture();
  _control()->disconnect();
  _disposed = true;
  VNPluginMgr::share().removeWeakListener(shared_from_this(), PluginType::camera, _remoteId);
}
