/*
 * Supplies the row and the box that the popup menus are drawn with. In a row, KitInteraction
 * follows the pointer, calls tap() for a tap and signals changes that repaint the row, and
 * paintEvent() then asks it for the hover state.
 */
#include "menu_row_p.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

namespace {

constexpr int kRowPadding = 12;
constexpr double kRowRadius = 4;
constexpr double kBoxRadius = 6;

}  // namespace

HostMenuRow::HostMenuRow(const QString& title, int height, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _title(title), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(height);
  // The row's text is drawn, not a label's: its name says what it offers.
  setAccessibleName(title);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
  layout->addWidget(new vn::kit::KitText({.text = title, .style = {.size = 14}, .maxLines = 1, .wrap = false}, this), 1,
                    Qt::AlignVCenter);
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] { tap(); };
  // QWidget::update is overloaded, so qOverload<>() picks the version without arguments. Without
  // this connection the hover fill would not follow the pointer.
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
}

HostMenuRow::~HostMenuRow() = default;

void HostMenuRow::tap() {
  // Copied: the tap may close the menu and delete this row.
  const std::function<void()> onTap = _onTap;
  if (onTap) onTap();
}

void HostMenuRow::paintEvent(QPaintEvent*) {
  // A row that is not hovered paints no background, so the box behind shows through.
  if (!_interaction->hovered()) return;
  QPainter painter(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kRowRadius, vn::kit::theme(this).fill2);
}

void paintHostMenuBox(QWidget* box) {
  QPainter painter(box);
  const PexaThemeExtension& colors = vn::kit::theme(box);
  const QRectF area(box->rect());
  // The fill comes first, as it would otherwise cover the inner part of the border.
  vn::kit::fillRoundedRect(painter, area, kBoxRadius, colors.bg5);
  vn::kit::strokeRoundedRect(painter, area, kBoxRadius, colors.border1, 1);
}
