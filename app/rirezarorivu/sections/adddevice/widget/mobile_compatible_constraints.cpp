/*
 * Centres its one child horizontally and gives it the full height, working the geometry out again
 * on each resize and passing the child's size hints through.
 */
#include "mobile_compatible_constraints.h"

#include <QtGui/QResizeEvent>

MobileCompatibleConstraints::MobileCompatibleConstraints(QWidget* child, QWidget* parent)
    : QWidget(parent), _child(child) {
  if (_child != nullptr) _child->setParent(this);
}

MobileCompatibleConstraints::~MobileCompatibleConstraints() = default;

int MobileCompatibleConstraints::margin(int width) {
  // Integer halving: 899 gives 149 and so 0, 900 gives 150, and 901 also gives 150, which leaves
  // the child 601.
  const int margin = (width - 600) / 2;
  return margin < 150 ? 0 : margin;
}

QSize MobileCompatibleConstraints::sizeHint() const { return _child != nullptr ? _child->sizeHint() : QSize(); }

QSize MobileCompatibleConstraints::minimumSizeHint() const {
  return _child != nullptr ? _child->minimumSizeHint() : QSize();
}

void MobileCompatibleConstraints::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_child == nullptr) return;
  const int side = margin(width());
  _child->setGeometry(side, 0, width() - 2 * side, height());
}
