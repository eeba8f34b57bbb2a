/*
 * Shows one page at a time in a frame that also holds a fixed child. Pages come either from ready
 * widgets, which are kept and reused, or from builders, whose page lasts only while its index is
 * current. Builders win when both lists are given.
 */
#include "stack_page/pexa_multi_stack_page.h"

#include <QtWidgets/QVBoxLayout>

#include "stack_page/stack_frame_p.h"

PexaMultiStackPage::PexaMultiStackPage(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new vn::kit::StackFrame(_options.child, _options.controller, this);
  for (QWidget* page : _options.stackWidgets) {
    // A null entry keeps its index and simply shows no page.
    if (page == nullptr) continue;
    page->setParent(_frame);
    page->hide();
  }
  layout->addWidget(_frame);
  setCurrentPageIndex(_options.currentPageIndex);
}

PexaMultiStackPage::~PexaMultiStackPage() = default;

int PexaMultiStackPage::pageCount() const {
  return int(_options.stackPageBuilders.isEmpty() ? _options.stackWidgets.size()
                                                  : _options.stackPageBuilders.size());
}

void PexaMultiStackPage::setCurrentPageIndex(int index) {
  _options.currentPageIndex = index;
  const bool inList = index >= 0 && index < pageCount();
  if (_options.stackPageBuilders.isEmpty()) {
    // An index outside the list, such as -1, takes the stacked page away.
    _frame->setStacked(inList ? _options.stackWidgets.at(index) : nullptr);
    update();
    return;
  }
  // Keeps a built page and its state when its index is set again; if the builder gave nothing, it
  // is asked again.
  if (_built && _builtIndex == index) return;
  QWidget* old = _built;
  _built = nullptr;
  _builtIndex = -1;
  if (inList && _options.stackPageBuilders.at(index)) {
    _built = _options.stackPageBuilders.at(index)();
    if (_built) _builtIndex = index;
  }
  _frame->setStacked(_built);
  // Later: the old page may be the one whose back action got us here.
  if (old) old->deleteLater();
  update();
}

QWidget* PexaMultiStackPage::currentStacked() const { return _frame->stacked(); }

QRect PexaMultiStackPage::stackedGeometry() const {
  // The box is placed relative to the frame, so the frame's own position is added to get
  // coordinates in this widget.
  return _frame->stackBox()->geometry().translated(_frame->pos());
}
