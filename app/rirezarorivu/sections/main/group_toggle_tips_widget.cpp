/*
 * Lays out a word-wrapped hint above a right-aligned confirm button and paints an information
 * glyph in the space the hint leaves free at its left. The constructor builds the children and
 * hands the confirm callback to the button. The glyph is not a child widget, so paintEvent repeats
 * the layout's margins to line it up with the text.
 */
#include "group_toggle_tips_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kInfoGlyph = 59146;
constexpr int kInfoSize = 18;
constexpr int kPadding = 16;
}  // namespace

GroupToggleTipsWidget::GroupToggleTipsWidget(std::function<void()> onConfirm, QWidget* parent) : QWidget(parent) {
  setObjectName(u"groupToggleTips"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, 12, kPadding, 12);
  column->setSpacing(8);
  auto* text = new QLabel(texts.groupToggleTips(), this);
  text->setObjectName(u"groupToggleTipsText"_s);
  text->setWordWrap(true);
  text->setFont(vn::kit::font(this, 14));
  // Keeps 18 + 8 = 26 px clear at the label's left, because the glyph is painted there on the
  // parent widget.
  text->setContentsMargins(kInfoSize + 8, 0, 0, 0);
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  text->setPalette(palette);
  column->addWidget(text);
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  _confirm = new PexaButton({.width = 64,
                             .height = 32,
                             .text = texts.allRight(),
                             .size = BtnSize::small,
                             .type = BtnType::primary,
                             .onTap = std::move(onConfirm)},
                            this);
  row->addWidget(_confirm);
  column->addLayout(row);
}

GroupToggleTipsWidget::~GroupToggleTipsWidget() = default;

// The glyph's top is 12 + (22 - 18) / 2 = 14, where 12 is the column's top margin. A change to
// that margin or to the hint's font needs a matching change here.
void GroupToggleTipsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Beside the first line of the hint (22 high).
  PexaIconFonts::paint(painter, QRectF(kPadding, 12 + (22 - kInfoSize) / 2.0, kInfoSize, kInfoSize),
                       PexaIconData(kInfoGlyph), vn::kit::theme(this).primary);
}
