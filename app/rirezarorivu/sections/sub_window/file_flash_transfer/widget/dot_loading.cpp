#include "dot_loading.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>
#include <QtGui/QPainter>

namespace {

const QColor kDotColor = QColor::fromRgba(0xFF3773F5);

}  // namespace

DotLoading::DotLoading(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  for (int i = 0; i < kDotCount; ++i) {
    auto* animation = new QVariantAnimation(this);
    // Forward and back in one cycle, without end.
    animation->setDuration(2 * kRunMs);
    animation->setStartValue(0.0);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setEndValue(0.0);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& value) {
      if (_baseOpacity[size_t(i)] == 0.0 && value.toDouble() > 0.1) _baseOpacity[size_t(i)] = 0.1;
      update();
    });
    _animations[size_t(i)] = animation;
  }
}

// The animations are children: they go with the view.
DotLoading::~DotLoading() = default;

QSize DotLoading::sizeHint() const { return {kDotCount * (kDotSize + 2 * kDotSpacing), kDotSize}; }

double DotLoading::dotOpacity(int index) const {
  if (index < 0 || index >= kDotCount) return 0;
  const QVariantAnimation* animation = _animations[size_t(index)];
  const double value = animation->state() == QAbstractAnimation::Running ? animation->currentValue().toDouble() : 0.0;
  return qMin(1.0, _baseOpacity[size_t(index)] + 0.9 * value);
}

bool DotLoading::isDotRunning(int index) const {
  return index >= 0 && index < kDotCount && _animations[size_t(index)]->state() == QAbstractAnimation::Running;
}

void DotLoading::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_scheduled) return;
  _scheduled = true;
  for (int i = 0; i < kDotCount; ++i) {
    // The view as context: a start that falls after the view has gone is dropped with it.
    QTimer::singleShot(kStaggerMs * i, this, [this, i] { _animations[size_t(i)]->start(); });
  }
}

void DotLoading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < kDotCount; ++i) {
    QColor color = kDotColor;
    color.setAlphaF(float(dotOpacity(i)));
    painter.setBrush(color);
    const int x = kDotSpacing + i * (kDotSize + 2 * kDotSpacing);
    painter.drawEllipse(QRect(x, 0, kDotSize, kDotSize));
  }
}
