/*
 * Paints a rounded tip box and, inside it, either its own centred text or a child widget laid over
 * it. The child wins when both are given.
 */
#include "rd_keyboard_tip_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

namespace {

constexpr int kTipHeight = 38;
constexpr int kTextPadding = 12;
// Free space under the box of a text tip: such a tip is 46 high and one with a child 38.
constexpr int kTextMarginBelow = 8;
constexpr double kRadius = 12;

}  // namespace

RdKeyboardTipWidget::RdKeyboardTipWidget(std::optional<QString> text, QWidget* child, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _child(child) {
  // Reparenting hands the child over to this tip, which then deletes it.
  if (_child) _child->setParent(this);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

RdKeyboardTipWidget::~RdKeyboardTipWidget() = default;

// Shared by measuring and painting, so the width asked for fits the text drawn.
QFont RdKeyboardTipWidget::textFont() const {
  QFont font = this->font();
  font.setPixelSize(14);
  return font;
}

QSize RdKeyboardTipWidget::sizeHint() const {
  if (_child) return QSize(_child->sizeHint().width(), kTipHeight);
  const double width = QFontMetricsF(textFont()).horizontalAdvance(_text.value_or(QString()));
  // Rounded up so the text is not cut: a text 100.2 wide asks for 101 + 24 = 125.
  return QSize(int(std::ceil(width)) + 2 * kTextPadding, kTipHeight + kTextMarginBelow);
}

void RdKeyboardTipWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Measured from the top with a fixed height, so the margin below a text stays unpainted. The
  // half pixel keeps the border inside the widget.
  const QRectF box(0.5, 0.5, width() - 1.0, kTipHeight - 1.0);
  QPainterPath path;
  path.addRoundedRect(box, kRadius, kRadius);
  painter.fillPath(path, theme.bg5);
  painter.setPen(QPen(theme.border2, 1));
  painter.drawPath(path);
  if (_child) return;
  painter.setFont(textFont());
  painter.setPen(theme.text1);
  painter.drawText(QRectF(kTextPadding, 0, width() - 2 * kTextPadding, kTipHeight), Qt::AlignCenter,
                   _text.value_or(QString()));
}

void RdKeyboardTipWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_child) _child->setGeometry(0, 0, width(), kTipHeight);
}
