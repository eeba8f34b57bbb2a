#include "menu_item_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "pexa_theme_function.h"

namespace {

constexpr int kItemWidth = 114;
constexpr int kItemPadding = 6;
constexpr int kItemRadius = 4;

}  // namespace

MenuItemWidget::MenuItemWidget(QString text, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kItemPadding, kItemPadding, kItemPadding, kItemPadding);
  _label = new QLabel(std::move(text), this);
  QFont font = _label->font();
  font.setPixelSize(14);
  _label->setFont(font);
  _label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(_label);
  // Longer translations widen the entry rather than lose their end.
  _width = qMax(kItemWidth, _label->sizeHint().width() + 2 * kItemPadding);
  setFixedWidth(_width);
}

QString MenuItemWidget::text() const { return _label->text(); }

QSize MenuItemWidget::sizeHint() const { return {_width, QWidget::sizeHint().height()}; }

void MenuItemWidget::showEvent(QShowEvent* event) {
  // The look in effect when the menu opens.
  QPalette palette = _label->palette();
  palette.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text1);
  _label->setPalette(palette);
  QWidget::showEvent(event);
}

void MenuItemWidget::enterEvent(QEnterEvent* event) {
  _isHovered = true;
  update();
  QWidget::enterEvent(event);
}

void MenuItemWidget::leaveEvent(QEvent* event) {
  _isHovered = false;
  update();
  QWidget::leaveEvent(event);
}

void MenuItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void MenuItemWidget::paintEvent(QPaintEvent*) {
  if (!_isHovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::currentTheme().primaryLight);
  painter.drawRoundedRect(rect(), kItemRadius, kItemRadius);
}
