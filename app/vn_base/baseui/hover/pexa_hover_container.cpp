/*
 * Lays out one child inside margin, border and padding, and paints a box around it that depends on
 * the hover state. Hover and taps come from a KitInteraction, which forwards them to the callbacks
 * in the options. The constructor, sizeHint() and resizeEvent() share the same inset arithmetic,
 * so a change to one has to be matched in the others.
 */
#include "pexa_hover_container.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

#include "kit/kit_interaction.h"

using vn::kit::KitInteraction;

PexaHoverContainer::PexaHoverContainer(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  // Whether taps are taken is settled here, from the presence of onTap at construction.
  _interaction = new KitInteraction(this, {.takesTaps = bool(_options.onTap)});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  _interaction->onEnter = [this](QEvent* event) {
    if (_options.onEnter) _options.onEnter(event);
  };
  _interaction->onExit = [this](QEvent* event) {
    if (_options.onExit) _options.onExit(event);
  };
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    _options.child->show();
  }
  if (_options.minimumSize) setMinimumSize(*_options.minimumSize);
  if (_options.maximumSize) setMaximumSize(*_options.maximumSize);
  // The width option measures the box without its margin, so the margin is added: 100 with 8 on
  // both sides fixes the widget at 116. Fixing a dimension sets both its minimum and maximum, so
  // this replaces the limits set just above for that dimension.
  if (_options.width) setFixedWidth(int(std::round(*_options.width)) + _options.margin.value_or(QMargins()).left() +
                                    _options.margin.value_or(QMargins()).right());
  if (_options.height) setFixedHeight(int(std::round(*_options.height)) + _options.margin.value_or(QMargins()).top() +
                                      _options.margin.value_or(QMargins()).bottom());
}

PexaHoverContainer::~PexaHoverContainer() = default;

bool PexaHoverContainer::isHovered() const { return _interaction->hovered(); }

int PexaHoverContainer::borderWidth() const { return _options.hoverBorderColor ? 1 : 0; }

// Distance from the widget's edge to the child: a margin of 4, a border of 1 and a padding of 8
// put the child 13 in on that side.
QMargins PexaHoverContainer::insets() const {
  const int b = borderWidth();
  return _options.margin.value_or(QMargins()) + QMargins(b, b, b, b) + _options.padding.value_or(QMargins());
}

QRect PexaHoverContainer::boxRect() const { return rect().marginsRemoved(_options.margin.value_or(QMargins())); }

// The fixed colour wins even under the pointer, but without hoverBorderColor it is ignored, in
// step with borderWidth() reserving no room.
std::optional<QColor> PexaHoverContainer::borderNow() const {
  if (!_options.hoverBorderColor) return std::nullopt;
  if (_options.fixedBorderColor) return *_options.fixedBorderColor;
  if (isHovered()) return *_options.hoverBorderColor;
  return _options.borderColor.value_or(Qt::transparent);
}

QSize PexaHoverContainer::sizeHint() const {
  const QMargins m = insets();
  QSize content(0, 0);
  if (_options.child != nullptr) content = _options.child->sizeHint().expandedTo(_options.child->minimumSize());
  QSize size = content + QSize(m.left() + m.right(), m.top() + m.bottom());
  const QMargins outer = _options.margin.value_or(QMargins());
  if (_options.width) size.setWidth(int(std::round(*_options.width)) + outer.left() + outer.right());
  if (_options.height) size.setHeight(int(std::round(*_options.height)) + outer.top() + outer.bottom());
  // The maximum is applied last, so it wins over both the content's size and an explicit width or
  // height.
  return size.expandedTo(minimumSize()).boundedTo(maximumSize());
}

void PexaHoverContainer::resizeEvent(QResizeEvent*) {
  if (_options.child == nullptr) return;
  const QRect content = rect().marginsRemoved(insets());
  if (!_options.alignment) {
    _options.child->setGeometry(content);
    return;
  }
  // Capped at the content area, so a child that wants more room is shrunk instead of spilling over
  // the padding.
  const QSize hint = _options.child->sizeHint().expandedTo(_options.child->minimumSize()).boundedTo(content.size());
  _options.child->setGeometry(QStyle::alignedRect(layoutDirection(), *_options.alignment, hint, content));
}

void PexaHoverContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box = boxRect();
  const bool hovered = isHovered();
  const double radius = _options.decoration.radius;
  if (hovered && _options.hoverShadows) {
    for (const vn::kit::KitBoxShadow& shadow : *_options.hoverShadows) vn::kit::paintShadow(painter, box, radius, shadow);
  }
  // Under the pointer the flat hover colour replaces the gradient.
  if (!hovered && _options.decoration.gradient.type() != QGradient::NoGradient) {
    QGradient gradient = _options.decoration.gradient;
    // Object mode reads the gradient's coordinates as fractions of the painted shape, so an end
    // point of (1, 0) lands on the box's top right corner at whatever size. The change is made on
    // a copy, leaving the options as given.
    if (gradient.coordinateMode() == QGradient::LogicalMode) gradient.setCoordinateMode(QGradient::ObjectMode);
    vn::kit::fillRoundedRect(painter, box, radius, QBrush(gradient));
  } else {
    // The two colours do not stand in for each other: under the pointer with no hoverColor,
    // nothing is filled.
    const std::optional<QColor> fill = hovered ? _options.hoverColor : _options.decoration.color;
    if (fill) vn::kit::fillRoundedRect(painter, box, radius, *fill);
  }
  if (const std::optional<QColor> border = borderNow()) vn::kit::strokeRoundedRect(painter, box, radius, *border, 1);
}
