// The engine-wide callback tables of PexaRouterDelegate, the switch between its stacks and the
// delegate chain.

#include <QtCore/QHash>

#include <algorithm>
#include <vector>

#include "pexa_router_delegate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Callbacks by key in the order their keys were first registered; replacing a callback keeps
// its place.
class OrderedCallbacks final {
 public:
  // The key identifies the registration: a known key has its callback replaced in place, a new one
  // goes to the end, and callbacks run in that order.
  void put(const QString& key, PexaRouterDelegate::SectionCallback callback) {
    auto found = find(key);
    if (found != _entries.end()) {
      found->second = std::move(callback);
    } else {
      _entries.emplace_back(key, std::move(callback));
    }
  }
  // Removing a key that was never registered, or was already removed, does nothing.
  void remove(const QString& key) {
    auto found = find(key);
    if (found != _entries.end()) _entries.erase(found);
  }
  // Those whose key decodes to `pageName`, copied so that a callback may change the table.
  std::vector<PexaRouterDelegate::SectionCallback> matching(const QString& pageName) const {
    std::vector<PexaRouterDelegate::SectionCallback> found;
    for (const auto& [key, callback] : _entries) {
      // The page name is the text before the first underscore, so a name that holds one never
      // matches: the callbacks of "/my_page" decode to "/my".
      if (key.section(u'_', 0, 0) == pageName && callback) found.push_back(callback);
    }
    return found;
  }
  void clear() { _entries.clear(); }

 private:
  std::vector<std::pair<QString, PexaRouterDelegate::SectionCallback>>::iterator find(const QString& key) {
    return std::find_if(_entries.begin(), _entries.end(), [&key](const auto& entry) { return entry.first == key; });
  }
  std::vector<std::pair<QString, PexaRouterDelegate::SectionCallback>> _entries;
};

// One set of tables serves all delegates. The three section tables hold one callback per key,
// while pageTypes holds a growing list for each state and page name.
struct EngineCallbacks {
  OrderedCallbacks inRoute;
  OrderedCallbacks popRoute;
  OrderedCallbacks forceInRoute;
  QHash<QString, std::vector<PexaRouterDelegate::PageTypeCallback>> pageTypes;
};

// Created on first use, so screens may register before any delegate exists.
EngineCallbacks& engineCallbacks() {
  static EngineCallbacks tables;
  return tables;
}

// The address of `state` keeps two screens with the same page name apart and is never
// dereferenced, so a remove call must pass the same pair as the registration. Entries do not
// follow the life of `state`: they stay until removed or cleared. Registrations with a null state
// for one page share a key and replace each other.
QString callbackKey(const QString& pageName, const QObject* state) {
  return pageName + u'_' + QString::number(reinterpret_cast<quintptr>(state));
}

}  // namespace

// Gives an empty name when no registered name leads to the current key, as after a switch to an
// unknown name.
QString PexaRouterDelegate::currentStackName() const {
  QString name;
  for (const auto& [stackName, key] : _keysByName) {
    if (key == _navigatorKey) name = stackName;
  }
  return name;
}

// The order of the callbacks is the contract. Going from "/chat" to "/calendar", the leave
// callbacks of "/chat" run first and still get the old key, then the key changes and the view
// follows, and last the enter callbacks of "/calendar" get the new key. Asking for "/chat" while
// it is shown runs just its force-in callbacks, since the key does not change.
void PexaRouterDelegate::setNavigatorKey(const QString& name, const QVariant& arguments) {
  EngineCallbacks& tables = engineCallbacks();
  const QString current = currentStackName();
  if (current == name) {
    for (const SectionCallback& callback : tables.forceInRoute.matching(name)) callback(_navigatorKey, arguments);
  } else {
    for (const SectionCallback& callback : tables.popRoute.matching(current)) callback(_navigatorKey, arguments);
  }
  _previousNavigatorKey = _navigatorKey;
  auto found = std::find_if(_keysByName.begin(), _keysByName.end(), [&name](const auto& entry) { return entry.first == name; });
  // An unknown name leaves no current stack: until a known name is set, pushes give none and pops
  // do nothing. The view then falls back to showing its first stack.
  _navigatorKey = found == _keysByName.end() ? nullptr : found->second;
  notify();
  if (_previousNavigatorKey != _navigatorKey) {
    for (const SectionCallback& callback : tables.inRoute.matching(name)) callback(_navigatorKey, arguments);
  }
}

void PexaRouterDelegate::registerInRouteCallback(const QString& pageName, const QObject* state, SectionCallback callback) {
  engineCallbacks().inRoute.put(callbackKey(pageName, state), std::move(callback));
}

