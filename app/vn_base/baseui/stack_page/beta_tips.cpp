/*
 * Paints a short fixed label on a filled box with uneven corners. Measuring and painting both take
 * their font from badgeFont, so the text fits the width that sizeHint asks for.
 */
#include "stack_page/beta_tips.h"

#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_corners.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// 4 left and right, 2 above and below.
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr double kBadgeSize = 10;
}  // namespace

// The fixed policy keeps a layout from stretching the badge beyond its hint.
BetaTips::BetaTips(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

BetaTips::~BetaTips() = default;

QString BetaTips::text() { return u"Beta"_s; }

QFont BetaTips::badgeFont() const { return vn::kit::font(this, kBadgeSize, QFont::Medium); }

// The width follows the measured text, while the height is 10 + 2 * 2 = 14 whatever the font.
QSize BetaTips::sizeHint() const {
  // Line height factor 1: the line is as high as the text size.
  return {vn::kit::textWidth(badgeFont(), text()) + 2 * kPadX, int(std::ceil(kBadgeSize)) + 2 * kPadY};
}

void BetaTips::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedCorners(painter, rect(), {.topLeft = 4, .topRight = 1, .bottomRight = 4, .bottomLeft = 1},
                              vn::kit::theme(this).danger);
  painter.setFont(badgeFont());
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, text());
}
