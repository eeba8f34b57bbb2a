/*
 * Paints a glyph button and turns a left click on it into a callback. Enter and leave events keep
 * _hovered, from which glyphColor() picks the colour at each paint.
 */
#include "operate_icon.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Integer division: (36 - 15) / 2 is 10, so the glyph covers 10 to 25 and leaves 11 on the right
// and bottom.
constexpr int kPadding = (OperateIcon::kBox - OperateIcon::kGlyphSize) / 2;
const QColor kHoverColor = QColor::fromRgba(0xFF3773F5);
}  // namespace

OperateIcon::OperateIcon(int glyph, QString tooltip, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
  setObjectName(u"OperateIcon"_s);
  setToolTip(tooltip);
  setFixedSize(kBox, kBox);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

OperateIcon::~OperateIcon() = default;

QColor OperateIcon::glyphColor() const { return _hovered ? kHoverColor : PexaThemeFunction::theme(this).text4; }

QSize OperateIcon::sizeHint() const { return {kBox, kBox}; }

void OperateIcon::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void OperateIcon::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

// Taken here so the tap does not also reach the cell behind, which would open the detail panel.
void OperateIcon::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OperateIcon::mouseReleaseEvent(QMouseEvent* event) {
  // Accepted for every button, so a right click on the icon does not reach the cell behind either.
  event->accept();
  // Qt sends the release to the widget that was pressed, even with the pointer elsewhere, so the
  // position check lets the user drag off to cancel. The callback comes last, with no member used
  // after it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void OperateIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PexaIconFonts::paint(painter, QRectF(kPadding, kPadding, kGlyphSize, kGlyphSize), PexaIconData(_glyph), glyphColor());
}
