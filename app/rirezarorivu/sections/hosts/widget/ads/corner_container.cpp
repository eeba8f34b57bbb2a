#include "corner_container.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QVBoxLayout>

#include "pexa_theme.h"

CornerContainer::CornerContainer(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("cornerContainer"));
  auto* layout = new QVBoxLayout(this);
  const int inset = qCeil(_options.borderWidth);
  layout->setContentsMargins(inset, inset, inset, inset);
  if (_options.child) layout->addWidget(_options.child);
  if (_options.width) setFixedWidth(*_options.width);
  if (_options.height) setFixedHeight(*_options.height);
  if (_options.minimumSize) setMinimumSize(*_options.minimumSize);
  if (_options.maximumSize) setMaximumSize(*_options.maximumSize);
  // A widget takes one effect; the first shadow is the one drawn.
  if (_options.shadows && !_options.shadows->isEmpty()) {
    const CornerShadow& shadow = _options.shadows->first();
    auto* effect = new QGraphicsDropShadowEffect(this);
    effect->setColor(shadow.color);
    effect->setOffset(shadow.offset);
    effect->setBlurRadius(shadow.blurRadius);
    setGraphicsEffect(effect);
  }
}

QColor CornerContainer::backgroundColor() const {
  if (_options.color) return *_options.color;
  if (const PexaTheme* theme = PexaTheme::maybeOf(this)) return theme->theme().extension.bg1;
  return palette().color(QPalette::Base);
}

void CornerContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal half = _options.borderWidth / 2;
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  QPainterPath path;
  path.addRoundedRect(box, _options.radius, _options.radius);
  painter.fillPath(path, backgroundColor());
  if (_options.borderWidth > 0) {
    painter.setPen(QPen(_options.borderColor, _options.borderWidth));
    painter.drawPath(path);
  }
}
