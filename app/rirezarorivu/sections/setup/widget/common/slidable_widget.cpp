/*
 * Lays the content band and the delete label side by side and shifts both by one number, _offset,
 * which setOffset clamps and place turns into geometry. A drag sets the offset directly, while a
 * release or close() animates it through settleTo. The band, its content and the label let the
 * mouse through, so the row itself gets the presses and tells a tap, a drag and a delete apart by
 * position and distance.
 */
#include "slidable_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"

namespace {

// A press that moves less than this is a tap.
constexpr int kTapSlop = 4;

// The band under the content: its fill follows the selection.
class SlidableBand final : public QWidget {
 public:
  SlidableBand(bool selected, QWidget* parent) : QWidget(parent), _selected(selected) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    // The selected fill is nearly transparent (alpha 12 of 255), so what lies behind the band
    // shows through it.
    painter.fillRect(rect(), _selected ? QColor(0x37, 0x73, 0xF5, 12) : vn::kit::theme(this).primaryLight);
  }

 private:
  bool _selected;
};

}  // namespace

SlidableWidget::SlidableWidget(Options options, QWidget* parent)
    : QWidget(parent),
      _key(std::move(options.key)),
      _selected(options.selected),
      _onTap(std::move(options.onTap)),
      _onDelete(std::move(options.onDelete)) {
  // The gap is part of the widget's own height, 60 + 12 = 72, so painting and hit tests limit
  // themselves to kHeight.
  setFixedHeight(kHeight + kGapBelow);
  setCursor(Qt::PointingHandCursor);
  _action = new QLabel(getLocalizations(parent).delete_(), this);
  _action->setAlignment(Qt::AlignCenter);
  _action->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette white = _action->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  _action->setPalette(white);
  _band = new SlidableBand(_selected, this);
  auto* layout = new QHBoxLayout(_band);
  layout->setContentsMargins(12, 0, 12, 0);
  if (options.content != nullptr) {
    options.content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(options.content);
  }
  place();
}

void SlidableWidget::close() { settleTo(0); }

void SlidableWidget::setOffset(int offset) {
  // The action's width follows the row's: at 400 wide it is 100, so a drag of 130 to the left
  // stops at 100.
  _offset = std::clamp(offset, 0, actionWidth());
  place();
}

void SlidableWidget::place() {
  const int width = this->width();
  _band->setGeometry(-_offset, 0, width, kHeight);
  // The action is drawn out with the content, a drawer behind the row's right edge.
  _action->setGeometry(width - _offset, 0, actionWidth(), kHeight);
  update();
}

void SlidableWidget::settleTo(int target) {
  // Two animations must not drive the offset at once. Stopping one early does not emit finished,
  // so _settling is set by hand on both paths below.
  if (_animation) _animation->stop();
  if (target == _offset) {
    _settling = false;
    return;
  }
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(_offset);
  animation->setEndValue(target);
  animation->setDuration(kSettleMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOffset(value.toInt()); });
  connect(animation, &QVariantAnimation::finished, this, [this] { _settling = false; });
  _settling = true;
  _animation = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidableWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, width(), kHeight), 6, 6);
  painter.setClipPath(clip);
  if (_offset > 0) painter.fillRect(QRect(width() - _offset, 0, _offset, kHeight), QColor::fromRgba(kDeleteColor));
}

void SlidableWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Clamps again for the new width: a row open at 100 that shrinks from 400 to 200 wide ends at
  // 50, its new action width.
  setOffset(_offset);
}

void SlidableWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press catches a moving row where it is, and a drag then goes on from that offset.
  if (_animation) _animation->stop();
  _settling = false;
  _pressed = true;
  _dragged = false;
  _pressX = event->position().toPoint().x();
  _pressOffset = _offset;
}

void SlidableWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressed) return;
  const int dx = event->position().toPoint().x() - _pressX;
  // Once the slop is passed the gesture remains a drag, even if the pointer comes back to where it
  // started.
  if (!_dragged && std::abs(dx) < kTapSlop) return;
  _dragged = true;
  // Moving left makes dx negative and opens the row: from 0, a dx of -30 gives 30; from 100, a dx
  // of +40 gives 60.
  setOffset(_pressOffset - dx);
}

void SlidableWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!_pressed || event->button() != Qt::LeftButton) return;
  _pressed = false;
  if (_dragged) {
    // A row let go past half of the action stays open.
    settleTo(_offset * 2 >= actionWidth() ? actionWidth() : 0);
    return;
  }
  const QPoint at = event->position().toPoint();
  // The label takes no mouse events, so the action is found by position: at 400 wide and offset
  // 100, it is x from 300 on, above the gap.
  if (_offset > 0 && at.x() >= width() - _offset && at.y() < kHeight) {
    // This only starts the slide back, so onDelete runs while the row is still drawn out.
    close();
    if (_onDelete) _onDelete();
    return;
  }
  if (_offset > 0) {
    close();
    return;
  }
  // Reached only by a tap on a closed row; one in the gap below does nothing.
  if (at.y() < kHeight && _onTap) _onTap();
}
