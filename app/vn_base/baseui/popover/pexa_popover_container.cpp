#include "pexa_popover_container.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <cmath>

#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "overlay/overlay_entry.h"

namespace {

constexpr double kRadius = 8;
constexpr int kBorder = 1;

}  // namespace

PexaPopoverContainer::PexaPopoverContainer(double width, QWidget* child, QWidget* parent)
    : QWidget(parent), _child(child) {
  setFixedWidth(int(std::lround(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(this);
  // The border takes its pixel from the content, as a bordered box does.
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  layout->setSpacing(0);
  if (child != nullptr) layout->addWidget(child);
  declareShadows();
}

PexaPopoverContainer::~PexaPopoverContainer() = default;

void PexaPopoverContainer::declareShadows() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::OverlayEntry::declareShadows(
      this, {{colors.bg5, {0, 0}, 0, 0.5}, {QColor(0, 0, 0, 26), {0, 2}, 6, 0}}, kRadius);
}

void PexaPopoverContainer::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) declareShadows();
  QWidget::changeEvent(event);
}

void PexaPopoverContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QRectF box(rect());
  vn::kit::fillRoundedRect(painter, box, kRadius, colors.bg5);
  vn::kit::strokeRoundedRect(painter, box, kRadius, colors.border1, kBorder);
}
