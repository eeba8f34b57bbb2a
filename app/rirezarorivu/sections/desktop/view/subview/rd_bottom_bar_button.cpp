/*
 * Draws a centred icon with a hover highlight and runs a callback when the left button is released
 * inside. Entering starts a delay timer that leads to showTooltip(); leaving or destroying the
 * button goes through hideTooltip(), which ends both the timer and the box. The tooltip is a child
 * of the window and not of the button, so its lifetime has to be managed here.
 */
#include "rd_bottom_bar_button.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

BottomBarButton::BottomBarButton(PexaIconData icon, QString tooltip, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _icon(std::move(icon)), _tooltip(std::move(tooltip)), _onTap(std::move(onTap)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

// Deleting the button would not remove the tooltip, which belongs to the window.
BottomBarButton::~BottomBarButton() { hideTooltip(); }

QWidget* BottomBarButton::tooltipWidget() const { return _tooltipBox; }

void BottomBarButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _isHovered = true;
  update();
  QPointer<BottomBarButton> self(this);
  _tooltipTimer = vn::toolkit::singleShot(kTooltipDelayMs, [self] {
    // Checked again when the timer fires, so no tooltip appears for a button that is gone or no
    // longer under the mouse.
    if (self && self->_isHovered) self->showTooltip();
  });
}

void BottomBarButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _isHovered = false;
  update();
  hideTooltip();
}

void BottomBarButton::mouseReleaseEvent(QMouseEvent* event) {
  // Dragging off the button before letting go cancels the click; an empty callback is allowed.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void BottomBarButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_isHovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 51));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  // The icon font's own painter: a bare font of that family would not be registered yet.
  constexpr double kIconSize = 12;
  // Centres the icon: in a button 60 wide and 40 high the square starts at (24, 14).
  const QRectF square(QPointF(width() / 2.0 - kIconSize / 2, height() / 2.0 - kIconSize / 2), QSizeF(kIconSize, kIconSize));
  PexaIconFonts::paint(painter, square, _icon, PexaThemeFunction::currentTheme().text1);
}

void BottomBarButton::showTooltip() {
  hideTooltip();
  QWidget* host = window();
  if (host == nullptr || _tooltip.isEmpty()) return;
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  // A child of the button would be clipped to its 40 pixels of height, and the tooltip lies below
  // that.
  auto* box = new QLabel(_tooltip, host);
  box->setObjectName(u"bottomBarTooltip"_s);
  // Keeps the box from taking the mouse away from whatever it covers.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setStyleSheet(u"#bottomBarTooltip { background: %1; border: 1px solid %2; border-radius: 4px; color: %3; "
                     u"font-size: 12px; padding: 4px 8px; }"_s
                         .arg(colors.bg2.name(), colors.border2.name(), colors.text1.name()));
  auto* shadow = new QGraphicsDropShadowEffect(box);
  shadow->setColor(QColor(0, 0, 0, 26));
  shadow->setOffset(0, 4);
  shadow->setBlurRadius(10);
  box->setGraphicsEffect(shadow);
  // The size must be settled before the move, which centres by the box's width: a button 60 wide
  // at x 100 has its middle at 130, so a box of 80 starts at 90.
  box->adjustSize();
  const QPoint below = mapTo(host, QPoint(width() / 2, height() + kTooltipGap));
  box->move(below.x() - box->width() / 2, below.y());
  box->show();
  box->raise();
  _tooltipBox = box;
}

// May be called in any state: a missing timer is skipped and deleting a null pointer does nothing.
void BottomBarButton::hideTooltip() {
  if (_tooltipTimer) _tooltipTimer->cancel();
  _tooltipTimer.reset();
  delete _tooltipBox;
  _tooltipBox = nullptr;
}
