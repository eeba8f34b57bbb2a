/*
 * Shows a transfer state as a glyph that changes colour under the pointer. glyphFor() decides for
 * both sizeHint() and paintEvent(), so a state without a glyph takes no width and paints nothing.
 */
#include "icon_widget.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_theme.h"

namespace {

constexpr int kStateGlyph = 12;
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 10;

}  // namespace

IconWidget::IconWidget(FileTransferState state, QWidget* parent) : QWidget(parent), _state(state) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IconWidget::~IconWidget() = default;

std::optional<PexaIconData> IconWidget::glyphFor(FileTransferState state) {
  // Without a default label, compilers can warn when a new state is not handled here; such a state
  // would show no glyph.
  switch (state) {
    case FileTransferState::transferring:
    case FileTransferState::waiting:
      return PexaGlyphs::transferring();
    case FileTransferState::failed:
      return PexaGlyphs::failed();
    case FileTransferState::paused:
    case FileTransferState::canceled:
      return PexaGlyphs::paused();
    case FileTransferState::transferred:
      break;
  }
  return std::nullopt;
}

void IconWidget::setState(FileTransferState state) {
  _state = state;
  // The width depends on the state, so the layout must ask again: reaching transferred takes the
  // hint from 28 by 32 to 0 by 32.
  updateGeometry();
  update();
}

QColor IconWidget::glyphColor() const {
  // Looked up at each paint, so no colour is kept that could outlast a theme change.
  return _hovered ? QColor::fromRgba(KColor::kBlueHover) : vn::kit::theme(this).text3;
}

QSize IconWidget::sizeHint() const {
  // A finished transfer: an empty box as high as the glyph, with the same room above and below.
  const int width = glyphFor(_state) ? kStateGlyph + 2 * kPaddingX : 0;
  return {width, kStateGlyph + 2 * kPaddingY};
}

void IconWidget::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void IconWidget::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void IconWidget::paintEvent(QPaintEvent*) {
  const std::optional<PexaIconData> glyph = glyphFor(_state);
  if (!glyph) return;
  QPainter painter(this);
  PexaIconFonts::paint(painter, QRectF(kPaddingX, (height() - kStateGlyph) / 2.0, kStateGlyph, kStateGlyph), *glyph, glyphColor());
}
