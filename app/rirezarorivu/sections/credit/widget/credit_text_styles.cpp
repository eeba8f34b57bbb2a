/*
 * Makes one font and colour pair from a size, weight and colour, and both measures text with it
 * and puts it on labels, so a measured width fits a label styled at the same size and weight.
 */
#include "credit_text_styles.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>

CreditLabelStyle centeredLabelTextStyle(const QWidget* context, const QColor& color, double size,
                                        QFont::Weight fontWeight) {
  // The display family of the application font, with the same fallbacks.
  QFont font = context != nullptr ? QFont(QApplication::font().families()) : QApplication::font();
  // Pixel sizes are whole numbers, so 13.4 becomes 13 and 13.5 becomes 14.
  font.setPixelSize(static_cast<int>(std::lround(size)));
  font.setWeight(fontWeight);
  font.setItalic(false);
  return {font, color};
}

int measureCenteredLabelWidth(const QWidget* context, const QString& text, QFont::Weight fontWeight) {
  const CreditLabelStyle style = centeredLabelTextStyle(context, QColor(), 14, fontWeight);
  // Rounded up because a width cut from 61.2 to 61 could clip the last letter.
  return static_cast<int>(std::ceil(QFontMetricsF(style.font).horizontalAdvance(text)));
}

void applyCreditLabelStyle(QLabel* label, const CreditLabelStyle& style) {
  label->setFont(style.font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  palette.setColor(QPalette::Text, style.color);
  label->setPalette(palette);
}