void PexaRouterDelegate::registerPopRouteCallback(const QString& pageName, const QObject* state, SectionCallback callback) {
  engineCallbacks().popRoute.put(callbackKey(pageName, state), std::move(callback));
}

void PexaRouterDelegate::registerForceInRouteCallback(const QString& pageName, const QObject* state,
                                                      SectionCallback callback) {
  engineCallbacks().forceInRoute.put(callbackKey(pageName, state), std::move(callback));
}

void PexaRouterDelegate::removeInRouteCallback(const QString& pageName, const QObject* state) {
  engineCallbacks().inRoute.remove(callbackKey(pageName, state));
}

void PexaRouterDelegate::removePopRouteCallback(const QString& pageName, const QObject* state) {
  engineCallbacks().popRoute.remove(callbackKey(pageName, state));
}

void PexaRouterDelegate::removeForceInRouteCallback(const QString& pageName, const QObject* state) {
  engineCallbacks().forceInRoute.remove(callbackKey(pageName, state));
}

// Registrations add up, so registering the same callback twice runs it twice. An empty pop
// callback is not stored, and an empty push callback is skipped when the list is run.
void PexaRouterDelegate::registerPageTypeCallback(PageTypeCallback pushCallback, const QString& name,
                                                  PageTypeCallback popCallback) {
  EngineCallbacks& tables = engineCallbacks();
  tables.pageTypes[RouterStates::pageTypeKey(RouterState::push, name)].push_back(std::move(pushCallback));
  if (popCallback) {
    tables.pageTypes[RouterStates::pageTypeKey(RouterState::pop, name)].push_back(std::move(popCallback));
  }
}

void PexaRouterDelegate::runPageTypeCallbacks(RouterState state, const PexaBasePage& route,
                                              const PexaBasePage* previous) {
  const auto found = engineCallbacks().pageTypes.constFind(RouterStates::pageTypeKey(state, route.name()));
  if (found == engineCallbacks().pageTypes.constEnd()) return;
  // A copy, because a callback may register another one, which could move the stored vector or the
  // hash entry during the loop. Callbacks added that way run from the next event on.
  const std::vector<PageTypeCallback> callbacks = *found;
  for (const PageTypeCallback& callback : callbacks) {
    if (callback) callback(route, previous);
  }
}

// Leaves the route builders alone; they live in a separate table.
void PexaRouterDelegate::clearEngineCallbacks() {
  EngineCallbacks& tables = engineCallbacks();
  tables.inRoute.clear();
  tables.popRoute.clear();
  tables.forceInRoute.clear();
  tables.pageTypes.clear();
}

// A null child is ignored, so this cannot detach one; a later child takes the place of the
// earlier. Both delegates then use the parent's name table, so delegateNamed finds either from
// both.
void PexaRouterDelegate::setChildDelegate(PexaRouterDelegate* child) {
  if (child == nullptr || child == this) return;
  _childDelegate = child;
  _delegatesByName->insert(_name, this);
  child->_delegatesByName = _delegatesByName;
  _delegatesByName->insert(child->_name, child);
  const auto named = [](const QString& name) {
    return [name](const QPointer<PexaRouterDelegate>& delegate) { return delegate && delegate->_name == name; };
  };
  // The parent enters its own chain once, ahead of its child, so the outermost delegate comes
  // first. If main takes A and A then takes B, A and B both hold [main, A, B].
  if (std::none_of(_delegateChain.begin(), _delegateChain.end(), named(_name))) _delegateChain.append(this);
  // Destroyed delegates do not count as a match, so a new delegate may reuse the name of one that
  // is gone.
  if (std::any_of(_delegateChain.begin(), _delegateChain.end(), named(child->_name))) return;
  QList<QPointer<PexaRouterDelegate>> chain = _delegateChain;
  chain.append(child);
  _delegateChain = chain;
  child->_delegateChain = chain;
}

QList<PexaRouterDelegate*> PexaRouterDelegate::delegateChain() const {
  QList<PexaRouterDelegate*> chain;
  for (const QPointer<PexaRouterDelegate>& delegate : _delegateChain) {
    // Destroyed delegates are left out. A delegate that was never linked to another has an empty
    // chain, so callers need a fallback.
    if (delegate) chain << delegate.data();
  }
  return chain;
}

PexaRouterDelegate* PexaRouterDelegate::delegateNamed(const QString& name) const {
  // Null for an unknown name and for a delegate that has since been destroyed.
  return _delegatesByName->value(name).data();
}
