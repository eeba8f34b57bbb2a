#include "panel_link_label.h"

#include <QtGui/QMouseEvent>

PanelLinkLabel::PanelLinkLabel(const QString& text, QColor color, QColor hoverColor,
                               std::function<void()> onTap, QWidget* parent)
    : QLabel(text, parent), _color(color), _hoverColor(hoverColor), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  paintIn(_color);
}

PanelLinkLabel::~PanelLinkLabel() = default;

QColor PanelLinkLabel::currentColor() const { return palette().color(QPalette::WindowText); }

void PanelLinkLabel::paintIn(QColor color) {
  QPalette shade = palette();
  shade.setColor(QPalette::WindowText, color);
  setPalette(shade);
}

void PanelLinkLabel::enterEvent(QEnterEvent* event) {
  paintIn(_hoverColor);
  QLabel::enterEvent(event);
}

void PanelLinkLabel::leaveEvent(QEvent* event) {
  paintIn(_color);
  QLabel::leaveEvent(event);
}

void PanelLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    // The callback may rebuild the panel that holds this link.
    const auto tap = _onTap;
    tap();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}
