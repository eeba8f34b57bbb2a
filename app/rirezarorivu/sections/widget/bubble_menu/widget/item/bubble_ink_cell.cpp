#include "bubble_ink_cell_p.h"

#include <QtCore/QEasingCurve>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

#include "kit/kit_animation.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"

using namespace Qt::Literals::StringLiterals;

BubbleInkCell::BubbleInkCell(QWidget* parent) : QWidget(parent), fill(Qt::transparent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::ArrowCursor);
}

BubbleInkCell::~BubbleInkCell() = default;

void BubbleInkCell::animateFill(const QColor& to, int durationMs) {
  if (durationMs <= 0) {
    _fillAnimation.reset();
    fill = to;
    update();
    return;
  }
  _fillFrom = fill;
  _fillTo = to;
  _fillAnimation = std::make_unique<vn::kit::KitAnimation>(durationMs, QEasingCurve(QEasingCurve::Linear), [this] {
    const double t = _fillAnimation->curved();
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    fill = QColor::fromRgbF(mix(_fillFrom.redF(), _fillTo.redF()), mix(_fillFrom.greenF(), _fillTo.greenF()),
                            mix(_fillFrom.blueF(), _fillTo.blueF()), mix(_fillFrom.alphaF(), _fillTo.alphaF()));
    if (t >= 1) fill = _fillTo;
    update();
  });
  _fillAnimation->forward();
}

void BubbleInkCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  p.setClipPath(path);
  if (paintFace) {
    paintFace(p, box);
  } else if (fill.alpha() > 0) {
    p.fillPath(path, fill);
  }
  if (_hovered && hoverFill.isValid() && hoverFill.alpha() > 0) p.fillPath(path, hoverFill);
}

void BubbleInkCell::mousePressEvent(QMouseEvent* event) {
  if (onTap) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void BubbleInkCell::mouseReleaseEvent(QMouseEvent* event) {
  if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    // The tap may rebuild the owner and with it this cell.
    const std::function<void()> tap = onTap;
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void BubbleInkCell::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
  if (onHover) {
    const std::function<void(bool)> hover = onHover;
    hover(true);
  }
}

void BubbleInkCell::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
  if (onHover) {
    const std::function<void(bool)> hover = onHover;
    hover(false);
  }
}

QLabel* bubbleKindText(const QString& text, int size, const QColor& color, QWidget* parent, bool bold) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(size);
  f.setBold(bold);
  label->setFont(f);
  label->setStyleSheet(u"color:%1;background:transparent;"_s.arg(color.name(QColor::HexArgb)));
  label->setMinimumHeight(int(size * 1.4));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QWidget* bubbleKindTooltip(const std::optional<QString>& text, QWidget* child, int waitMs, QWidget* parent) {
  if (!text || text->isEmpty()) return child;
  auto* tip = new PcMenuNormalTextTooltip(*text, child, waitMs, parent);
  if (vn::kit::KitHoverTooltip* t = tip->tooltip()) {
    vn::kit::KitHoverTooltip::Options o = t->options();
    o.margin = 16;
    t->setOptions(o);
  }
  return tip;
}
