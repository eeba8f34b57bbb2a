/*
 * Keeps lists of pages, one per named stack, and has the view redraw from them, so a navigation is
 * an edit of the current list followed by a sync. A push appends a page and hands back the task of
 * that page's result; popping or removing the page completes the result, which resumes whoever
 * waits. _navigatorKey selects the stack the operations work on, and without a matching stack they
 * do nothing or give none. System back requests enter through popRoute, go to the navigator and
 * are settled in onPopPage. The open lock is shared by flagged operations and back requests.
 */
#include "pexa_router_delegate.h"

#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_page_config.h"
#include "pexa_material_page.h"
#include "pexa_router_view.h"
#include "time_source.h"
#include "vn_logger.h"
#include "vn_unknown_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One route table for all delegates, created on first use. Each delegate constructor inserts the
// configured routes again, which replaces entries of the same name rather than adding to them.
QHash<QString, PexaRouterDelegate::PageBuilder>& engineRoutes() {
  static QHash<QString, PexaRouterDelegate::PageBuilder> routes;
  return routes;
}

}  // namespace

// The delegate starts with a name table of its own; setChildDelegate later makes parent and child
// share one. Routes are filled in before the stacks, and no view exists yet, so the sync in
// addRoutes does nothing here.
PexaRouterDelegate::PexaRouterDelegate(QList<PexaPagePtr> pages, QString name, QObject* parent)
    : QObject(parent),
      _name(std::move(name)),
      _delegatesByName(std::make_shared<QHash<QString, QPointer<PexaRouterDelegate>>>()) {
  for (const AppPageConfig& config : PexaRoutersList::routers())
    engineRoutes().insert(config.name, config.builder);
  addRoutes(pages, true);
}

PexaRouterDelegate::~PexaRouterDelegate() = default;

// Null pages are skipped, and `first` only drops after a real page, so with isInit the first
// non-null page gives the current stack. For {null, a, b} two stacks are made and that of a is
// shown. Without isInit the current stack stays as it was.
void PexaRouterDelegate::addRoutes(const QList<PexaPagePtr>& pages, bool isInit) {
  bool first = true;
  for (const PexaPagePtr& page : pages) {
    if (!page) continue;
    auto key = std::make_shared<PexaNavigatorKey>();
    _stacks.push_back({key, {page}});
    auto named = std::find_if(_keysByName.begin(), _keysByName.end(),
                              [&page](const auto& entry) { return entry.first == page->name(); });
    if (named != _keysByName.end()) {
      // A repeated name keeps its place in the order but now leads to the new stack; the earlier
      // stack stays in _stacks under its own key.
      named->second = key;
    } else {
      _keysByName.emplace_back(page->name(), key);
    }
    if (isInit && first) _navigatorKey = key;
    first = false;
  }
  // Listeners are not told; the view still shows the new stacks at once.
  syncView();
}

// The result points into the _stacks vector, so it must not be kept across anything that may add
// stacks, such as a resumed caller. That is why the removal loops look the stack up again after
// each completion.
PexaRouterDelegate::Stack* PexaRouterDelegate::stackOf(const PexaNavigatorKeyPtr& key) {
  if (!key) return nullptr;
  auto found =
      std::find_if(_stacks.begin(), _stacks.end(), [&key](const Stack& stack) { return stack.key == key; });
  return found == _stacks.end() ? nullptr : &*found;
}

PexaRouterDelegate::Stack* PexaRouterDelegate::currentStack() { return stackOf(_navigatorKey); }

const PexaRouterDelegate::Stack* PexaRouterDelegate::currentStack() const {
  // The cast only avoids a second copy of the lookup; the non-const overload changes nothing.
  return const_cast<PexaRouterDelegate*>(this)->currentStack();
}

bool PexaRouterDelegate::lockRefuses(bool isOpenLock) { return isOpenLock && _openLock; }

void PexaRouterDelegate::setOpenLock() { _openLock = true; }

