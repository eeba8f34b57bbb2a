/*
 * Frames one widget with a rounded, bordered background of fixed width. The layout reserves the
 * border's pixel on each side, `paintEvent` fills and strokes the box, and the shadow is only
 * declared here for the overlay entry to draw.
 */
#include "pexa_popover_container.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <cmath>

#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "overlay/overlay_entry.h"

namespace {

constexpr double kContainerRadius = 8;
constexpr int kContainerBorder = 1;

}  // namespace

PexaPopoverContainer::PexaPopoverContainer(double width, QWidget* child, QWidget* parent)
    : QWidget(parent), _child(child) {
  // The border counts towards this width: 320 leaves 318 for the content.
  setFixedWidth(int(std::lround(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(this);
  // The border takes its pixel from the content, as a bordered box does.
  layout->setContentsMargins(kContainerBorder, kContainerBorder, kContainerBorder, kContainerBorder);
  layout->setSpacing(0);
  if (child != nullptr) layout->addWidget(child);
  declareShadows();
}

PexaPopoverContainer::~PexaPopoverContainer() = default;

void PexaPopoverContainer::declareShadows() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::OverlayEntry::declareShadows(
      this, {{colors.bg5, {0, 0}, 0, 0.5}, {QColor(0, 0, 0, 26), {0, 2}, 6, 0}}, kContainerRadius);
}

void PexaPopoverContainer::changeEvent(QEvent* event) {
  // Declared shadows keep the colours they were given, so they are declared again here, whereas
  // painting asks for the theme each time.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) declareShadows();
  QWidget::changeEvent(event);
}

void PexaPopoverContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QRectF box(rect());
  vn::kit::fillRoundedRect(painter, box, kContainerRadius, colors.bg5);
  // Stroked after the fill, which would otherwise cover the border.
  vn::kit::strokeRoundedRect(painter, box, kContainerRadius, colors.border1, kContainerBorder);
}
