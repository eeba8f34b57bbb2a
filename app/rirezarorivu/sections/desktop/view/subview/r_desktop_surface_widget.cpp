/*
 * Turns each change of the view model or of its tab notifier into a refresh that takes a snapshot
 * of the inputs, keeps or replaces the picture widget and fits it to the space. The snapshot in
 * _last is the shared state: it is stored first, and both the rebuild and the fitting read it, so
 * the steps in refresh() depend on their order. The core's window is moved later, from a zero
 * timer, once the new geometry stands. Drag events take a separate path: their positions are cut
 * to whole numbers, mostly mapped to image coordinates, and passed on with the channel id.
 */
#include "r_desktop_surface_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <atomic>
#include <cmath>

#include "remote_desktop_vm.h"
#include "remote_drop_target.h"
#include "tab_visibility_notifier.h"
#include "texture_view.h"
#include "vn_logger.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for an image side that is not yet known or not positive, so that pictureRect() never
// divides by zero.
constexpr double kFallbackSide = 300;

// The texture's frames turned by quarter turns clockwise: TextureView paints only upright.
class RotatedTexturePicture final : public QWidget {
 public:
  RotatedTexturePicture(qint64 textureId, int quarterTurns, QWidget* parent)
      : QWidget(parent), _textureId(textureId), _turns(quarterTurns) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPointer<RotatedTexturePicture> self(this);
    // The flag is shared with the listener rather than read through the widget, so the listener
    // can test it without touching the widget. It merges bursts: of three frames that arrive
    // before the event loop runs, the first queues a repaint and the other two return at once.
    const auto queued = _queued;
    vn::toolkit::TextureRegistry::setFrameListener(textureId, [self, queued] {
      if (queued->exchange(true)) return;
      QMetaObject::invokeMethod(
          self.data(),
          [self, queued] {
            // Cleared before the repaint is requested, so a frame that arrives from here on queues
            // another one and the last frame is not lost.
            queued->store(false);
            if (self) self->update();
          },
          Qt::QueuedConnection);
    });
  }
  ~RotatedTexturePicture() override { vn::toolkit::TextureRegistry::setFrameListener(_textureId, {}); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QImage frame = vn::toolkit::TextureRegistry::frame(_textureId);
    // WA_OpaquePaintEvent promises that every pixel is painted, so the area is filled even while
    // there is no frame.
    if (frame.isNull()) {
      painter.fillRect(rect(), Qt::black);
      return;
    }
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(90.0 * _turns);
    const bool odd = _turns % 2 == 1;
    // The image is drawn around the origin in its unturned shape, so an odd turn swaps the sides.
    // In a widget of 600 by 800 with one turn the target is 800 by 600 from (-400, -300), which
    // covers the widget exactly after the rotation.
    const QSizeF upright = odd ? QSizeF(height(), width()) : QSizeF(size());
    painter.drawImage(QRectF(-upright.width() / 2, -upright.height() / 2, upright.width(), upright.height()), frame);
  }

 private:
  qint64 _textureId;
  int _turns;
  std::shared_ptr<std::atomic<bool>> _queued = std::make_shared<std::atomic<bool>>(false);
};

// Cuts towards zero, so 12.9 gives 12 and -3.7 gives -3. Infinity and NaN become 0, because
// converting them to int is undefined.
int truncatedInt(double value) { return std::isfinite(value) ? int(std::trunc(value)) : 0; }

}  // namespace

RDesktopSurfaceWidget::RDesktopSurfaceWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName(u"RDesktopSurfaceWidget"_s);
  _dropTarget = new RemoteDropTarget(nullptr, true, this);
  _dropTarget->onDragEntered = [this](const DropEventDetails& details) { onDragEntered(details); };
  _dropTarget->onDragUpdated = [this](const DropEventDetails& details) { onDragUpdated(details); };
  _dropTarget->onDragExited = [this](const DropEventDetails& details) { onDragExited(details); };
  _dropTarget->onDragDone = [this](const DropDoneDetails& details) { onDragDone(details); };
  connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] { refresh(); });
  if (TabVisibilityNotifier* tab = _viewModel->tabVisibilityNotifier()) {
    connect(tab, &TabVisibilityNotifier::changed, this, [this] { refresh(); });
  }
  // A screenshot the core does not take is rendered from this widget.
  _viewModel->surfaceBoundary = this;
  _viewModel->handleLimitSpeedIfNeed();
  refresh();
}

