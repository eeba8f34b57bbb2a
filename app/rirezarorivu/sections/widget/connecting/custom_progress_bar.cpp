/*
 * Draws one picture turned by the current loop value. The loop starts in the constructor and
 * nothing here stops it; each tick requests a repaint, and paintEvent() takes the angle from
 * value().
 */
#include "connecting/custom_progress_bar.h"

#include <QtGui/QPainter>

#include <cmath>

#include "asset_paths.h"
#include "connecting/loop_animation.h"

using namespace Qt::Literals::StringLiterals;

CustomProgressBar::CustomProgressBar(Options options, QWidget* parent)
    : QWidget(parent),
      _options(options),
      _picture(vn::platform::assetPath(u"assets/images/plugin_connect_loading@3x.png"_s)),
      _animationController(std::make_unique<vn::widget::LoopAnimation>(kTurnMs, [this] { update(); })) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _animationController->repeat();
}

CustomProgressBar::~CustomProgressBar() = default;

double CustomProgressBar::value() const { return _animationController->value(); }

QSize CustomProgressBar::sizeHint() const {
  // Rounded up so a fractional size is not cut: 16.5 gives a 17 px edge.
  const int edge = int(std::ceil(_options.size));
  return {edge, edge};
}

void CustomProgressBar::paintEvent(QPaintEvent*) {
  if (_picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const double half = _options.size / 2;
  // With the origin at the centre of the square, a value of 0.25 turns the picture 90 degrees in
  // place.
  painter.translate(half, half);
  painter.rotate(value() * 360);
  painter.drawImage(QRectF(-half, -half, _options.size, _options.size), _picture);
}
