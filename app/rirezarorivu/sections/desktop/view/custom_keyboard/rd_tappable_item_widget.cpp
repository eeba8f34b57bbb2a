#include "rd_tappable_item_widget.h"
#include "rd_keyboard_look.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTouchEvent>
#include <QtWidgets/QStyle>

#include "kit/kit_animation.h"

namespace {

constexpr qint64 kAnimationMs = 50;
constexpr double kPressedScale = 0.95;


QColor mix(const QColor& a, const QColor& b, double t) {
  const auto channel = [t](float x, float y) { return x + (y - x) * float(t); };
  QColor result;
  result.setRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                 channel(a.alphaF(), b.alphaF()));
  return result;
}

QColor transparentOf(const QColor& color) {
  QColor clear = color;
  clear.setAlphaF(0);
  return clear;
}

}  // namespace

RdTappableItemWidget::RdTappableItemWidget(Options options, QWidget* child, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _child(child),
      _isSelected(_options.selected),
      _lookAnimation(std::make_unique<vn::kit::KitAnimation>(kAnimationMs, vn::kit::KitAnimation::easeInOut(),
                                                             [this] { update(); })),
      _pressAnimation(std::make_unique<vn::kit::KitAnimation>(kAnimationMs, vn::kit::KitAnimation::easeInOut(), [this] {
        placeChild();
        update();
      })) {
  setAttribute(Qt::WA_AcceptTouchEvents, true);
  if (_child) {
    _child->setParent(this);
    // Presses belong to the item, whatever the content is.
    _child->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
  if (_options.childBuilder) _options.childBuilder(_isSelected);
  restyle(false);
}

RdTappableItemWidget::~RdTappableItemWidget() = default;

void RdTappableItemWidget::setOptions(Options options) {
  const Options old = std::move(_options);
  _options = std::move(options);
  if (old.selectable && !_options.selectable) _isSelected = false;
  if (_options.selected != old.selected) _isSelected = _options.selected;
  if (old.enabled && !_options.enabled) {
    // A disabled item takes no more touches: its press ends now, and a tap still running ends
    // as cancelled so the owner's release runs (a held key must not stay down or keep repeating).
    const QPointer<RdTappableItemWidget> self(this);
    if (_tapActive) tapEnd();
    if (!self) return;
    if (_isPressed) setPressed(false);
  }
  if (_options.childBuilder) _options.childBuilder(_isSelected);
  restyle(true);
  updateGeometry();
}

RdItemDecoration RdTappableItemWidget::targetDecoration() const {
  const bool showsSelection = _options.selectable && _isSelected;
  if (!showsSelection && _options.decoration) return *_options.decoration;
  const double radius = _options.borderRadius.value_or(8);
  if (_isPressed && _options.pressedColor) return {*_options.pressedColor, std::nullopt, radius};
  if (showsSelection) {
    const QColor fill = _options.selectedBackgroundColor.value_or(_options.backgroundColor.value_or(rd_keyboard_look::whiteAt40()));
    return {fill, _options.selectedBorderColor.value_or(QColor::fromRgba(0xFF3773F5)), radius};
  }
  return {_options.backgroundColor.value_or(rd_keyboard_look::whiteAt40()), std::nullopt, radius};
}

void RdTappableItemWidget::restyle(bool animate) {
  const RdItemDecoration target = targetDecoration();
  if (!animate) {
    _from = _to = target;
    _lookAnimation->setValue(1);
    return;
  }
  if (target == _to) return;
  // From what shows now, so a change during another continues smoothly.
  const double t = _lookAnimation->curved();
  RdItemDecoration now{mix(_from.color, _to.color, t), std::nullopt,
                       _from.borderRadius + (_to.borderRadius - _from.borderRadius) * t};
  const QColor fromBorder = _from.borderColor.value_or(transparentOf(_to.borderColor.value_or(QColor())));
  const QColor toBorder = _to.borderColor.value_or(transparentOf(fromBorder));
  if (_from.borderColor || _to.borderColor) now.borderColor = mix(fromBorder, toBorder, t);
  _from = now;
  _to = target;
  _lookAnimation->setValue(0);
  _lookAnimation->forward();
}

double RdTappableItemWidget::scale() const { return 1.0 - (1.0 - kPressedScale) * _pressAnimation->curved(); }

QMargins RdTappableItemWidget::margin() const { return _options.margin.value_or(QMargins()); }

QRectF RdTappableItemWidget::boxRect() const {
  const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(margin()));
  const double s = scale();
  const QSizeF size(box.width() * s, box.height() * s);
  return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                size.height());
}

