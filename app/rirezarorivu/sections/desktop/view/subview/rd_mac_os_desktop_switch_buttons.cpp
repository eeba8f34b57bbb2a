#include "rd_mac_os_desktop_switch_buttons.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBorder = 2;
constexpr int kRadius = 6;

}  // namespace

// One button at an edge: rounded on the two corners facing the picture, square and without a
// border on the side that touches the window edge.
class MacOsDesktopSwitchButtons::EdgeButton final : public QWidget {
 public:
  EdgeButton(bool left, MacOsDesktopSwitchButtons* owner) : QWidget(owner), _left(left), _owner(owner) {
    setObjectName(left ? u"macDesktopSwitchLeft"_s : u"macDesktopSwitchRight"_s);
    // The border lies outside the 16 x 36 box, except on the edge side.
    setFixedSize(kButtonWidth + kBorder, kButtonHeight + 2 * kBorder);
    setCursor(Qt::PointingHandCursor);
  }

  // The 16 x 36 box inside this widget.
  QRect box() const { return QRect(_left ? 0 : kBorder, kBorder, kButtonWidth, kButtonHeight); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _owner->_options.onSwitch) {
      _owner->_options.onSwitch(_left);
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner(box());
    const QPainterPath outline = shape(inner.adjusted(_left ? 0 : -kBorder / 2.0, -kBorder / 2.0,
                                                      _left ? kBorder / 2.0 : 0, kBorder / 2.0));
    painter.setPen(QPen(QColor(255, 255, 255, 64), kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 242));
    painter.drawPath(shape(inner));
    // A 12-wide arrow pointing right; the left button's is turned by half a turn.
    painter.setPen(QPen(QColor::fromRgba(0xFFC9CDD4), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.translate(inner.center());
    if (_left) painter.rotate(180);
    QPainterPath arrow(QPointF(-2, -4));
    arrow.lineTo(2, 0);
    arrow.lineTo(-2, 4);
    painter.drawPath(arrow);
  }

 private:
  // Rounded on the side facing the picture only.
  QPainterPath shape(const QRectF& r) const {
    QPainterPath path;
    const double d = 2.0 * kRadius;
    if (_left) {
      path.moveTo(r.topLeft());
      path.lineTo(r.right() - kRadius, r.top());
      path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
      path.lineTo(r.right(), r.bottom() - kRadius);
      path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
      path.lineTo(r.bottomLeft());
    } else {
      path.moveTo(r.topRight());
      path.lineTo(r.left() + kRadius, r.top());
      path.arcTo(QRectF(r.left(), r.top(), d, d), 90, 90);
      path.lineTo(r.left(), r.bottom() - kRadius);
      path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 180, 90);
      path.lineTo(r.bottomRight());
    }
    path.closeSubpath();
    return path;
  }

  bool _left;
  MacOsDesktopSwitchButtons* _owner;
};

MacOsDesktopSwitchButtons::MacOsDesktopSwitchButtons(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"macOsDesktopSwitchButtons"_s);
  _left = new EdgeButton(true, this);
  _right = new EdgeButton(false, this);
  refresh();
}

MacOsDesktopSwitchButtons::~MacOsDesktopSwitchButtons() = default;

QWidget* MacOsDesktopSwitchButtons::leftButton() const { return _left; }

QWidget* MacOsDesktopSwitchButtons::rightButton() const { return _right; }

void MacOsDesktopSwitchButtons::refresh() {
  const bool mac = _options.isMacHost && _options.isMacHost();
  _left->setVisible(mac);
  _right->setVisible(mac);
  place();
}

void MacOsDesktopSwitchButtons::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void MacOsDesktopSwitchButtons::place() {
  const int top = (height() - _left->height()) / 2;
  _left->move(0, top);
  _right->move(width() - _right->width(), top);
  // Everywhere but on the buttons the pointer reaches the picture below.
  QRegion region;
  if (_left->isVisibleTo(this)) region = QRegion(_left->geometry()) + QRegion(_right->geometry());
  setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
  setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
}
