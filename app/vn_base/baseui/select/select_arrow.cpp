#include "select_arrow_p.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_animation.h"
#include "kit/kit_interaction.h"

SelectArrow::SelectArrow(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
  PexaIconFonts::ensureLoaded();
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _turn = std::make_unique<vn::kit::KitAnimation>(300, QEasingCurve(QEasingCurve::Linear), [this] { update(); });
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = std::move(onTap);
}

SelectArrow::~SelectArrow() = default;

void SelectArrow::setOpen(bool open) { _turn->animateTo(open ? 1.0 : 0.0); }

double SelectArrow::turns() const { return _turn->curved() / 2; }

void SelectArrow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(width() / 2.0, height() / 2.0);
  // Counter-clockwise: a negative angle on the screen's y-down axes.
  painter.rotate(-360.0 * turns());
  constexpr double side = 10;
  PexaIconFonts::paint(painter, QRectF(-side / 2, -side / 2, side, side), PexaIconData(kGlyph), QColor::fromRgba(kColor));
}
