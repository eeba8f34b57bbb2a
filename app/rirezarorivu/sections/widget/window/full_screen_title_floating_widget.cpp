/*
 * Decides when a title widget shows and which part of its area takes the pointer. In full screen,
 * reaching the top row starts a single-shot timer through delayVisible(); its end shows the title,
 * and leaving the area hides it through invisibleNow(). Changes of state end in apply(), which
 * places the child, sets its visibility and renews the mask. A non-null _showTimer is what marks a
 * pending appearance, so giving up the wait means resetting it.
 */
#include "full_screen_title_floating_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QRegion>

#include "time_source.h"

FullScreenTitleFloatingWidget::FullScreenTitleFloatingWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(options), _visible(!options.isFullScreen) {
  setMouseTracking(true);
  // Reparenting hides a widget, so apply() has to come after this to show the title.
  if (_options.child != nullptr) _options.child->setParent(this);
  apply();
}

FullScreenTitleFloatingWidget::~FullScreenTitleFloatingWidget() = default;

void FullScreenTitleFloatingWidget::setOptions(Options options) {
  const Options old = std::exchange(_options, options);
  // The old title was taken over and is deleted here; passing the same pointer again keeps it.
  if (old.child != nullptr && old.child != _options.child) delete old.child;
  if (_options.child != nullptr) _options.child->setParent(this);
  if (old.isFullScreen != _options.isFullScreen) {
    _showTimer.reset();
    _visible = !_options.isFullScreen;
  } else if (_options.isFullScreen && old.showFloatingTitle && !_options.showFloatingTitle) {
    _showTimer.reset();
    // If this stayed true, the title would appear without a wait as soon as floating is allowed
    // again.
    _visible = false;
  }
  apply();
}

bool FullScreenTitleFloatingWidget::isShowPending() const { return _showTimer != nullptr; }

QSize FullScreenTitleFloatingWidget::sizeHint() const {
  if (_options.child == nullptr || (_options.isFullScreen && !_options.showFloatingTitle)) return {0, 0};
  // The title keeps its size while it is hidden.
  return _options.child->sizeHint();
}

void FullScreenTitleFloatingWidget::apply() {
  QWidget* child = _options.child;
  if (child != nullptr) {
    child->setGeometry(rect());
    child->setVisible(!_options.isFullScreen || (_options.showFloatingTitle && _visible));
  }
  updateHitArea();
  updateGeometry();
}

void FullScreenTitleFloatingWidget::setVisibleNow(bool visible) {
  _visible = visible;
  // The next appearance needs the pointer on the top row again.
  if (!visible) _pointerReachedTop = false;
  apply();
}

void FullScreenTitleFloatingWidget::updateHitArea() {
  if (floats() && !_visible && !_pointerReachedTop) {
    // A mask cuts pointer input as well as painting, so widgets under the lower rows get the
    // pointer.
    setMask(QRegion(0, 0, width(), 1));
  } else {
    clearMask();
  }
  // Without a floating title the area takes no pointer at all.
  setAttribute(Qt::WA_TransparentForMouseEvents, _options.isFullScreen && !_options.showFloatingTitle);
}

void FullScreenTitleFloatingWidget::delayVisible() {
  // Further moves on the top row do not restart the wait.
  if (_showTimer) return;
  _showTimer = vn::toolkit::singleShot(kRestMs, [this] {
    // Cleared so that isShowPending() turns false and a later delayVisible() can start a new wait.
    _showTimer.reset();
    setVisibleNow(true);
  });
}

void FullScreenTitleFloatingWidget::invisibleNow() {
  _showTimer.reset();
  setVisibleNow(false);
}

void FullScreenTitleFloatingWidget::onTapDown() { _showTimer.reset(); }

void FullScreenTitleFloatingWidget::resizeEvent(QResizeEvent*) {
  if (_options.child != nullptr) _options.child->setGeometry(rect());
  updateHitArea();
}

void FullScreenTitleFloatingWidget::mouseMoveEvent(QMouseEvent* event) {
  if (floats() && event->position().y() <= 0) {
    _pointerReachedTop = true;
    updateHitArea();
    delayVisible();
  }
  QWidget::mouseMoveEvent(event);
}

void FullScreenTitleFloatingWidget::enterEvent(QEnterEvent* event) {
  if (floats() && event->position().y() <= 0) {
    _pointerReachedTop = true;
    updateHitArea();
    delayVisible();
  }
  QWidget::enterEvent(event);
}

void FullScreenTitleFloatingWidget::mousePressEvent(QMouseEvent* event) {
  // A press during the wait cancels the pending title; the next move on the top row starts a new
  // wait.
  if (floats() && !_visible) onTapDown();
  QWidget::mousePressEvent(event);
}

void FullScreenTitleFloatingWidget::leaveEvent(QEvent* event) {
  if (floats()) invisibleNow();
  QWidget::leaveEvent(event);
}
