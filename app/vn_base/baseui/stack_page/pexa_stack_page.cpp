#include "stack_page/pexa_stack_page.h"

#include <QtWidgets/QVBoxLayout>

#include "stack_page/stack_frame_p.h"

PexaStackPage::PexaStackPage(Options options, QWidget* parent) : QWidget(parent), _options(options) {
  auto* layout = new QVBoxLayout(this);
  // Desktop windows have no system insets at the top, left or right to keep off.
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new vn::kit::StackFrame(_options.child, _options.controller, this);
  _frame->setStacked(_options.stackChild);
  layout->addWidget(_frame);
}

PexaStackPage::~PexaStackPage() = default;

QRect PexaStackPage::stackedGeometry() const {
  return _frame->stackBox()->geometry().translated(_frame->pos());
}
