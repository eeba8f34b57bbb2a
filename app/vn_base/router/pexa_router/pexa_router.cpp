/*
 * Lets any widget reach the router around it: each call that takes a context finds a
 * PexaRouterDelegate from it and forwards the work. Operations that find no router log a warning
 * and do nothing more, except that pushes return a finished task with no value, so awaiting
 * callers go on. Queries answer false without logging.
 */
#include "pexa_router.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The result can be null even after the warning, so callers still have to check it. `operation`
// only names the caller in the log.
PexaRouterDelegate* nearest(const QWidget* context, const char* operation) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  if (delegate == nullptr) {
    VnLogger::warning(u"[pexa_router] ["_s + QString::fromLatin1(operation) + u"] no router above the caller"_s);
  }
  return delegate;
}

}  // namespace

// A delegate passed in wins over everything, even isFullScreen. Otherwise full screen means the
// first delegate of the chain, and the default is the one nearest to the context. In a tab's
// nested router, a full-screen push therefore goes to the outermost router and an ordinary one
// stays in the tab.
PexaRouterDelegate* PexaRouter::chooseDelegate(const QWidget* context, bool isFullScreen,
                                               PexaRouterDelegate* given) {
  if (given != nullptr) return given;
  if (isFullScreen) return getRootRouterDelegate(context);
  return PexaRouterDelegate::findRouterDelegate(context);
}

PexaRouterDelegate* PexaRouter::getRootRouterDelegate(const QWidget* context) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  if (delegate == nullptr) return nullptr;
  const QList<PexaRouterDelegate*> chain = delegate->delegateChain();
  // The chain starts with the outermost delegate; an empty chain makes the found delegate its own
  // root.
  return chain.isEmpty() ? delegate : chain.first();
}

QCoro::Task<QVariant> PexaRouter::push(const QWidget* context, PexaPagePtr page, bool isFullScreen) {
  PexaRouterDelegate* delegate = chooseDelegate(context, isFullScreen);
  if (delegate == nullptr) {
    // Called only for its warning: the same search has just failed, so its result is not needed.
    nearest(context, "push");
    // The page will never enter a stack that could complete it, so this releases tasks already
    // waiting on its result.
    if (page) page->result().complete();
    return PexaPageResult::none();
  }
  return delegate->push(std::move(page));
}

QCoro::Task<QVariant> PexaRouter::pushNamed(const QWidget* context, const QString& name, const QVariant& arguments,
                                            bool isFullScreen, bool isOpenLock, PexaRouterDelegate* routerDelegate) {
  PexaRouterDelegate* delegate = chooseDelegate(context, isFullScreen, routerDelegate);
  if (delegate == nullptr) {
    nearest(context, "pushNamed");
    // No page record exists yet at this point, so unlike push there is no result to complete.
    return PexaPageResult::none();
  }
  return delegate->pushNamed(name, arguments, isOpenLock);
}

void PexaRouter::pop(const QWidget* context, bool isFullScreen, const QVariant& result, bool useLock) {
  if (PexaRouterDelegate* delegate = chooseDelegate(context, isFullScreen)) {
    delegate->pop(result, useLock);
  } else {
    nearest(context, "pop");
  }
}

void PexaRouter::popUtil(const QWidget* context, const PexaRouterDelegate::PagePredicate& predicate) {
  // Works on the nearest router only; there is no full-screen choice here, nor in the replacing
  // and removing calls below.
  if (PexaRouterDelegate* delegate = nearest(context, "popUtil")) delegate->popUtil(predicate);
}

QCoro::Task<QVariant> PexaRouter::pushReplacement(const QWidget* context, PexaPagePtr page) {
  PexaRouterDelegate* delegate = nearest(context, "pushReplacement");
  if (delegate == nullptr) {
    // Same rule as in push: a record that is not shown still gets its result completed, with no
    // value.
    if (page) page->result().complete();
    return PexaPageResult::none();
  }
  return delegate->pushReplacement(std::move(page));
}

QCoro::Task<QVariant> PexaRouter::pushAndRemoveUntil(const QWidget* context,
                                                     const PexaRouterDelegate::PagePredicate& predicate,
                                                     PexaPagePtr page) {
  PexaRouterDelegate* delegate = nearest(context, "pushAndRemoveUntil");
  if (delegate == nullptr) {
    if (page) page->result().complete();
    return PexaPageResult::none();
  }
  return delegate->pushAndRemoveUntil(std::move(page), predicate);
}

void PexaRouter::removeWhereNamed(const QWidget* context, const QString& name) {
  if (PexaRouterDelegate* delegate = nearest(context, "removeWhereNamed")) delegate->removeWhereNamed(name);
}

bool PexaRouter::isCurrentPage(const QWidget* context, const QString& name) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  return delegate != nullptr && delegate->isCurrentPage(name);
}

bool PexaRouter::isContainsNamed(const QWidget* context, const QString& name) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  // Without a router the answer is false, so a caller cannot tell a missing router from a missing
  // page.
  return delegate != nullptr && delegate->isContainsNamed(name);
}

bool PexaRouter::isFirst(const QWidget* context, const PexaBasePage& page) {
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(context);
  return delegate != nullptr && delegate->isFirst(page);
}

void PexaRouter::hideDialog(const QWidget* context) {
  // Pops the nearest router with the default arguments of pop(). Nothing here checks that a dialog
  // is on top, so call it while one is showing.
  if (PexaRouterDelegate* delegate = nearest(context, "hideDialog")) delegate->pop();
}

void PexaRouter::changeIndexRouter(PexaRouterDelegate* delegate, const QString& name, const QVariant& arguments) {
  // A null delegate is ignored without a warning, unlike a context that has no router.
  if (delegate != nullptr) delegate->setNavigatorKey(name, arguments);
}

void PexaRouter::registerPageTypeCallback(PexaRouterDelegate::PageTypeCallback pushCallback, const QString& name,
                                          PexaRouterDelegate::PageTypeCallback popCallBack) {
  // Takes no context, because the callbacks are registered on the delegate class and not on one
  // router.
  PexaRouterDelegate::registerPageTypeCallback(std::move(pushCallback), name, std::move(popCallBack));
}