// Called at the end of an operation, so the 300 ms count from there. With a flagged push at 0 ms,
// another at 200 ms gets none at once, while one at 400 ms goes through.
void PexaRouterDelegate::scheduleUnlock() {
  _unlockTimer = vn::toolkit::singleShot(kOpenLockMs, [this] { _openLock = false; });
}

void PexaRouterDelegate::notify() {
  syncView();
  Q_EMIT changed();
}

void PexaRouterDelegate::syncView() {
  if (_view) _view->sync();
}

void PexaRouterDelegate::completeRemoved(const PexaPagePtr& page) {
  // A page that leaves its stack always resumes its caller, with none unless it was popped with a
  // value; a caller that waited for ever would keep everything it holds.
  page->result().complete();
}

// This is a plain function that returns a task, not a coroutine, so the page is on the stack when
// the call returns, whether or not the caller awaits.
QCoro::Task<QVariant> PexaRouterDelegate::push(PexaPagePtr page, bool isOpenLock) {
  if (!page) return PexaPageResult::none();
  if (lockRefuses(isOpenLock)) return PexaPageResult::none();
  Stack* stack = currentStack();
  if (stack == nullptr) {
    VnLogger::warning(u"[pexa_router_delegate] [push] "_s + _name + u" has no current stack for "_s +
                      page->name());
    page->result().complete();
    return page->result().future();
  }
  // Compares page objects, not names: two pages of one name may share a stack, but one object has
  // a single result and could not answer two pushes.
  if (stack->pages.contains(page)) {
    VnLogger::error(u"[pexa_router_delegate] [push] page "_s + page->name() + u" is already on the stack"_s);
    return PexaPageResult::none();
  }
  // Set before the view syncs, so a flagged operation started from a page callback during the sync
  // is already refused.
  if (isOpenLock) setOpenLock();
  stack->pages.append(page);
  notify();
  if (isOpenLock) scheduleUnlock();
  return page->result().future();
}

QCoro::Task<QVariant> PexaRouterDelegate::pushNamed(const QString& name, const QVariant& arguments,
                                                    bool isOpenLock) {
  if (lockRefuses(isOpenLock)) return PexaPageResult::none();
  const PexaRouteSettings settings{name, arguments};
  // The lock is taken before the builder runs, so a flagged push made inside a builder is refused.
  // From here on every way out has to schedule the unlock, or the lock would stay set.
  if (isOpenLock) setOpenLock();
  const PexaPagePtr page = buildNamedPage(settings);
  Stack* stack = currentStack();
  if (stack == nullptr) {
    VnLogger::warning(u"[pexa_router_delegate] [pushNamed] "_s + _name + u" has no current stack for "_s +
                      name);
    page->result().complete();
    if (isOpenLock) scheduleUnlock();
    return page->result().future();
  }
  stack->pages.append(page);
  notify();
  if (isOpenLock) scheduleUnlock();
  return page->result().future();
}

// Gives a page in every case, which is why pushNamed uses the result without a null check. An
// unregistered name, an empty builder and a builder that returns null all end in the unknown page,
// whose name is "/unknown" and not the one asked for.
PexaPagePtr PexaRouterDelegate::buildNamedPage(const PexaRouteSettings& settings) const {
  const auto found = engineRoutes().constFind(settings.name);
  if (found != engineRoutes().constEnd() && *found) {
    if (PexaPagePtr page = (*found)(settings)) return page;
    VnLogger::error(u"[pexa_router_delegate] [buildNamedPage] the builder of "_s + settings.name +
                    u" made no page"_s);
  }
  return std::make_shared<PexaMaterialPage>(
      [](QWidget* parent) -> QWidget* { return new VNUnknownPage(parent); }, u"/unknown"_s);
}