RDesktopSurfaceWidget::~RDesktopSurfaceWidget() {
  // The child widgets still exist here, as QWidget's destructor deletes them later. Each pointer
  // is cleared only while it names this surface's picture, so one set by another surface stays.
  if (_viewModel->fitViewBox == _picture) _viewModel->fitViewBox = nullptr;
  if (_viewModel->originViewBox == _picture) _viewModel->originViewBox = nullptr;
}

RdSurfaceInputs RDesktopSurfaceWidget::currentInputs() const {
  const RemoteDesktopVM& vm = *_viewModel;
  const TabVisibilityNotifier* tab = vm.tabVisibilityNotifier();
  RdSurfaceInputs inputs;
  inputs.tabRefreshCount = tab ? tab->refreshCount() : 0;
  inputs.nativeViewId = vm.nativeViewId;
  inputs.useNativeView = vm.nativeViewId >= 1 && vm.textureId <= 0;
  // The mask keeps the turns in 0 to 3, which the odd-turn tests and the comparison in
  // rebuildPicture() rely on; 4 becomes 0 and 5 becomes 1.
  inputs.quarterTurns = static_cast<int>(vm.propertyData.currentRotation) & 3;
  inputs.imageWidth = vm.imgWidth();
  inputs.imageHeight = vm.imgHeight();
  // Without a tab notifier (a window of one view) the view is the one shown.
  inputs.tabVisible = tab ? tab->isVisible() : true;
  inputs.surfaceScale = vm.surfaceScale;
  inputs.isFullScreen = vm.isFullScreen();
  return inputs;
}

void RDesktopSurfaceWidget::refresh() {
  if (_viewModel->isDisposed) return;
  const RdSurfaceInputs inputs = currentInputs();
  // Must come first: it stores the inputs in _last, from which the next steps take the turns and
  // the image size.
  scheduleUpdateNativeViewSizeIfNeeded(inputs);
  _dropTarget->setEnable(inputs.tabVisible.value_or(true));
  rebuildPicture();
  layoutPicture();
}

void RDesktopSurfaceWidget::scheduleUpdateNativeViewSizeIfNeeded(const RdSurfaceInputs& inputs) {
  if (inputs == _last) return;
  _last = inputs;
  if (_isNativeViewSizeUpdateScheduled) return;
  // Further changes before the timer fires only update _last, so they share one native-view
  // update.
  _isNativeViewSizeUpdateScheduled = true;
  // After this frame's layout, so that the picture's rectangle is final.
  QTimer::singleShot(0, this, [this] {
    // Reset before the early return and the update, so a later change can schedule again.
    _isNativeViewSizeUpdateScheduled = false;
    if (_viewModel->isDisposed) return;
    ++_nativeViewSizeUpdates;
    // The task is not awaited: a QCoro coroutine starts when called and runs on after its task
    // object is dropped.
    QCoro::Task<> updating = _viewModel->updateNativeViewSize();
  });
}

