/*
 * Wraps a child in a layout without margins, so the child fills the wrapper; a null child leaves
 * the wrapper empty.
 */
#include "layout/keep_alive_wrapper.h"

#include <QtWidgets/QVBoxLayout>

KeepAliveWrapper::KeepAliveWrapper(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_child != nullptr) layout->addWidget(_child);
}

KeepAliveWrapper::~KeepAliveWrapper() = default;
