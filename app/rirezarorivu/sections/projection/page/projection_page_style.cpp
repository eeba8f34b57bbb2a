/*
 * Turns theme colours, pixel sizes and asset paths into ready widgets and pictures, with the
 * colours written into style sheets at creation, so a finished label or card keeps its old look
 * after a theme change.
 */
#include "projection_page_style.h"

#include <QtWidgets/QLabel>

#include "asset_paths.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace projection_style {

const PexaThemeExtension& theme(const QWidget* widget) {
  if (widget != nullptr && PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool medium) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  if (medium) font.setWeight(QFont::Medium);
  label->setFont(font);
  label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(color.name(QColor::HexArgb)));
  return label;
}

QWidget* card(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setAttribute(Qt::WA_StyledBackground);
  const PexaThemeExtension& theme = projection_style::theme(parent);
  // The style sheet also reaches the card's children, so the selector matches this property and
  // keeps the fill and border off labels inside. The property is set first, before the sheet is
  // evaluated.
  box->setProperty("projectionCard", true);
  box->setStyleSheet(u"*[projectionCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
      theme.bg4.name(QColor::HexArgb), theme.border1.name(QColor::HexArgb)));
  return box;
}

QPixmap asset(const QString& relative, int height) {
  const QPixmap picture(vn::platform::assetPath(u"assets/"_s + relative));
  // A picture that fails to load comes back null, unscaled; callers must check before drawing.
  if (picture.isNull()) return picture;
  return picture.scaledToHeight(height, Qt::SmoothTransformation);
}

}  // namespace projection_style
