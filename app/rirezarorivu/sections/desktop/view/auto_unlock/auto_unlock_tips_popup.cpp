#include "auto_unlock_tips_popup.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

constexpr int kPaddingX = 16;
constexpr int kHeight = 32;
constexpr double kRadius = 4;

}  // namespace

AutoUnlockTipsPopup::AutoUnlockTipsPopup(QString text, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("autoUnlockTipsPopup"));
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_text);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(sizeHint());
}

QFont AutoUnlockTipsPopup::textFont() const {
  QFont font = this->font();
  font.setPixelSize(14);
  return font;
}

QSize AutoUnlockTipsPopup::sizeHint() const {
  const QFontMetrics metrics(textFont());
  return {metrics.horizontalAdvance(_text) + 2 * kPaddingX, kHeight};
}

void AutoUnlockTipsPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath body;
  body.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.fillPath(body, QColor::fromRgba(_hovered ? kHoverColor : kColor));
  painter.setPen(Qt::white);
  painter.setFont(textFont());
  painter.drawText(rect(), Qt::AlignCenter, _text);
}

void AutoUnlockTipsPopup::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void AutoUnlockTipsPopup::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void AutoUnlockTipsPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    // The tap may delete this tip (its host rebuilds on the state change): call a copy.
    const std::function<void()> tap = _onTap;
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}
