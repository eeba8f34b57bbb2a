#pragma once

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtCore/QString>

class PexaThemeExtension;
class QLabel;
class QWidget;

// The casting page's small building blocks: labels in the page's sizes, the rounded cards and
// the pictures of the installation's assets.
namespace projection_style {

// The palette in effect above `widget`; the engine's while the widget is not yet under a theme.
const PexaThemeExtension& theme(const QWidget* widget);

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool medium = false);
// A rounded card in the theme's card colours.
QWidget* card(QWidget* parent);
// `relative` under the installation's "assets" folder, scaled to `height` pixels high.
QPixmap asset(const QString& relative, int height);

}  // namespace projection_style
