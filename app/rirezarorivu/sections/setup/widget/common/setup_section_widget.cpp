/*
 * Builds the section's column from top to bottom in the constructor, leaving out the parts whose
 * options are empty, and keeps the raw title, subtitle and description beside their labels. The
 * colours are written into the labels' rich text, so colourTexts runs once the labels exist and
 * again on a palette change. A link or trailing control that finds no place in the column is
 * deleted at once, since the section owns what it is given.
 */
#include "setup_section_widget.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

namespace {

constexpr int kSectionLineHeight = 22;

// The labels parse their text as HTML, so the caller's text is escaped to show characters such as
// & literally. The three values are filled in by one arg call: a "%1" inside the text stays as
// typed.
QString sectionSpan(const QString& text, const QColor& color, bool bold) {
  return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
      .arg(color.name(), bold ? QStringLiteral("font-weight:600;") : QString(), text.toHtmlEscaped());
}

QFont sectionFont(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

SetupSectionWidget::SetupSectionWidget(Options options, QWidget* parent) : QWidget(parent) {
  const PexaThemeExtension& palette = vn::kit::theme(parent != nullptr ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, options.topSpacing, 0, options.bottomSpacing);
  column->setSpacing(0);

  if (options.titleWidget != nullptr) {
    column->addWidget(options.titleWidget);
    delete options.link;
  } else {
    auto* row = new QWidget(this);
    row->setMinimumHeight(kSectionLineHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(options.padding);
    layout->setSpacing(5);
    _title = new QLabel(row);
    _title->setTextFormat(Qt::RichText);
    _title->setFont(sectionFont(_title->font(), 14));
    _titleText = options.title;
    if (options.titleWidth) _title->setFixedWidth(*options.titleWidth);
    layout->addWidget(_title);
    if (!options.subtitle.isEmpty()) {
      _subtitle = new QLabel(row);
      _subtitle->setTextFormat(Qt::RichText);
      _subtitle->setFont(sectionFont(_subtitle->font(), 14));
      _subtitleText = options.subtitle;
      layout->addWidget(_subtitle);
    }
    if (options.link != nullptr) layout->addWidget(options.link);
    layout->addStretch(1);
    column->addWidget(row);
  }
  // The gap also follows a titleWidget, and is there even when no description comes after it.
  if (options.titleBottomSpacing > 0) column->addSpacing(options.titleBottomSpacing);

  if (!options.description.isEmpty()) {
    auto* line = new QWidget(this);
    line->setMinimumHeight(kSectionLineHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(options.padding);
    _description = new QLabel(line);
    _description->setTextFormat(Qt::RichText);
    _description->setWordWrap(true);
    _description->setFont(sectionFont(_description->font(), 14));
    _descriptionText = options.description;
    // The stretch of 1 gives the text the spare width, which pushes the trailing control to the
    // end of the line.
    layout->addWidget(_description, 1);
    if (options.descriptionTrailing != nullptr) layout->addWidget(options.descriptionTrailing);
    column->addWidget(line);
  } else {
    delete options.descriptionTrailing;
  }

  if (options.child != nullptr) {
    _child = options.child;
    column->addWidget(_child);
  }
  colourTexts(palette);
}

// A label that was not built stays null and is skipped, so this works for any mix of options.
void SetupSectionWidget::colourTexts(const PexaThemeExtension& palette) {
  if (_title != nullptr) _title->setText(sectionSpan(_titleText, palette.text1, true));
  if (_subtitle != nullptr) _subtitle->setText(sectionSpan(_subtitleText, palette.text2, false));
  if (_description != nullptr) _description->setText(sectionSpan(_descriptionText, palette.text1, false));
}

void SetupSectionWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) colourTexts(vn::kit::theme(this));
}
