/*
 * Mirrors the delegate's stacks as one navigator widget each and shows the navigator of the
 * current key. sync does all of this and may be called at any time: it adds missing navigators,
 * hands over the page lists and selects the index. Filling the hidden stacks can be put off
 * through a process-wide hook. Back keys go the other way, from the widget to the delegate.
 */
#include "pexa_router_view.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QStackedLayout>

#include <algorithm>

#include "pexa_navigator.h"
#include "pexa_router_delegate.h"

namespace {

PexaRouterView::HiddenStacksDefer& hiddenStacksDefer() {
  static PexaRouterView::HiddenStacksDefer defer;
  return defer;
}

}  // namespace

void PexaRouterView::setHiddenStacksDefer(HiddenStacksDefer defer) { hiddenStacksDefer() = std::move(defer); }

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
  // Worked out afresh at each use because page callbacks may switch stacks during the sync.
  // Without a current stack it gives 0, the first one.
  const auto currentIndex = [delegate] {
    const auto current =
        std::find_if(delegate->_stacks.begin(), delegate->_stacks.end(),
                     [delegate](const auto& stack) { return stack.key == delegate->_navigatorKey; });
    return current == delegate->_stacks.end() ? size_t(0) : size_t(current - delegate->_stacks.begin());
  };
  const bool deferring = !_deferDone && hiddenStacksDefer();
  for (size_t i = 0; i < delegate->_stacks.size(); ++i) {
    const PexaNavigatorKeyPtr& key = delegate->_stacks[i].key;
    if (i < _navigators.size() && _navigators[i] && _navigators[i]->key() == key) continue;
    // The navigator's callback holds a guarded pointer, so once the delegate is gone a pop request
    // is answered with false.
    QPointer<PexaRouterDelegate> owner(delegate);
    auto* navigator = new PexaNavigator(
        key,
        [owner](const PexaPagePtr& page, const QVariant& result) {
          return owner ? owner->onPopPage(page, result) : false;
        },
        this);
    // Layout, _navigators and _stacks share one index, which setCurrentIndex below relies on.
    _stack->insertWidget(int(i), navigator);
    _navigators.insert(_navigators.begin() + qsizetype(i), navigator);
    if (deferring) _waiting.insert(navigator);
  }
  // Index by key: a page callback of one navigator may change the stacks meanwhile.
  bool waiting = false;
  for (size_t i = 0; i < delegate->_stacks.size() && i < _navigators.size(); ++i) {
    PexaNavigator* navigator = _navigators[i];
    if (navigator == nullptr) continue;
    if (_waiting.contains(navigator)) {
      // With three stacks and the first current, navigators 1 and 2 stay without pages here.
      // Switching to 1 before the deferred call fills it at once; the deferred call then fills 2.
      if (i != currentIndex()) {
        waiting = true;
        continue;
      }
      _waiting.remove(navigator);
    }
    navigator->setPages(delegate->_stacks[i].pages);
    // Setting pages can run code that destroys the delegate, after which the local pointer must
    // not be used.
    if (!_delegate) return;
  }
  const int index = int(currentIndex());
  if (index < _stack->count()) _stack->setCurrentIndex(index);
  if (waiting && !_deferHanded) {
    // Handed once: the deferred build serves every stack waiting by then and any added later.
    _deferHanded = true;
    const QPointer<PexaRouterView> self(this);
    hiddenStacksDefer()([self] {
      if (!self) return;
      self->_deferDone = true;
      self->_waiting.clear();
      self->sync();
    });
  }
}

PexaNavigator* PexaRouterView::currentNavigator() const {
  return _delegate && _delegate->navigatorKey() ? _delegate->navigatorKey()->navigator() : nullptr;
}

void PexaRouterView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Back && _delegate && _delegate->popRoute()) {
    event->accept();
    return;
  }
  // An unhandled back key goes on to the parent widgets, so the view of an outer router can take
  // it.
  QWidget::keyPressEvent(event);
}
