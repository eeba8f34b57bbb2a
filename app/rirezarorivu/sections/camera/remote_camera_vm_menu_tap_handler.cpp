// The camera toolbar's taps, the clarity switch and the window's quit.
#include <QtCore/QDebug>
#include <QtWidgets/QWidget>

#include <cmath>

#include "kit/kit_router.h"
#include "remote_audio_vm.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What switching opens: the camera's 640 x 480 picture; the fifth value belongs to the core.
constexpr qint64 kSwitchWidth = 640;
constexpr qint64 kSwitchHeight = 480;
constexpr qint64 kSwitchFifth = 5;

}  // namespace

void RemoteCameraVM::handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (!item || !item->tapType || _disposed) return;
  qDebug().noquote() << u"RemoteCameraVM handlingTapEvents "_s + QString::number(int(*item->tapType));
  switch (*item->tapType) {
    case BubbleMenuTapType::switchCamera: {
      if (_cameraCount < 1) return;
      const auto control = _control();
      control->closeCamera(_currentCamera);
      _currentCamera = (_currentCamera + 1) % _cameraCount;
      control->connect(_currentCamera, kSwitchWidth, kSwitchHeight, kSwitchFifth);
      _notify();
      return;
    }
    case BubbleMenuTapType::playRemoteDeviceSound:
      switchPlayOtherVoice();
      return;
    case BubbleMenuTapType::rotateScreen:
      _rotation += kQuarterTurn;
      // Four quarter turns sum to a full one only up to rounding.
      if (std::abs(_rotation - 4 * kQuarterTurn) < 1e-9 || _rotation > 4 * kQuarterTurn) _rotation = 0;
      _notify();
      return;
    case BubbleMenuTapType::mirrorScreen:
      _mirror = !_mirror;
      _notify();
      return;
    case BubbleMenuTapType::recordVideo:
      if (_recording) {
        closeRecord();
      } else {
        QCoro::Task<> starting = startRecord();
        Q_UNUSED(starting)
      }
      return;
    case BubbleMenuTapType::menuRecording:
      if (_recording) closeRecord();
      return;
    case BubbleMenuTapType::screenShot: {
      QCoro::Task<QString> shooting = openScreenShot();
      Q_UNUSED(shooting)
      return;
    }
    case BubbleMenuTapType::screenClarity: {
      bool ok = false;
      const qint64 level = item->value.toLongLong(&ok);
      if (ok && item->value.typeId() != QMetaType::Bool) _switchResolution(level);
      return;
    }
    default:
      return;
  }
}

void RemoteCameraVM::_switchResolution(qint64 level) {
  if (level < 1 || level > 3) return;
  _pendingClarity = int(level);
  _control()->setResolutionType(level, _currentCamera);
}

void RemoteCameraVM::showQuitDialog(QWidget* context) {
  _menuData.closeMenu();
  std::weak_ptr<RemoteCameraVM> weak = weak_from_this();
  RemoteCameraVMServices::instance().showQuitDialog(context, [weak] {
    if (const auto self = weak.lock()) self->menuActionQuit();
  });
}

void RemoteCameraVM::menuActionQuit() {
  RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
  const std::shared_ptr<VNHost> record = host();
  services.tellMainDisconnected(record ? record->fastcode() : QString(), record && record->fcStateInfo.has_value(),
                                pluginType(), record ? record->remoteId() : QString());
  QPointer<QWidget> where = _context;
  services.closePage(closeTargetId(), [where] {
    // In the main window the dialog and the camera page leave the navigator.
    if (!where) return;
    vn::kit::popKitRoute(where);
    if (where) vn::kit::popKitRoute(where);
  });
  menuQuit();
}

void RemoteCameraVM::menuQuit() {
  RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
  services.disconnectFeature(PluginType::camera, _remoteId);
  if (_cameraSound) services.disconnectFeature(PluginType::cameraAudio, _remoteId);
}
