/*
 * Shows a QR code and, on request, an enlarged copy in an overlay laid over a chosen region.
 * enterEvent and leaveEvent drive the hover trigger, whose tap calls openZoomOverlay(); that
 * measures the region, then inserts an entry whose builder creates OverlayContent. The content
 * reads size, options and look straight from the viewer, and its wheel handler changes the size
 * there, which comes back as rebuild(). A backdrop press, disabling the zoom and the viewer's
 * destruction close it through removeOverlay().
 */
#include "qr_code/qr_code_zoom_viewer.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>

#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "qr_code/overlay_colors.h"
#include "qr_code/qr_code_zoom_hover_trigger.h"

// The overlay over the covered region: the backdrop, clipped to rounded corners, with the
// enlarged box in its middle. A press on the backdrop closes; one on the box does not.
class QrCodeZoomViewer::OverlayContent final : public QWidget {
 public:
  OverlayContent(QrCodeZoomViewer* viewer, QWidget* parent) : QWidget(parent), _viewer(viewer) {
    setFocusPolicy(Qt::StrongFocus);
    rebuild();
  }

  // The box and the code again, for the viewer's current edge.
  void rebuild() {
    // The builder is given the edge once, so a new size needs a new widget. With an edge of 360
    // and a padding of 8 it gets 360 - 16 = 344.
    delete _code;
    _code = nullptr;
    const Options& options = _viewer->_options;
    const double codeEdge = std::max(0.0, _viewer->_displaySize - 2 * options.zoomPadding);
    if (options.qrBuilder) _code = options.qrBuilder(this, codeEdge);
    // A child created while its parent is already visible stays hidden until it is shown.
    if (_code != nullptr) _code->show();
    place();
    update();
  }

  // Each side is limited on its own: in a region of 300 by 400, an edge of 360 gives a box of 300
  // by 360 at (0, 20).
  QRectF boxRect() const {
    const double edge = _viewer->_displaySize;
    const QSizeF size(std::min(edge, double(width())), std::min(edge, double(height())));
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  void paintEvent(QPaintEvent*) override {
    if (!_viewer->_coveredRect || _viewer->_coveredRect->isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), OverlayColors::fromBrightness(_viewer->_isDark).backdrop);
    const QRectF box = boxRect();
    // The code's box is white in both looks, for the scanner's sake.
    vn::kit::fillRoundedRect(painter, box, kRadius, Qt::white);
    vn::kit::strokeRoundedRect(painter, box, kRadius, vn::kit::theme(_viewer).border5, 1);
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (boxRect().contains(event->position())) return;
    _viewer->removeOverlay();
  }
  void wheelEvent(QWheelEvent* event) override {
    event->accept();
    // Turned away from the user (Qt's positive delta): larger.
    const int delta = event->angleDelta().y();
    // Each event moves the size by one step however large its delta, and a purely sideways scroll,
    // with a delta of 0, changes nothing.
    if (delta > 0) _viewer->applyDisplaySize(_viewer->_displaySize + kWheelStep);
    if (delta < 0) _viewer->applyDisplaySize(_viewer->_displaySize - kWheelStep);
  }

 private:
  void place() {
    if (_code == nullptr) return;
    const double padding = _viewer->_options.zoomPadding;
    _code->setGeometry(boxRect().adjusted(padding, padding, -padding, -padding).toRect());
  }

  QrCodeZoomViewer* _viewer;
  QWidget* _code = nullptr;
};

QrCodeZoomViewer::QrCodeZoomViewer(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    _options.child->show();
  }
  _trigger = new QrCodeZoomHoverTrigger({.onTap = [this] { openZoomOverlay(); }}, this);
  _trigger->hide();
  resetDisplaySizeFromWidget();
  updateTrigger();
}

// The content holds a plain pointer to this viewer, so the overlay has to go first.
QrCodeZoomViewer::~QrCodeZoomViewer() { removeOverlay(); }

