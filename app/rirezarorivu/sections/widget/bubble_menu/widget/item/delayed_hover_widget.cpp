#include "delayed_hover_widget.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "time_source.h"

DelayedHoverWidget::DelayedHoverWidget(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), _child(child), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (_child) layout->addWidget(_child);
  setAttribute(Qt::WA_Hover);
  setCursor(_options.disabled ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

DelayedHoverWidget::~DelayedHoverWidget() = default;

void DelayedHoverWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _handleHover(true);
}

void DelayedHoverWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _handleHover(false);
}

void DelayedHoverWidget::_handleHover(bool hovering) {
  if (_options.immediate) {
    _isHovering = hovering;
    if (_options.onHover) _options.onHover(hovering);
    return;
  }
  const int generation = ++_hoverGeneration;
  _isHovering = hovering;
  // Fired timers are kept until the next change: a stale one does nothing.
  std::erase_if(_timers, [](const std::unique_ptr<vn::toolkit::Timer>& t) { return !t->isActive(); });
  _timers.push_back(vn::toolkit::singleShot(hovering ? _options.enterDelayMs : _options.exitDelayMs,
                                            [this, generation, hovering] {
                                              if (_hoverGeneration != generation || _isHovering != hovering) return;
                                              if (_options.onHover) _options.onHover(hovering);
                                            }));
}

BubbleHoverText::BubbleHoverText(QString text, QColor color, QColor hoverColor, double fontSize, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _color(color), _hoverColor(hoverColor), _fontSize(fontSize) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  QFont f = font();
  f.setPixelSize(int(_fontSize));
  setFont(f);
  setFixedHeight(24);
}

QSize BubbleHoverText::sizeHint() const { return {QFontMetrics(font()).horizontalAdvance(_text), 24}; }

void BubbleHoverText::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _isHovering = true;
  update();
}

void BubbleHoverText::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _isHovering = false;
  update();
}

void BubbleHoverText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(currentColor());
  painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, _text);
}

void BubbleHoverText::mousePressEvent(QMouseEvent* event) { event->accept(); }

void BubbleHoverText::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
    const std::function<void()> tap = onTap;
    tap();
  }
}
