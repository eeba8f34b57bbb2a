/*
 * Paints a centred icon and text on a rounded fill and turns a tap on it into the owner's
 * callback. The constructor hands tap handling to a KitInteraction, whose handler looks up
 * _options.onTap at the tap, so an empty callback is allowed. Size hint and painting use the same
 * constants and font.
 */
#include "app_login_button.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

AppLoginButton::AppLoginButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
}

AppLoginButton::~AppLoginButton() = default;

QRect AppLoginButton::boxRect() const { return rect().adjusted(kMargin, 0, -kMargin, 0); }

// Adds up to 60 plus the text width: 16 for the margins, 16 for the icon, 4 for the gap and 24
// spare.
QSize AppLoginButton::sizeHint() const {
  const int text = vn::kit::textWidth(vn::kit::font(this, 14), _options.text);
  return {2 * kMargin + kIconSize + kGap + text + 24, kHeight};
}

void AppLoginButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect box = boxRect();
  QPainterPath path;
  path.addRoundedRect(QRectF(box), kRadius, kRadius);
  painter.fillPath(path, vn::kit::theme(this).fill2);
  const QFont font = vn::kit::font(this, 14);
  const int textWidth = vn::kit::textWidth(font, _options.text);
  const int total = kIconSize + kGap + textWidth;
  // Icon, gap and text are centred as one block: with a 300 wide widget and an 80 wide text, box
  // is 284 wide, total is 100 and left is 8 + 92 = 100.
  const int left = box.left() + (box.width() - total) / 2;
  PexaIconFonts::paint(painter, QRectF(left, box.center().y() - kIconSize / 2.0 + 0.5, kIconSize, kIconSize),
                       _options.icon, _options.color);
  painter.setFont(font);
  painter.setPen(_options.color);
  painter.drawText(QRect(left + kIconSize + kGap, box.top(), textWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   _options.text);
}
