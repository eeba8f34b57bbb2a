/*
 * Builds a fixed, centred column out of the caller's error text: a picture, two headline texts
 * and, if there is an error, a warning line. All the work happens in the constructor, which takes
 * texts and theme from the parent once and keeps just the error text for the accessor. The two
 * file-local helpers pick the theme and make a styled label.
 */
#include "extend_screen_app_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "dialog/alert_dialog_model.h"
#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "image/pexa_image.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Without a widget, or with no PexaTheme around it, the lookup by widget is skipped and the
// current theme serves, so the panel can also be built without a parent.
const PexaThemeExtension& unsupportedTheme(const QWidget* widget) {
  if (widget != nullptr && PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

QLabel* unsupportedLine(const QString& text, const QColor& color, int pixelSize, bool medium, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  if (medium) font.setWeight(QFont::Medium);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // HexArgb writes the alpha in front of the colour, so a translucent theme colour keeps its
  // transparency in the style sheet.
  label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(color.name(QColor::HexArgb)));
  return label;
}

}  // namespace

ExtendScreenAppWidget::ExtendScreenAppWidget(QString errorText, QWidget* parent)
    : QWidget(parent), _errorText(std::move(errorText)) {
  setObjectName(u"extendScreenAppWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  const PexaThemeExtension& theme = unsupportedTheme(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  column->addStretch(1);
  const QString picture = texts.extendScreenImage();
  PexaImage::preload(picture, this);
  PexaImage::Options image;
  image.url = picture;
  image.width = 360;
  image.height = 200;
  image.fit = vn::kit::BoxFit::contain;
  auto* shown = new PexaImage(std::move(image), this);
  shown->setObjectName(u"extendScreenAppPicture"_s);
  column->addWidget(shown, 0, Qt::AlignHCenter);
  column->addWidget(unsupportedLine(texts.extendedScreenAppText(), theme.text1, 18, true, this));
  column->addWidget(unsupportedLine(texts.extendedScreenAppTextEfficiency(), theme.text1, 18, true, this));
  // An empty error text leaves the row out altogether, so no lone icon or gap is left in the
  // column.
  if (!_errorText.isEmpty()) {
    auto* warning = new QWidget(this);
    warning->setObjectName(u"extendScreenAppWarning"_s);
    auto* row = new QHBoxLayout(warning);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    GlyphIcon::Options icon;
    icon.icon = IconStyle::warningStyle().icon;
    icon.color = IconStyle::warningStyle().color;
    icon.size = 14;
    row->addStretch(1);
    row->addWidget(new GlyphIcon(std::move(icon), warning));
    auto* text = new QLabel(warning);
    text->setObjectName(u"extendScreenAppWarningText"_s);
    QFont font = text->font();
    font.setPixelSize(12);
    text->setFont(font);
    // The cut is measured with the 12 pixel font set just above, so font and metrics must stay the
    // same. A text wider than 420 pixels ends in an ellipsis, and the tooltip keeps the whole of
    // it.
    text->setText(QFontMetrics(font).elidedText(_errorText, Qt::ElideRight, 420));
    text->setToolTip(_errorText);
    text->setStyleSheet(u"color: %1; background: transparent;"_s.arg(theme.warning.name(QColor::HexArgb)));
    row->addWidget(text);
    row->addStretch(1);
    column->addWidget(warning);
  }
  // With one part of stretch above and two below, the content sits above the middle: 300 spare
  // pixels become 100 on top and 200 beneath.
  column->addStretch(2);
}