// With only the bottom page left this returns before the lock is taken, so a pop that does nothing
// does not block the next operation.
void PexaRouterDelegate::pop(const QVariant& result, bool isOpenLock) {
  if (lockRefuses(isOpenLock)) return;
  if (!canPop()) return;
  if (isOpenLock) setOpenLock();
  const PexaPagePtr page = currentStack()->pages.takeLast();
  // The page is off the list and the view synced before the result completes, so a caller that
  // resumes then finds the new top page. The local pointer keeps the page alive until that is
  // done.
  notify();
  page->result().complete(result);
  if (isOpenLock) scheduleUnlock();
}

bool PexaRouterDelegate::canPop() const {
  const Stack* stack = currentStack();
  return stack != nullptr && stack->pages.size() > 1;
}

// Reached from a navigator through the callback the view gives it. The page must be the top of the
// current stack, so a request from a hidden stack or for a covered page is refused with false. It
// takes the lock without being asked, unlike pop.
bool PexaRouterDelegate::onPopPage(const PexaPagePtr& page, const QVariant& result) {
  if (_openLock) return false;
  Stack* stack = currentStack();
  if (!canPop() || stack->pages.last() != page) return false;
  setOpenLock();
  const PexaPagePtr popped = stack->pages.takeLast();
  // The navigator follows; listeners are not told.
  syncView();
  popped->result().complete(result);
  scheduleUnlock();
  return true;
}

bool PexaRouterDelegate::popRoute() {
  Stack* stack = currentStack();
  if (stack == nullptr || !stack->key->navigator()) return false;
  return stack->key->navigator()->maybePop();
}

// The predicate is asked about the top page before each removal, and the bottom page is never
// asked. With [a, b, c, d] and a predicate true for b, d and c go and [a, b] remains. An empty
// predicate leaves just [a]. When the top page already matches, listeners are still notified
// although no page left.
void PexaRouterDelegate::popUtil(const PagePredicate& predicate) {
  Stack* stack = currentStack();
  if (stack == nullptr) return;
  while (stack->pages.size() > 1) {
    if (predicate && predicate(*stack->pages.last())) {
      notify();
      return;
    }
    const PexaPagePtr removed = stack->pages.takeLast();
    notify();
    completeRemoved(removed);
    stack = currentStack();
    if (stack == nullptr) return;
  }
}

// Has no minimum size, so even the only page of a stack can be replaced. The push is made without
// the flag and so ignores the open lock.
QCoro::Task<QVariant> PexaRouterDelegate::pushReplacement(PexaPagePtr page) {
  if (Stack* stack = currentStack(); stack != nullptr && !stack->pages.isEmpty()) {
    completeRemoved(stack->pages.takeLast());
  }
  return push(std::move(page));
}

QCoro::Task<QVariant> PexaRouterDelegate::pushAndRemoveUntil(PexaPagePtr page,
                                                             const PagePredicate& predicate) {
  Stack* stack = currentStack();
  if (!page) return PexaPageResult::none();
  if (stack == nullptr) {
    page->result().complete();
    return page->result().future();
  }
  // `former` counts the pages still below the new one, so former - 1 is the index of the next
  // candidate. With [a, b, c], new page x and a predicate true for a, c (index 2) and b (index 1)
  // are removed and [a, x] remains. Unlike popUtil the bottom page can go too: without a match
  // only x is left.
  qsizetype former = stack->pages.size();
  stack->pages.append(page);
  // On an empty stack the loop below never runs, so the view is synced here, without telling
  // listeners.
  if (former == 0) syncView();
  while (former > 0) {
    const PexaPagePtr below = stack->pages.at(former - 1);
    if (predicate && predicate(*below)) {
      notify();
      break;
    }
    stack->pages.removeAt(former - 1);
    --former;
    notify();
    completeRemoved(below);
    stack = currentStack();
    if (stack == nullptr) break;
  }
  return page->result().future();
}

void PexaRouterDelegate::removeWhereNamed(const QString& name) {
  Stack* stack = currentStack();
  if (stack == nullptr) return;
  QList<PexaPagePtr> removed;
  // Pages are gathered first and completed after the list is settled, so a resumed caller cannot
  // change the list while removeIf walks it. The bottom page is not spared.
  stack->pages.removeIf([&](const PexaPagePtr& page) {
    if (page->name() != name) return false;
    removed << page;
    return true;
  });
  notify();
  for (const PexaPagePtr& page : removed) completeRemoved(page);
}

