/*
 * Puts one view, picked by the type given at construction, under an optional top bar made by a
 * builder that is shared by the whole process. Both are placed by hand in the resize handler: the
 * view fills the page and the bar covers its upper edge. The background colour is kept in the
 * palette and taken from the theme again on each palette change.
 */
#include "exception_widget.h"

#include <QtCore/QEvent>

#include "bad_certificate_widget.h"
#include "kit/kit_theme.h"
#include "network_connect_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Pages read the builder only in their constructor, so installing another one leaves existing
// pages as they are.
ExceptionWidget::TopBarBuilder& topBarBuilder() {
  static ExceptionWidget::TopBarBuilder builder;
  return builder;
}

}  // namespace

void ExceptionWidget::setTopBarBuilder(TopBarBuilder builder) { topBarBuilder() = std::move(builder); }

ExceptionWidget::ExceptionWidget(ExceptionEventType type, QWidget* parent) : QWidget(parent), _type(type) {
  setObjectName(u"exceptionWidget"_s);
  setAutoFillBackground(true);
  switch (type) {
    case ExceptionEventType::networkFailure: _view = new NetworkConnectWidget(this); break;
    case ExceptionEventType::badCertificate: _view = new BadCertificateWidget(this); break;
    case ExceptionEventType::none: break;
  }
  if (topBarBuilder()) _topBar = topBarBuilder()(this);
  repaintBackground();
}

void ExceptionWidget::resizeEvent(QResizeEvent* event) {
  if (_view) _view->setGeometry(rect());
  if (_topBar) {
    _topBar->setGeometry(0, 0, width(), _topBar->sizeHint().height());
    // The view fills the same area, so the bar has to lie above it to be seen and to get the
    // mouse.
    _topBar->raise();
  }
  QWidget::resizeEvent(event);
}

void ExceptionWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) repaintBackground();
  QWidget::changeEvent(event);
}

void ExceptionWidget::repaintBackground() {
  const QColor page = vn::kit::theme(this).bg2;
  // setPalette() sends another PaletteChange, which leads back here; stopping at an equal colour
  // ends that loop.
  if (palette().color(QPalette::Window) == page) return;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, page);
  setPalette(colours);
}
