#include "stack_page/pexa_multi_stack_page.h"

#include <QtWidgets/QVBoxLayout>

#include "stack_page/stack_frame_p.h"

PexaMultiStackPage::PexaMultiStackPage(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new vn::kit::StackFrame(_options.child, _options.controller, this);
  for (QWidget* page : _options.stackWidgets) {
    if (page == nullptr) continue;
    page->setParent(_frame);
    page->hide();
  }
  layout->addWidget(_frame);
  setCurrentPageIndex(_options.currentPageIndex);
}

PexaMultiStackPage::~PexaMultiStackPage() = default;

void PexaMultiStackPage::setCurrentPageIndex(int index) {
  _options.currentPageIndex = index;
  const bool inList = index >= 0 && index < _options.stackWidgets.size();
  _frame->setStacked(inList ? _options.stackWidgets.at(index) : nullptr);
  update();
}

QWidget* PexaMultiStackPage::currentStacked() const { return _frame->stacked(); }

QRect PexaMultiStackPage::stackedGeometry() const {
  return _frame->stackBox()->geometry().translated(_frame->pos());
}
