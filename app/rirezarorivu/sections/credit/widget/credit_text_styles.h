#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QString>

class QLabel;
class QWidget;

// The one text look of the first-authorisation dialog and its methods card: the theme's display
// family at a given size, inheriting nothing from the widgets around it.
struct CreditLabelStyle {
  QFont font;
  QColor color;
};

CreditLabelStyle centeredLabelTextStyle(const QWidget* context, const QColor& color, double size,
                                        QFont::Weight fontWeight = QFont::Normal);
// The width of `text` on one line at size 14 in that style, rounded up.
int measureCenteredLabelWidth(const QWidget* context, const QString& text, QFont::Weight fontWeight = QFont::Normal);
// Puts the style on a label (font and text colour).
void applyCreditLabelStyle(QLabel* label, const CreditLabelStyle& style);
