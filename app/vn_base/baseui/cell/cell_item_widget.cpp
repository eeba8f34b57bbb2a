/*
 * Lays out one row: an icon, a title that takes the spare width, and an optional widget that the
 * layout makes a child of the row.
 */
#include "cell/cell_item_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "icon/glyph_icon.h"
#include "k_color.h"
#include "kit/kit_text.h"

CellItemWidget::CellItemWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setMinimumHeight(36);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(0);
  row->addWidget(new GlyphIcon({.icon = _options.icon, .size = 16, .color = QColor::fromRgba(KColor::kBlue)}, this), 0,
                 Qt::AlignVCenter);
  row->addSpacing(8);
  auto* title = new vn::kit::KitText({.text = _options.title, .style = {.size = 14}, .wrap = false}, this);
  // Ignored drops the title's own width from the layout's demands, so a long title gets less room
  // instead of pushing the suffix out.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title, 1, Qt::AlignVCenter);
  if (_options.suffix != nullptr) {
    row->addSpacing(4);
    row->addWidget(_options.suffix, 0, Qt::AlignVCenter);
  }
}

CellItemWidget::~CellItemWidget() = default;
