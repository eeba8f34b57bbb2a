/*
 * Supplies small building blocks for the host panels: a painted button, a theme lookup with a
 * fallback, a way to start a coroutine without awaiting it, and a text label. The button's
 * handlers store state and ask for a repaint, paintEvent() draws from that state and the current
 * theme, and a left release inside the button runs the callback.
 */
#include "host_widget_parts_p.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_logger.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace host_widget_parts {

GlyphButton::GlyphButton(int glyph, int size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
  setFixedSize(size, size);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

GlyphButton::~GlyphButton() = default;

void GlyphButton::setGlyph(int glyph) {
  if (glyph == _glyph) return;
  _glyph = glyph;
  update();
}

void GlyphButton::setColor(std::optional<QColor> color) {
  _color = std::move(color);
  update();
}

void GlyphButton::setFlipped(bool flipped) {
  if (flipped == _flipped) return;
  _flipped = flipped;
  update();
}

void GlyphButton::click() {
  if (_onTap) _onTap();
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = themeOf(this);
  if (_hovered && _hoverFill) {
    // A button with its own colour gets a translucent white fill under the pointer; the theme's
    // fill is used only with the theme's text colour.
    QColor fill = _color ? QColor(255, 255, 255, 40) : theme.fill2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  // The glyph takes 60 % of the width and is centred: a 28 pixel button draws it at 16.8 with a
  // margin of 5.6.
  const double glyphSize = width() * 0.6;
  const QRectF box((width() - glyphSize) / 2, (height() - glyphSize) / 2, glyphSize, glyphSize);
  if (_flipped) {
    // Turns the painter about the button's centre, after the hover fill, so only the glyph is
    // affected.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(180);
    painter.translate(-width() / 2.0, -height() / 2.0);
  }
  PexaIconFonts::paint(painter, box, PexaIconData(_glyph), _color.value_or(theme.text1));
}

// Accepting the press keeps it from passing on to the parent and brings the matching release to
// this button.
void GlyphButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void GlyphButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Releasing outside the button cancels the click. The callback runs last because it may close
  // the panel that owns the button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void GlyphButton::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void GlyphButton::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

const PexaThemeExtension& themeOf(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget);
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme();
  }
}

void runDetached(QCoro::Task<> task, QString where) {
  // The lambda captures nothing; task and text are parameters and so live in the coroutine frame
  // until the task ends.
  [](QCoro::Task<> running, QString at) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (const std::exception& error) {
      VnLogger::error(at + u" "_s + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(where));
}

QLabel* textLabel(const QString& name, const QString& text, int pixelSize, QWidget* parent, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Fixed to plain text so that names containing "<" are shown as written and not interpreted as
  // HTML.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace host_widget_parts
