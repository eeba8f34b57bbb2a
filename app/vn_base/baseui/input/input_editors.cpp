/*
 * Two text editors, one for a single line and one for many, that draw a hint over their own
 * painting while they are empty. Both run Qt's paint first, then test showsHint() and draw the
 * elided hint where the text would begin. Visibility depends on the text, the hint and the
 * composing flag, and the setters for the last two ask for a repaint.
 */
#include "input_editors_p.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <limits>

namespace vn::kit {

namespace {

void paintInputHint(QPainter& painter, const QRectF& area, const InputHint& hint, Qt::Alignment alignment) {
  painter.setFont(hint.font);
  painter.setPen(hint.color);
  const QString shown = QFontMetricsF(hint.font).elidedText(hint.text, Qt::ElideRight, area.width());
  painter.drawText(area, int(alignment), shown);
}

}  // namespace

InputLineEdit::InputLineEdit(QWidget* parent) : QLineEdit(parent) {
  // Qt's editor keeps 32767 characters unless told otherwise; the field's own limit (when it has
  // one) counts characters, and a longer paste must reach the filters whole.
  setMaxLength(std::numeric_limits<int>::max());
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
}

InputLineEdit::~InputLineEdit() = default;

void InputLineEdit::setHint(InputHint hint) {
  _hint = std::move(hint);
  update();
}

void InputLineEdit::setComposing(bool composing) {
  if (_composing == composing) return;
  _composing = composing;
  update();
}

// Pre-edit text is not part of text(), so without the composing flag the hint would show through
// what is being typed.
bool InputLineEdit::showsHint() const { return !_hint.text.isEmpty() && text().isEmpty() && !_composing; }

void InputLineEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!showsHint()) return;
  // Where the caret of the empty text stands is where the text would start.
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QRect caret = cursorRect();
  QRectF area(contents);
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  // Only a left-aligned hint is tied to the caret; other alignments use the whole contents
  // rectangle.
  if (horizontal & Qt::AlignLeft) area.setLeft(caret.center().x());
  QPainter painter(this);
  paintInputHint(painter, area, _hint, horizontal | Qt::AlignVCenter);
}

InputTextEdit::InputTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  // No margin, so that the text starts at the viewport's corner, where the hint is drawn.
  document()->setDocumentMargin(0);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
}

InputTextEdit::~InputTextEdit() = default;

void InputTextEdit::setHint(InputHint hint) {
  _hint = std::move(hint);
  // Text and hint are painted on the viewport, so that is what needs the repaint.
  viewport()->update();
}

void InputTextEdit::setComposing(bool composing) {
  if (_composing == composing) return;
  _composing = composing;
  viewport()->update();
}

bool InputTextEdit::showsHint() const {
  return !_hint.text.isEmpty() && document()->isEmpty() && !_composing;
}

void InputTextEdit::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (!showsHint()) return;
  QPainter painter(viewport());
  const Qt::Alignment horizontal = document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
  // Without a horizontal flag in the document's alignment the hint goes to the left.
  paintInputHint(painter, QRectF(viewport()->rect()), _hint, (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop);
}

}  // namespace vn::kit