bool PexaRouterDelegate::isCurrentPage(const QString& name) const {
  const Stack* stack = currentStack();
  return stack != nullptr && !stack->pages.isEmpty() && stack->pages.last()->name() == name;
}

bool PexaRouterDelegate::isFirst(const PexaBasePage& page) const {
  const Stack* stack = currentStack();
  // Compares addresses, so another page object with the same name is not the first page.
  return stack != nullptr && !stack->pages.isEmpty() && stack->pages.first().get() == &page;
}

bool PexaRouterDelegate::isContainsNamed(const QString& name) const {
  const Stack* stack = currentStack();
  return stack != nullptr && std::any_of(stack->pages.begin(), stack->pages.end(),
                                         [&name](const PexaPagePtr& page) { return page->name() == name; });
}

QStringList PexaRouterDelegate::stackNames() const {
  QStringList names;
  for (const auto& [name, key] : _keysByName) names << name;
  return names;
}

QList<PexaPagePtr> PexaRouterDelegate::getPages() const {
  const Stack* stack = currentStack();
  return stack == nullptr ? QList<PexaPagePtr>() : stack->pages;
}

QCoro::Task<QVariant> PexaRouterDelegate::showDialog(PexaDialogBuilder builder, QColor barrierColor,
                                                     bool barrierDismissible, qreal barrierTopInset,
                                                     QString name, bool lock) {
  auto page = std::make_shared<DialogPage>(std::move(builder), barrierDismissible, barrierColor,
                                           barrierTopInset, std::move(name));
  return push(std::move(page), lock);
}

QCoro::Task<QVariant> PexaRouterDelegate::showModalBottomSheet(std::optional<QColor> backgroundColor,
                                                               std::optional<QColor> barrierColor,
                                                               PexaDialogBuilder builder,
                                                               std::optional<PexaClip> clipBehavior,
                                                               std::optional<PexaBoxConstraints> constraints,
                                                               bool isDismissible, bool isScrollControlled) {
  auto page =
      std::make_shared<ModalBottomSheetPage>(std::move(builder), backgroundColor, clipBehavior, constraints,
                                             barrierColor, isScrollControlled, isDismissible);
  // A sheet always takes the open lock, whereas showDialog leaves that to its caller; a second
  // sheet within the lock time resumes with none.
  return push(std::move(page), true);
}

// _view is a QPointer, so once the widget tree has destroyed the view, the next call makes a new
// one from the stacks kept here. A null parent leaves an existing view where it is.
PexaRouterView* PexaRouterDelegate::build(QWidget* parent) {
  if (!_view) {
    _view = new PexaRouterView(this, parent);
  } else if (parent != nullptr && _view->parentWidget() != parent) {
    _view->setParent(parent);
  }
  return _view;
}

PexaRouterView* PexaRouterDelegate::view() const { return _view; }

QWidget* PexaRouterDelegate::context() const { return _navigatorKey ? _navigatorKey->navigator() : nullptr; }

// Starts at the context itself and walks up. A view whose delegate is gone is passed over, so the
// search goes on to the router around it.
PexaRouterDelegate* PexaRouterDelegate::findRouterDelegate(const QWidget* context) {
  for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
    if (const auto* view = qobject_cast<const PexaRouterView*>(widget)) {
      if (PexaRouterDelegate* delegate = view->delegate()) return delegate;
    }
  }
  return nullptr;
}

PexaRouterDelegate* PexaRouterDelegate::getChildRouterDelegate(const QWidget* context) {
  PexaRouterDelegate* nearest = findRouterDelegate(context);
  if (nearest != nullptr && nearest->childDelegate() != nullptr) return nearest->childDelegate();
  return nearest;
}
