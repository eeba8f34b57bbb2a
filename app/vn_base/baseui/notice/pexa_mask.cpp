/*
 * Covers its parent with a translucent black layer, follows the parent's size through an event
 * filter and hands taps to the given callback.
 */
#include "notice/pexa_mask.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include "kit/kit_interaction.h"

PexaMask::PexaMask(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  interaction->onTap = std::move(onTap);
  if (parent != nullptr) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
}

PexaMask::~PexaMask() = default;

bool PexaMask::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the parent go on to handle its own events.
  return false;
}

void PexaMask::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Alpha 0x66 is 102 of 255, or 40 percent black.
  painter.fillRect(rect(), QColor::fromRgba(0x66000000u));
}
