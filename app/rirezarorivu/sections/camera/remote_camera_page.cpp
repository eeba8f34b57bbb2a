#include "remote_camera_page.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "camera_vm.h"
#include "pexa_bubble_menu.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "ui_event_bus.h"
#include "vn_plugin_mgr.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isSideways(double rotation) {
  const double quarters = std::round(rotation / RemoteCameraVM::kQuarterTurn);
  return std::abs(std::fmod(quarters, 2.0)) == 1.0;
}

}  // namespace

// The picture.

CameraPictureArea::CameraPictureArea(QWidget* parent) : QWidget(parent) {
  setObjectName(u"cameraPictureArea"_s);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CameraPictureArea::~CameraPictureArea() {
  if (_textureId > 0) vn::toolkit::TextureRegistry::setFrameListener(_textureId, {});
}

QSizeF CameraPictureArea::pictureBox(QSizeF available, double rotation) {
  if (available.width() <= 0 || available.height() <= 0) return {};
  if (isSideways(rotation)) {
    return {available.height(), available.height() * available.height() / available.width()};
  }
  return available;
}

void CameraPictureArea::show(qint64 textureId, double rotation, bool mirror) {
  if (textureId != _textureId) _listen(textureId);
  if (rotation != _rotation || mirror != _mirror) {
    _rotation = rotation;
    _mirror = mirror;
    update();
  }
}

void CameraPictureArea::_listen(qint64 textureId) {
  if (_textureId > 0) vn::toolkit::TextureRegistry::setFrameListener(_textureId, {});
  _textureId = textureId;
  update();
  if (textureId <= 0) return;
  QPointer<CameraPictureArea> self(this);
  const auto queued = _repaintQueued;
  vn::toolkit::TextureRegistry::setFrameListener(textureId, [self, queued] {
    // One repaint request at a time, however fast frames come.
    if (queued->exchange(true)) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, queued] {
          queued->store(false);
          if (self) self->update();
        },
        Qt::QueuedConnection);
  });
}

void CameraPictureArea::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QImage frame = _textureId > 0 ? vn::toolkit::TextureRegistry::frame(_textureId) : QImage();
  if (frame.isNull()) return;
  const QSizeF box = pictureBox(QSizeF(size()), _rotation);
  if (box.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(_rotation * 180.0 / M_PI);
  if (_mirror) painter.scale(-1, 1);
  painter.drawImage(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()), frame);
  ++_painted;
}

// The page.

QString RemoteCameraPage::releaseEventName() { return u"SyncReleaseResource"_s; }

RemoteCameraPage::RemoteCameraPage(QString remoteId, CloseRegistration closeRegistration,
                                   std::shared_ptr<CameraVM> cameraVM, QWidget* parent)
    : QWidget(parent), _remoteId(std::move(remoteId)), _closeRegistration(std::move(closeRegistration)) {
  setObjectName(u"remoteCameraPage"_s);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setFocusPolicy(Qt::StrongFocus);
  // 1. The connect screen gets the quit question.
  if (_closeRegistration) {
    QPointer<RemoteCameraPage> self(this);
    _closeRegistration([self] {
      if (self) self->requestBack();
    });
  }
  // 2.
  _viewModel = RemoteCameraVM::create(this, _remoteId, cameraVM);
  _picture = new CameraPictureArea(this);
  _viewModel->setScreenshotArea(_picture);
  {
    PexaBubbleMenu::Inputs inputs;
    inputs.isPc = true;
    inputs.menuData = _viewModel->menuData();
    std::weak_ptr<RemoteCameraVM> weak = _viewModel;
    inputs.onMenuDataChanged = [weak](const BubbleMenuData& data) {
      if (const auto vm = weak.lock(); vm && !vm->isDisposed()) vm->refreshBubbleMenuData(data);
    };
    _toolbar = new PexaBubbleMenu(std::move(inputs), this);
    _toolbar->setObjectName(u"cameraBubbleMenu"_s);
  }
  QObject::connect(_viewModel.get(), &RemoteCameraVM::changed, this, [this] { _rebuild(); });
  // 3. The window framework's release of the window's resources runs the quit.
  {
    std::weak_ptr<RemoteCameraVM> weak = _viewModel;
    VNPluginMgr::share().onEventCallback(
        releaseEventName(),
        [weak](QVariant) -> QCoro::Task<QVariant> {
          if (const auto vm = weak.lock(); vm && !vm->isDisposed()) vm->menuActionQuit();
          co_return QVariant();
        },
        PluginType::camera, _remoteId);
  }
  // 4. The tool server's camera events.
  {
    QPointer<RemoteCameraPage> self(this);
    _sub = UIEventBus::share().on([self](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
      if (!self || !self->_mounted || event.feature != u"camera"_s) return;
      QCoro::Task<> handling = self->_viewModel->handleRequest(event, std::move(completer));
      Q_UNUSED(handling)
    });
  }
  // 5.
  _mounted = true;
  _rebuild();
}

RemoteCameraPage::~RemoteCameraPage() { _dispose(); }

void RemoteCameraPage::_rebuild() {
  if (!_mounted) return;
  _picture->show(_viewModel->textureId(), _viewModel->rotation(), _viewModel->isMirror());
  const BubbleMenuData& shown = _toolbar->menuData();
  const BubbleMenuData& wanted = _viewModel->menuData();
  // The toolbar's own reports come back through refreshBubbleMenuData and change nothing here.
  if (shown.menuList != wanted.menuList || shown.expandMenuIconList != wanted.expandMenuIconList) {
    _toolbar->setMenuData(wanted);
  }
}

void RemoteCameraPage::requestBack() {
  if (_mounted) _viewModel->showQuitDialog(this);
}

void RemoteCameraPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _picture->setGeometry(rect());
  _toolbar->raise();
}

void RemoteCameraPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    requestBack();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RemoteCameraPage::_dispose() {
  if (!_mounted) return;
  UIEventBus::share().off(_sub);
  _mounted = false;
  // The page is the view model's provider: the view model goes with it, first, so that the core
  // lets go of the texture while the feature's control is still there.
  _viewModel->dispose();
  RemoteCameraVMServices::instance().disconnectFeature(PluginType::camera, _remoteId);
  VNPluginMgr::share().offEventCallback(releaseEventName(), PluginType::camera, _remoteId);
}
