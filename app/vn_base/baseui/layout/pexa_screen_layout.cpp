/*
 * Wraps one page in a responsive builder whose callback returns the same pointer for each sizing,
 * so a resize only changes the page's geometry.
 */
#include "layout/pexa_screen_layout.h"

#include <QtWidgets/QVBoxLayout>

#include "layout/responsive_builder.h"

PexaScreenLayout::PexaScreenLayout(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _builder = new ResponsiveBuilder([this](QWidget*, const SizingInformation&) { return _child; }, this);
  if (_child != nullptr) _child->setParent(_builder);
  layout->addWidget(_builder);
}

PexaScreenLayout::~PexaScreenLayout() = default;
