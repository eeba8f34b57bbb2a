#include "top_bar_stand_in.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>

#include "window_management.h"
#include "windows_top_bar.h"

using vn::toolkit::WindowManagement;

TopBarStandIn::TopBarStandIn(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("topBarStandIn"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  _buttons = new WindowsTopBar({}, this);
  row->addWidget(_buttons, 0, Qt::AlignTop);
}

TopBarStandIn::~TopBarStandIn() = default;

QSize TopBarStandIn::sizeHint() const { return {400, kHeight}; }

void TopBarStandIn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) WindowManagement::instance().startDragging();
  event->accept();
}
