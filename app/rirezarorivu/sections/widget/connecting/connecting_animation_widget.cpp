/*
 * Paints a rotating picture and bobbing badges from a single clock value. LoopAnimation calls
 * update() while it runs, and paintEvent() reads the cycle point back through t(), so the widget
 * stores no frame state of its own. badges() holds the fixed layout, and badgeRect() turns one row
 * of it plus a cycle point into a circle. setOptions() touches the loop only when the animating
 * flag flips.
 */
#include "connecting/connecting_animation_widget.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

#include "asset_paths.h"
#include "connecting/loop_animation.h"
#include "image/tinted_svg.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kBob = 4;
constexpr QRgb kBadgeFill = 0x1C3773F5;
constexpr QRgb kTintDark = 0x66F7F8FA;
constexpr QRgb kTintLight = 0xF7F8FAFF;

}  // namespace

const std::array<ConnectingAnimationWidget::Badge, 5>& ConnectingAnimationWidget::badges() {
  using std::numbers::pi;
  // Each row must set left or right, and top or bottom: badgeRect() dereferences the opposite side
  // when one is empty.
  static const std::array<Badge, 5> table{{
      {"assets/images/ic_smart_device3.svg", 22.47, 5, 2, 84, std::nullopt, std::nullopt, 0},
      {"assets/images/ic_smart_device4.svg", 18.38, 3.68, 43, 42, std::nullopt, std::nullopt, pi / 2},
      {"assets/images/ic_smart_device2.svg", 22.47, 5.31, 49, std::nullopt, std::nullopt, 20, pi},
      {"assets/images/ic_smart_device0.svg", 19.56, 3.67, std::nullopt, 28, 27, std::nullopt, 3 * pi / 2},
      {"assets/images/ic_smart_device1.svg", 24.73, 5.71, std::nullopt, std::nullopt, 1, 38, pi / 4},
  }};
  return table;
}

ConnectingAnimationWidget::ConnectingAnimationWidget(Options options, QWidget* parent)
    : QWidget(parent),
      _options(options),
      _device(vn::platform::assetPath(u"assets/images/img_device_configuring.png"_s)),
      _controller(std::make_unique<vn::widget::LoopAnimation>(kPeriodMs, [this] { update(); })) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_options.animating) _controller->repeat();
}

// Defined here because the unique_ptr needs the complete LoopAnimation, which the header only
// forward-declares.
ConnectingAnimationWidget::~ConnectingAnimationWidget() = default;

void ConnectingAnimationWidget::setOptions(Options options) {
  const bool changed = options.animating != _options.animating;
  _options = options;
  if (!changed) return;
  if (_options.animating) {
    _controller->repeat();
  } else {
    // stop() also calls the tick callback, which repaints the widget at rest.
    _controller->stop();
  }
}

bool ConnectingAnimationWidget::isAnimating() const { return _controller->isRunning(); }

double ConnectingAnimationWidget::t() const { return _controller->value(); }

QSize ConnectingAnimationWidget::sizeHint() const {
  return _device.isNull() ? QSize(160, 160) : _device.deviceIndependentSize().toSize();
}

QRectF ConnectingAnimationWidget::badgeRect(int index, double t) const {
  const Badge& badge = badges().at(index);
  // Positions refer to the size hint, not the actual widget size, so a larger widget leaves the
  // layout at its top left.
  const QSizeF box = sizeHint();
  // A bottom-placed badge moves against the sign of the bob. In a 160 high box the third badge
  // (bottom 20, diameter 22.47, phase pi) rests at y 117.53; at t = 0.25 the bob is -4 and y
  // becomes 121.53.
  const double bob = kBob * std::sin(2 * std::numbers::pi * t + badge.phase);
  const double x = badge.left ? *badge.left : box.width() - *badge.right - badge.diameter;
  // The bob adds to whichever edge the badge is placed from.
  const double y = badge.top ? *badge.top + bob : box.height() - (*badge.bottom + bob) - badge.diameter;
  return QRectF(x, y, badge.diameter, badge.diameter);
}

void ConnectingAnimationWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Read once, so the picture and the badges show the same instant.
  const double t = this->t();
  const QSizeF box = sizeHint();
  if (!_device.isNull()) {
    painter.save();
    // Moves the origin to the centre, so the rotation turns the picture in place.
    painter.translate(box.width() / 2, box.height() / 2);
    painter.rotate(t * 360);
    painter.drawImage(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()), _device);
    painter.restore();
  }
  const QColor tint = QColor::fromRgba(ThemeUtils::isDarkMode(this) ? kTintDark : kTintLight);
  for (int index = 0; index < int(badges().size()); ++index) {
    const QRectF circle = badgeRect(index, t);
    painter.setPen(Qt::NoPen);
    // fromRgba() keeps the alpha byte, 0x1C here; QColor's QRgb constructor would drop it.
    painter.setBrush(QColor::fromRgba(kBadgeFill));
    painter.drawEllipse(circle);
    const double padding = badges()[index].padding;
    vn::widget::paintTintedSvg(painter, circle.adjusted(padding, padding, -padding, -padding),
                               vn::platform::assetPath(QString::fromLatin1(badges()[index].asset)), tint);
  }
}
