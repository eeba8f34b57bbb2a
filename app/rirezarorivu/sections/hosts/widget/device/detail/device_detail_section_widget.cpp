#include "device_detail_section_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

DeviceDetailSectionWidget::DeviceDetailSectionWidget(QWidget* child, QMargins padding, QWidget* parent)
    : QWidget(parent), _child(child) {
  setObjectName(u"DeviceDetailSectionWidget"_s);
  auto* layout = new QVBoxLayout(this);
  // The 8 below lies outside the painted card.
  layout->setContentsMargins(padding.left(), padding.top(), padding.right(), padding.bottom() + 8);
  if (_child) layout->addWidget(_child);
}

DeviceDetailSectionWidget::~DeviceDetailSectionWidget() = default;

QColor DeviceDetailSectionWidget::cardColor() const { return PexaThemeFunction::theme(this).fill1; }

void DeviceDetailSectionWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(cardColor());
  painter.drawRoundedRect(QRectF(0, 0, width(), height() - 8), 6, 6);
}
