#include "camera_vm.h"

#include <algorithm>

#include "app_sub_window_manger.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "multi_window.h"
#include "ubw_device_const.h"
#include "vn_logger.h"
#include "vn_plugin_connector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's frame around its content: borders and the title bar.
constexpr double kFrameExtraWidth = 16;
constexpr double kFrameExtraHeight = 32;
// What the camera start asks for: the first camera, the camera's own size, 15 frames a second.
constexpr qint64 kStartFrameRate = 15;

CameraVMServices defaults() {
  CameraVMServices s;
  s.cameraCount = [](const QString& remoteId) -> qint64 {
    const auto camera = VNPluginMgr::share().cameraInterface(remoteId);
    return camera ? camera->getCount() : 0;
  };
  s.connect = [](const QString& remoteId, qint64 device, qint64 width, qint64 height, qint64 rate) {
    if (const auto camera = VNPluginMgr::share().cameraInterface(remoteId)) camera->connect(device, width, height, rate);
  };
  s.notFoundCamera = [](const QString& remoteId) {
    if (const auto connector = VNPluginMgr::share()._getConnector(PluginType::camera, remoteId)) {
      connector->_pluginPluginStateModify(PluginState::notFoundCamera, std::nullopt);
    }
  };
  s.setListener = [](const QString& remoteId, const std::shared_ptr<ControlCameraListener>& listener) {
    if (const auto camera = VNPluginMgr::share().cameraInterface(remoteId)) camera->setCameraEventListener(listener);
  };
  s.screenMetrics = [] {
    return CameraScreenMetrics{UbwDeviceConst::deviceWidth(), UbwDeviceConst::deviceHeight(),
                               UbwDeviceConst::bottomDockHeight()};
  };
  s.windowId = []() -> qint64 {
    bool ok = false;
    const qint64 id = AppSubWindowManger::share().windowId().value_or(QString()).toLongLong(&ok);
    return ok ? id : 0;
  };
  s.setWindowFrame = [](qint64 windowId, QRectF frame) -> QCoro::Task<> {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (!host) co_return;
    co_await vn::toolkit::WindowController(*host, windowId).setFrame(frame);
  };
  return s;
}

}  // namespace

CameraVMServices& CameraVMServices::instance() {
  static CameraVMServices services = defaults();
  return services;
}

void CameraVMServices::reset() { instance() = defaults(); }

std::shared_ptr<CameraVM> CameraVM::create(const QString& remoteId) {
  std::shared_ptr<CameraVM> vm(new CameraVM(remoteId));
  VNPluginMgr::share().addWeakListener(vm, PluginType::camera, remoteId);
  CameraVMServices::instance().setListener(remoteId, vm);
  return vm;
}

CameraVM::CameraVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

CameraVM::~CameraVM() = default;

void CameraVM::onReceiveCameraList() {
  CameraVMServices& services = CameraVMServices::instance();
  if (services.cameraCount(_remoteId) < 1) {
    VnLogger::info(u"[camera_vm] [onReceiveCameraList] no camera on "_s + _remoteId);
    services.notFoundCamera(_remoteId);
    return;
  }
  services.connect(_remoteId, 0, 0, 0, kStartFrameRate);
}

void CameraVM::onImageSize(int width, int height) {
  _imageWidth = width;
  _imageHeight = height;
  Q_EMIT changed();
  if (width < height) {
    QCoro::Task<> fitting = setWindowSize(width, height);
    Q_UNUSED(fitting)
  }
}

QRectF CameraVM::windowFrameFor(int width, int height, const CameraScreenMetrics& screen) {
  if (width <= 0 || height <= 0) return {};
  const double available = screen.height - screen.bottomDock;
  const double scale = std::min((screen.width - kFrameExtraWidth) / width, (available - kFrameExtraHeight) / height);
  // A small image is not enlarged.
  const double contentWidth = scale < 1 ? width * scale : width;
  const double contentHeight = scale < 1 ? height * scale : height;
  const double frameWidth = contentWidth + kFrameExtraWidth;
  const double frameHeight = contentHeight + kFrameExtraHeight;
  const double left = std::max(0.0, (screen.width - frameWidth) / 2);
  const double top = std::max(0.0, (available - frameHeight) / 2);
  return {left, top, frameWidth, frameHeight};
}

QCoro::Task<> CameraVM::setWindowSize(int width, int height) {
  CameraVMServices& services = CameraVMServices::instance();
  const QRectF frame = windowFrameFor(width, height, services.screenMetrics());
  if (frame.isEmpty()) co_return;
  const qint64 windowId = services.windowId();
  auto setting = services.setWindowFrame(windowId, frame);
  co_await std::move(setting);
}

void CameraVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  VNPluginMgr::share().removeWeakListener(shared_from_this(), PluginType::camera, _remoteId);
}

void CameraVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) {
  Q_UNUSED(state)
  Q_UNUSED(error)
}
