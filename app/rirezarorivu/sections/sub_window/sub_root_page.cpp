#include "sub_root_page.h"

#include <QtWidgets/QVBoxLayout>

#include "pexa_router_delegate.h"
#include "pexa_router_view.h"

SubRootPage::SubRootPage(PexaRouterDelegate* delegate, QWidget* parent) : QWidget(parent), _delegate(delegate) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (delegate != nullptr) {
    setObjectName(delegate->name());
    layout->addWidget(delegate->build(this));
  }
}

PexaRouterDelegate* SubRootPage::delegate() const { return qobject_cast<PexaRouterDelegate*>(_delegate.data()); }