void RdTappableItemWidget::placeChild() {
  if (!_child) return;
  const QRect box = boxRect().toAlignedRect().intersected(rect());
  const Qt::Alignment alignment = _options.alignment.value_or(Qt::AlignCenter);
  if (alignment == Qt::AlignCenter) {
    _child->setGeometry(box);
    return;
  }
  const QSize wanted = _child->sizeHint().boundedTo(box.size()).expandedTo(QSize(0, 0));
  _child->setGeometry(QStyle::alignedRect(layoutDirection(), alignment, wanted, box));
}

QSize RdTappableItemWidget::sizeHint() const {
  const QSize content = _child ? _child->sizeHint() : QSize(0, 0);
  const QMargins m = margin();
  return QSize(content.width() + m.left() + m.right(), content.height() + m.top() + m.bottom());
}

void RdTappableItemWidget::setPressed(bool pressed) {
  if (_isPressed == pressed) return;
  _isPressed = pressed;
  if (pressed) {
    _pressAnimation->forward();
  } else {
    _pressAnimation->reverse();
  }
  restyle(true);
}

void RdTappableItemWidget::pointerDown() {
  const QPointer<RdTappableItemWidget> self(this);
  if (_options.onPointerDown) _options.onPointerDown();
  if (self && !_isPressed) setPressed(true);
}

void RdTappableItemWidget::pointerUp() {
  const QPointer<RdTappableItemWidget> self(this);
  if (_options.onPointerUp) _options.onPointerUp();
  if (self && _isPressed) setPressed(false);
}

void RdTappableItemWidget::tapDown() {
  _tapActive = true;
  if (!_options.selectable && _options.onTapDown) {
    const std::function<void()> onTapDown = _options.onTapDown;
    onTapDown();
  }
}

void RdTappableItemWidget::tapEnd() {
  if (!_tapActive) return;
  _tapActive = false;
  if (!_options.selectable) {
    const std::function<void()> onTapUp = _options.onTapUp;
    if (onTapUp) onTapUp();
    return;
  }
  const bool wanted = !_isSelected;
  _isSelected = wanted;
  const std::function<bool(bool)> consent = _options.onSelectionChanging;
  const QPointer<RdTappableItemWidget> self(this);
  const bool accepted = consent && consent(wanted);
  if (!self) return;
  if (!accepted) {
    _isSelected = !wanted;
    return;
  }
  // The owner redraws for the new state (the key button does in its handler).
  const std::function<void(bool)> changed = _options.onSelectedChanged;
  if (changed) changed(wanted);
  if (!self) return;
  if (_options.childBuilder) _options.childBuilder(_isSelected);
  restyle(true);
}

bool RdTappableItemWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      if (!_options.enabled) {
        event->ignore();
        return event->type() != QEvent::TouchBegin;
      }
      auto* touch = static_cast<QTouchEvent*>(event);
      const QPointer<RdTappableItemWidget> self(this);
      if (event->type() == QEvent::TouchBegin) {
        pointerDown();
        if (self) tapDown();
      } else if (event->type() == QEvent::TouchUpdate) {
        const bool inside = !touch->points().isEmpty() && rect().contains(touch->points().first().position().toPoint());
        if (!inside) tapEnd();
      } else {
        pointerUp();
        if (self) tapEnd();
      }
      event->accept();
      return true;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void RdTappableItemWidget::mousePressEvent(QMouseEvent* event) {
  if (!_options.enabled || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPointer<RdTappableItemWidget> self(this);
  pointerDown();
  if (self) tapDown();
}

void RdTappableItemWidget::mouseMoveEvent(QMouseEvent* event) {
  // Leaving the item while pressed cancels the tap; the press itself lasts until the release.
  if (_tapActive && !rect().contains(event->position().toPoint())) tapEnd();
}

void RdTappableItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (!_isPressed && !_tapActive) return;
  const QPointer<RdTappableItemWidget> self(this);
  pointerUp();
  if (self) tapEnd();
}

void RdTappableItemWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChild();
}

void RdTappableItemWidget::paintEvent(QPaintEvent*) {
  const double t = _lookAnimation->curved();
  const QColor fill = mix(_from.color, _to.color, t);
  const double radius = _from.borderRadius + (_to.borderRadius - _from.borderRadius) * t;
  std::optional<QColor> border;
  if (_from.borderColor || _to.borderColor) {
    const QColor fromBorder = _from.borderColor.value_or(transparentOf(_to.borderColor.value_or(QColor())));
    const QColor toBorder = _to.borderColor.value_or(transparentOf(fromBorder));
    border = mix(fromBorder, toBorder, t);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF box = boxRect();
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  painter.fillPath(path, fill);
  if (border && border->alpha() > 0) {
    painter.setPen(QPen(*border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), qMax(0.0, radius - 0.5), qMax(0.0, radius - 0.5));
  }
}
