/*
 * Stacks an optional page header over one content widget in a vertical layout without margins.
 * Construction and later title changes both end in buildHeader(), which drops the old header and
 * makes a new one whose back button leads to back().
 */
#include "pexa_web_page_container.h"

#include <QtWidgets/QVBoxLayout>

#include "pexa_router.h"
#include "stack_page/pexa_page_header.h"

PexaWebPageContainer::PexaWebPageContainer(bool isHandset, std::optional<QString> title, QWidget* child,
                                           std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), _isHandset(isHandset), _title(std::move(title)), _child(child), _onBack(std::move(onBack)) {
  setObjectName(QStringLiteral("pexaWebPageContainer"));
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  buildHeader();
  if (_child) {
    _child->setParent(this);
    _layout->addWidget(_child, 1);
  }
}

PexaWebPageContainer::~PexaWebPageContainer() = default;

void PexaWebPageContainer::setTitle(std::optional<QString> title) {
  // An equal title keeps the present header widget, so a pointer taken from header() stays valid;
  // a changed title deletes that widget.
  if (title == _title) return;
  _title = std::move(title);
  buildHeader();
}

void PexaWebPageContainer::back() {
  if (_onBack) {
    _onBack();
  } else {
    PexaRouter::pop(this);
  }
}

void PexaWebPageContainer::buildHeader() {
  if (_header != nullptr) {
    _layout->removeWidget(_header);
    delete _header;
    _header = nullptr;
  }
  if (!_title) return;
  PexaPageHeader::Options options;
  options.title = *_title;
  options.isHandset = _isHandset;
  options.showBack = true;
  options.onBack = [this] { back(); };
  _header = new PexaPageHeader(std::move(options), this);
  _header->setContentsMargins(0, 0, 16, 0);
  // Index 0 puts the header above the content, which the layout already holds when the title
  // changes later.
  _layout->insertWidget(0, _header);
}
