/*
 * Builds the passive cells of the settings pages: an information row, a subtitle and a section
 * heading. Each constructor lays out its children once and takes colours from the theme, apart
 * from the description's fixed grey. Only the information row reacts to the pointer: enter and
 * leave events set a flag and request a repaint, and painting decides whether the flag has a
 * visible effect.
 */
#include "setup_info_cells.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

namespace {

// Takes the font by value, so the family and other traits of the label's font survive while size
// and weight are replaced.
QFont infoFont(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

void setInfoTextColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

// The heading row's divider along its bottom edge.
class DividedRow final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setPen(vn::kit::theme(this).border1);
    // Rows count from 0, so at a height of 48 the last visible one is 47; a line at `height()`
    // would fall outside the widget.
    painter.drawLine(0, height() - 1, width(), height() - 1);
  }
};

}  // namespace

// --- SetupInfoItemWidget

SetupInfoItemWidget::SetupInfoItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _hoverable(options.hoverable) {
  setMinimumHeight(32);
  auto* row = new QHBoxLayout(this);
  // An explicit padding of zero is respected, since only an absent value selects the default. With
  // the default, the 32 px minimum leaves 24 px for the content.
  row->setContentsMargins(options.padding.value_or(QMargins(8, 4, 8, 4)));
  row->setSpacing(0);
  // Either widget may be null and is then skipped. Stretch 1 against 0 gives the spare width to
  // `leading`.
  if (options.leading != nullptr) row->addWidget(options.leading, 1, options.alignment);
  if (options.trailing != nullptr) row->addWidget(options.trailing, 0, options.alignment);
}

void SetupInfoItemWidget::paintEvent(QPaintEvent* /*event*/) {
  // Hover is tracked for every row, so `isHovered` also works when `hoverable` is off; only the
  // fill is withheld.
  if (!_hoverable || !_hovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).fill2);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void SetupInfoItemWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
}

void SetupInfoItemWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
}

// --- SetupSubtilItemWidget

SetupSubtilItemWidget::SetupSubtilItemWidget(const QString& text, int lineHeight, int topSpacing, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, topSpacing, 0, 0);
  _label = new QLabel(text, this);
  _label->setFont(infoFont(_label->font(), 14));
  // A minimum and not a fixed height, because wrapped text may need further lines.
  _label->setMinimumHeight(lineHeight);
  _label->setWordWrap(true);
  setInfoTextColor(_label, vn::kit::theme(parent != nullptr ? parent : this).text1);
  column->addWidget(_label);
}

// --- SetupSectionTilWidget

SetupSectionTilWidget::SetupSectionTilWidget(int icon, const QString& title, const QString& description,
                                             QWidget* parent)
    : QWidget(parent) {
  const PexaThemeExtension& palette = vn::kit::theme(parent != nullptr ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _row = new DividedRow(this);
  // 24 px of content plus the 12 px margins above and below, 48 in total.
  _row->setMinimumHeight(24 + 2 * 12);
  auto* row = new QHBoxLayout(_row);
  row->setContentsMargins(0, 12, 0, 12);
  row->setSpacing(4);
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(icon);
  glyph.size = 16;
  glyph.color = palette.text1;
  row->addWidget(new GlyphIcon(std::move(glyph), _row));
  _title = new QLabel(title, _row);
  _title->setFont(infoFont(_title->font(), 16, QFont::Medium));
  setInfoTextColor(_title, palette.text1);
  // The title takes the remaining width, which keeps the glyph at the left edge.
  row->addWidget(_title, 1);
  column->addWidget(_row);
  // The column's spacing is zero, so this is the whole gap between the divider and the
  // description.
  column->addSpacing(12);
  _description = new QLabel(description, this);
  _description->setWordWrap(true);
  // `fromRgba` reads the alpha byte of the constant as well; here it is 0xFF, fully opaque.
  setInfoTextColor(_description, QColor::fromRgba(kDescriptionColor));
  column->addWidget(_description);
}