void QrCodeZoomViewer::setOptions(Options options) {
  // The previous values are still needed after _options is replaced, to tell which settings
  // changed.
  const Options old = _options;
  if (options.child != old.child) {
    delete old.child;
    if (options.child != nullptr) options.child->setParent(this);
  }
  _options = std::move(options);
  if (_options.child != nullptr) {
    _options.child->setGeometry(rect());
    _options.child->show();
    // A newly adopted child lies above the trigger and would cover it.
    _trigger->raise();
  }
  // A new starting edge discards the size chosen with the wheel, but not while the overlay is
  // open.
  if (_options.initialSize != old.initialSize && !isOpen()) resetDisplaySizeFromWidget();
  if (old.hoverZoomEnabled && !_options.hoverZoomEnabled) _hovered = false;
  if (!old.zoomDisabled && _options.zoomDisabled) removeOverlay();
  updateTrigger();
}

void QrCodeZoomViewer::resetDisplaySizeFromWidget() {
  _displaySize = std::clamp(_options.initialSize, kMinSize, kMaxSize);
}

void QrCodeZoomViewer::applyDisplaySize(double size) {
  const double clamped = std::clamp(size, kMinSize, kMaxSize);
  // At 600 a further step up gives 620, which is clamped back to 600, so the overlay is not
  // rebuilt.
  if (clamped == _displaySize) return;
  _displaySize = clamped;
  rebuildOverlay();
}

void QrCodeZoomViewer::enterEvent(QEnterEvent*) {
  if (_options.hoverZoomEnabled && !_options.zoomDisabled) _hovered = true;
  updateTrigger();
}

void QrCodeZoomViewer::leaveEvent(QEvent*) {
  _hovered = false;
  updateTrigger();
}

void QrCodeZoomViewer::resizeEvent(QResizeEvent*) {
  if (_options.child != nullptr) _options.child->setGeometry(rect());
  _trigger->setGeometry(rect());
}

void QrCodeZoomViewer::updateTrigger() {
  const bool shown = _options.hoverZoomEnabled && _hovered && !_options.zoomDisabled;
  _trigger->setGeometry(rect());
  _trigger->setVisible(shown);
  if (shown) _trigger->raise();
  setCursor(shown ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QrCodeZoomViewer::openZoomOverlay() {
  if (_options.zoomDisabled || isOpen() || !isVisible()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(this);
  if (overlay == nullptr || overlay->host() == nullptr || !overlay->host()->isVisible()) return;
  QWidget* target = _options.coverKey && _options.coverKey->isVisible() ? _options.coverKey.data() : this;
  if (target->width() <= 0 || target->height() <= 0) return;
  const std::optional<QRect> rect = vn::kit::rectInOverlay(target, overlay);
  if (!rect || rect->isEmpty()) return;
  // Set before the entry is inserted, since the content's painting reads both values. The look is
  // fixed for this opening, while the box's border colour is read at each paint.
  _coveredRect = rect;
  _isDark = vn::kit::isDark(this);
  _overlayEntry = std::make_unique<vn::kit::OverlayEntry>(
      [this](QWidget* parent) -> QWidget* { return new OverlayContent(this, parent); });
  // The region stays as measured at opening. Captured by value, it does not depend on
  // _coveredRect, which removeOverlay() clears.
  const QRect covered = *rect;
  _overlayEntry->setLayout([covered](const QSize&, QWidget*) { return covered; });
  overlay->insert(*_overlayEntry);
  _overlayEntry->requestFocus();
}

void QrCodeZoomViewer::rebuildOverlay() {
  // While closed the widget is null, so the cast gives null too and nothing is rebuilt.
  if (auto* content = dynamic_cast<OverlayContent*>(overlayWidget())) content->rebuild();
}

QSize QrCodeZoomViewer::sizeHint() const {
  return _options.child != nullptr ? _options.child->sizeHint() : QSize();
}

QWidget* QrCodeZoomViewer::overlayWidget() const { return _overlayEntry ? _overlayEntry->widget() : nullptr; }

void QrCodeZoomViewer::removeOverlay() {
  if (!_overlayEntry) return;
  // Moved out first, so isOpen() is already false during remove() and a nested call returns at
  // once.
  std::unique_ptr<vn::kit::OverlayEntry> entry = std::move(_overlayEntry);
  _coveredRect.reset();
  entry->remove();
}