void RDesktopSurfaceWidget::rebuildPicture() {
  const RemoteDesktopVM& vm = *_viewModel;
  const bool native = vm.isSupportNativeView && (vm.propertyData.currentRenderMode == RenderMode::intellect ||
                                                 vm.propertyData.currentRenderMode == RenderMode::d3D);
  const int turns = _last.quarterTurns.value_or(0);
  const qint64 texture = vm.textureId;
  // A native placeholder shows no texture itself, so it is kept whatever the texture id or turns
  // become; a texture picture is replaced when either differs.
  if (_picture && native == _pictureNative && (native || (_pictureTexture == texture && _pictureTurns == turns))) {
    return;
  }
  if (_picture) {
    // Out of the layout at once: until its deferred deletion the old picture would otherwise share
    // the area with the new one, each drawn into half of it.
    _dropTarget->layout()->removeWidget(_picture);
    _picture->hide();
    _picture->deleteLater();
  }
  QWidget* picture = nullptr;
  if (native) {
    // The core's native child window covers this area.
    picture = new QWidget(_dropTarget);
    picture->setAttribute(Qt::WA_TranslucentBackground);
  } else if (turns == 0) {
    picture = new TextureView(texture, _dropTarget);
  } else {
    picture = new RotatedTexturePicture(texture, turns, _dropTarget);
  }
  picture->setObjectName(u"surfaceView"_s);
  picture->setAccessibleName(u"Remote screen "_s + vm.remoteId);
  _dropTarget->layout()->addWidget(picture);
  _picture = picture;
  _pictureNative = native;
  _pictureTexture = texture;
  _pictureTurns = turns;
  // Both pointers follow each replacement, otherwise the view model would keep pointing at the
  // picture that is about to be deleted.
  _viewModel->fitViewBox = picture;
  _viewModel->originViewBox = picture;
}

QRect RDesktopSurfaceWidget::pictureRect() const {
  if (_last.useNativeView.value_or(false)) return rect();
  double w = _last.imageWidth.value_or(0);
  double h = _last.imageHeight.value_or(0);
  // Written as a negated test so that NaN is caught along with zero and negative sizes.
  if (!(w > 0)) w = kFallbackSide;
  if (!(h > 0)) h = kFallbackSide;
  if (_last.quarterTurns.value_or(0) % 2 == 1) std::swap(w, h);
  // The smaller ratio makes the whole image fit. For 1920 by 1080 in 800 by 600 it is about 0.417,
  // giving 800 by 450 at (0, 75); with one quarter turn the sides are swapped first and it is
  // 0.3125, giving 337.5 by 600 at (231.25, 0) before rounding.
  const double s = std::min(width() / w, height() / h);
  if (!(s > 0)) return {};
  const QSizeF fitted(w * s, h * s);
  return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted).toRect();
}

void RDesktopSurfaceWidget::layoutPicture() { _dropTarget->setGeometry(pictureRect()); }

void RDesktopSurfaceWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPicture();
}

// Passes the position together with the size of the area it was measured in, so that client2Image
// can relate the two.
QPoint RDesktopSurfaceWidget::mapDropPoint(const QPointF& position, const QSizeF& size) const {
  return _viewModel->client2Image(truncatedInt(position.x()), truncatedInt(position.y()), truncatedInt(size.width()),
                                  truncatedInt(size.height()), _viewModel->channelId);
}

void RDesktopSurfaceWidget::onDragEntered(const DropEventDetails& details) {
  const QPoint point = mapDropPoint(details.localPosition, details.size);
  _viewModel->handleDragEnter(point.x(), point.y(), details.files.join(u'\n'), _viewModel->channelId);
}

void RDesktopSurfaceWidget::onDragUpdated(const DropEventDetails& details) {
  const QPoint point = mapDropPoint(details.localPosition, details.size);
  _viewModel->handleDragOver(point.x(), point.y(), _viewModel->channelId);
}

void RDesktopSurfaceWidget::onDragExited(const DropEventDetails& details) {
  // Leaving sends the position within the drop area, without the mapping to image coordinates that
  // the other drag handlers make.
  _viewModel->handleDragLeave(truncatedInt(details.localPosition.x()), truncatedInt(details.localPosition.y()),
                              _viewModel->channelId);
}

void RDesktopSurfaceWidget::onDragDone(const DropDoneDetails& details) {
  const QPoint point = mapDropPoint(details.localPosition, details.size);
  _viewModel->handleDragDrop(point.x(), point.y(), details.files.join(u'\n'), _viewModel->channelId);
  VnLogger::debug(u"onDragDone:"_s);
}
