/*
 * Keeps an outline around another widget by copying that widget's place, parent and visibility.
 * setShown() stores the wanted state, and the owner's move, show and similar events run follow(),
 * which combines that state with the owner's visibility. A ring asked for while the owner is
 * hidden therefore appears once the owner shows.
 */
#include "checkbox_focus_ring_p.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include "kit/kit_paint.h"

namespace vn::kit {

CheckboxFocusRing::CheckboxFocusRing(QWidget* owner, double radius)
    : QWidget(owner->parentWidget()), _owner(owner), _radius(radius) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  owner->installEventFilter(this);
  hide();
}

CheckboxFocusRing::~CheckboxFocusRing() {
  if (_owner) _owner->removeEventFilter(this);
}

void CheckboxFocusRing::setShown(bool shown, const QColor& color) {
  _shown = shown;
  _color = color;
  follow();
  update();
}

void CheckboxFocusRing::follow() {
  if (!_owner) return;
  if (parentWidget() != _owner->parentWidget()) setParent(_owner->parentWidget());
  // An owner at 10, 10 sized 100 by 20 gives a ring at 9, 9 sized 102 by 22.
  setGeometry(_owner->geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth));
  const bool visible = _shown && _owner->isVisible() && parentWidget() != nullptr;
  if (visible) {
    show();
    raise();
  } else {
    hide();
  }
}

bool CheckboxFocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _owner) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
      case QEvent::ZOrderChange:
        follow();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CheckboxFocusRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The corner radius grows by the ring's distance from the owner's edge, so both curves share a
  // centre.
  strokeRoundedRect(painter, rect(), _radius + kWidth, _color, kWidth);
}

}  // namespace vn::kit
