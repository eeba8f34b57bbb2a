#include "pexa_router_view.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QStackedLayout>

#include <algorithm>

#include "pexa_navigator.h"
#include "pexa_router_delegate.h"

PexaRouterView::PexaRouterView(PexaRouterDelegate* delegate, QWidget* parent)
    : QWidget(parent), _delegate(delegate) {
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  sync();
}

PexaRouterView::~PexaRouterView() = default;

void PexaRouterView::sync() {
  if (!_delegate) return;
  PexaRouterDelegate* delegate = _delegate;
  for (size_t i = 0; i < delegate->_stacks.size(); ++i) {
    const PexaNavigatorKeyPtr& key = delegate->_stacks[i].key;
    if (i < _navigators.size() && _navigators[i] && _navigators[i]->key() == key) continue;
    QPointer<PexaRouterDelegate> owner(delegate);
    auto* navigator = new PexaNavigator(key, [owner](const PexaPagePtr& page, const QVariant& result) {
      return owner ? owner->onPopPage(page, result) : false;
    }, this);
    _stack->insertWidget(int(i), navigator);
    _navigators.insert(_navigators.begin() + qsizetype(i), navigator);
  }
  // Index by key: a page callback of one navigator may change the stacks meanwhile.
  for (size_t i = 0; i < delegate->_stacks.size() && i < _navigators.size(); ++i) {
    if (_navigators[i]) _navigators[i]->setPages(delegate->_stacks[i].pages);
    if (!_delegate) return;
  }
  const auto current = std::find_if(delegate->_stacks.begin(), delegate->_stacks.end(),
                                    [delegate](const auto& stack) { return stack.key == delegate->_navigatorKey; });
  const int index = current == delegate->_stacks.end() ? 0 : int(current - delegate->_stacks.begin());
  if (index < _stack->count()) _stack->setCurrentIndex(index);
}

PexaNavigator* PexaRouterView::currentNavigator() const {
  return _delegate && _delegate->navigatorKey() ? _delegate->navigatorKey()->navigator() : nullptr;
}

void PexaRouterView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Back && _delegate && _delegate->popRoute()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
