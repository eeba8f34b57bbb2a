/*
 * Turns page lists into stacked route widgets. setPages hands a list to update, which compares it
 * with _entries, makes routes for new pages, keeps the entries that stay and retires the others. A
 * page entry leaves only through a new list, so pop passes it to the handler, while a pageless
 * entry is removed here directly. Retired entries wait in _leaving until their route reports that
 * its exit is over.
 */
#include "pexa_navigator.h"

#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>

#include "pexa_route.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::atomic<quint64> lastNavigatorKey{0};
}

// Members are destroyed last to first, so the route goes while `page` still holds the record that
// the route points to.
struct PexaNavigator::Entry {
  PexaPagePtr page;
  std::unique_ptr<PexaRoute> route;
  QPointer<QWidget> widget;
  bool pageless = false;
};

PexaNavigatorKey::PexaNavigatorKey() : _id(++lastNavigatorKey) {}

PexaNavigator::PexaNavigator(PexaNavigatorKeyPtr key, PopPageHandler onPopPage, QWidget* parent)
    : QWidget(parent), _key(std::move(key)), _onPopPage(std::move(onPopPage)) {
  if (_key) _key->_navigator = this;
}

PexaNavigator::~PexaNavigator() {
  // Routes go before the widgets they made (children, deleted by QWidget afterwards).
  _leaving.clear();
  _entries.clear();
}

QList<PexaPagePtr> PexaNavigator::pages() const {
  QList<PexaPagePtr> pages;
  for (const auto& entry : _entries) {
    if (!entry->pageless) pages << entry->page;
  }
  return pages;
}

int PexaNavigator::pagelessRouteCount() const {
  return int(std::count_if(_entries.begin(), _entries.end(), [](const auto& entry) { return entry->pageless; }));
}

// Attaches before createWidget so that the route can already reach its navigator and page. A page
// without a route still gets an entry, with no widget: pages() lists it, and place() and
// focusTop() pass over it.
std::unique_ptr<PexaNavigator::Entry> PexaNavigator::makeEntry(const PexaPagePtr& page, bool pageless) {
  auto entry = std::make_unique<Entry>();
  entry->page = page;
  entry->pageless = pageless;
  entry->route = page->createRoute();
  if (!entry->route) {
    VnLogger::error(u"[pexa_navigator] [makeEntry] page "_s + page->name() + u" made no route"_s);
    return entry;
  }
  entry->route->attach(this, page.get());
  entry->widget = entry->route->createWidget(this);
  if (entry->widget && entry->widget->parentWidget() != this) entry->widget->setParent(this);
  return entry;
}

void PexaNavigator::setPages(QList<PexaPagePtr> pages) {
  if (_updating) {
    _pending = std::move(pages);
    return;
  }
  _updating = true;
  _pending = std::move(pages);
  while (_pending) {
    const QList<PexaPagePtr> next = std::move(*_pending);
    // A moved-from optional still counts as filled, so without the reset the loop would not end. A
    // call made during update() fills it again and causes another round.
    _pending.reset();
    update(next);
  }
  _updating = false;
}

// Going from A, B, C to A, C, D keeps the entries of A and C, retires B (reported with A below it)
// and makes D (reported with C below it). Pageless entries are set aside and put back on top in
// their old order.
void PexaNavigator::update(const QList<PexaPagePtr>& pages) {
  std::vector<std::unique_ptr<Entry>> kept;
  std::vector<std::unique_ptr<Entry>> pageless;
  std::vector<std::pair<std::unique_ptr<Entry>, PexaPagePtr>> removed;  // with the page below it
  PexaPagePtr below;
  for (auto& entry : _entries) {
    if (entry->pageless) {
      pageless.push_back(std::move(entry));
      continue;
    }
    const PexaPagePtr page = entry->page;
    if (pages.contains(page)) {
      kept.push_back(std::move(entry));
    } else {
      removed.emplace_back(std::move(entry), below);
    }
    below = page;
  }
  _entries.clear();

  std::vector<std::pair<PexaBasePage*, PexaPagePtr>> added;  // with the page below it
  PexaPagePtr previous;
  for (const PexaPagePtr& page : pages) {
    if (!page) continue;
    // Entries already taken are null here, hence the check before reading the page.
    auto found = std::find_if(kept.begin(), kept.end(), [&page](const auto& entry) { return entry && entry->page == page; });
    if (found != kept.end()) {
      _entries.push_back(std::move(*found));
    } else {
      _entries.push_back(makeEntry(page, false));
      added.emplace_back(page.get(), previous);
    }
    previous = page;
  }
  for (auto& entry : pageless) _entries.push_back(std::move(entry));

  const bool topChanged = !added.empty() || !removed.empty();
  place();
  if (topChanged) focusTop();
  // The leaving routes are told first, then the arriving ones, as pops precede pushes.
  for (auto& [entry, under] : removed) {
    const PexaPagePtr page = entry->page;
    retire(std::move(entry));
    _observer.didPop(*page, under.get());
  }
  for (const auto& [page, under] : added) {
    for (const auto& entry : _entries) {
      if (entry->page.get() == page && entry->route) entry->route->didPush();
    }
    _observer.didPush(*page, under.get());
  }
}

void PexaNavigator::place() {
  const QRect area = rect();
  qsizetype firstShown = 0;
  // Looks for the topmost opaque route. With pages A and B under a dialog, the dialog is not
  // opaque, so firstShown becomes 1: A is hidden, B and the dialog show. With no opaque route it
  // stays 0 and everything shows.
  for (qsizetype i = qsizetype(_entries.size()) - 1; i >= 0; --i) {
    const Entry& entry = *_entries[size_t(i)];
    if (entry.route && entry.route->opaque()) {
      firstShown = i;
      break;
    }
  }
  for (qsizetype i = 0; i < qsizetype(_entries.size()); ++i) {
    QWidget* widget = _entries[size_t(i)]->widget;
    if (widget == nullptr) continue;
    widget->setGeometry(area);
    widget->raise();
    widget->setVisible(i >= firstShown);
  }
  // Raised last, so an exit transition plays above the widgets that remain.
  for (const auto& entry : _leaving) {
    if (entry->widget) {
      entry->widget->setGeometry(area);
      entry->widget->raise();
    }
  }
}

void PexaNavigator::focusTop() {
  Entry* top = topEntry();
  if (top == nullptr || !top->widget) return;
  QWidget* focused = QApplication::focusWidget();
  // Focus moves into the new top route unless it is inside it already.
  if (focused == nullptr || !top->widget->isAncestorOf(focused)) top->widget->setFocus(Qt::OtherFocusReason);
}

void PexaNavigator::retire(std::unique_ptr<Entry> entry) {
  if (!entry->route) return;
  Entry* leaving = entry.get();
  if (leaving->widget) leaving->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The entry must be in the list before didRemove, because a route may call `done` at once.
  // Moving the unique_ptr leaves the Entry at the same address, so `leaving` stays valid.
  _leaving.push_back(std::move(entry));
  QPointer<PexaNavigator> self(this);
  leaving->route->didRemove([self, leaving] {
    if (!self) return;
    if (leaving->widget) leaving->widget->hide();
    // Deleted from the event loop: the route may still be inside its own didRemove.
    QMetaObject::invokeMethod(self, [self, leaving] {
      auto found = std::find_if(self->_leaving.begin(), self->_leaving.end(),
                                [leaving](const auto& entry) { return entry.get() == leaving; });
      if (found == self->_leaving.end()) return;
      std::unique_ptr<Entry> gone = std::move(*found);
      self->_leaving.erase(found);
      // Read before the reset, which destroys the entry's pointer; the route then goes before its
      // widget, as in the destructor.
      QWidget* widget = gone->widget;
      gone.reset();
      delete widget;
    }, Qt::QueuedConnection);
  });
}

PexaNavigator::Entry* PexaNavigator::topEntry() const {
  return _entries.empty() ? nullptr : _entries.back().get();
}

bool PexaNavigator::maybePop(const QVariant& result) {
  Entry* top = topEntry();
  if (top == nullptr) return false;
  // The last page is never popped here, but a pageless route above it is: with one page and one
  // dialog, the first request closes the dialog and the second returns false.
  if (!top->pageless && pages().size() <= 1) return false;
  // A refusal also returns true: the request was dealt with here and must not travel on to an
  // outer router.
  if (top->route && !top->route->willPop()) return true;
  if (top->widget) {
    const QList<PexaPopScope*> scopes = top->widget->findChildren<PexaPopScope*>();
    for (PexaPopScope* scope : scopes) {
      if (!scope->willPop()) return true;
    }
  }
  pop(result);
  return true;
}

void PexaNavigator::pop(const QVariant& result) {
  Entry* top = topEntry();
  if (top == nullptr) return;
  if (top->pageless) {
    // Taken off the stack first, so that place() and focusTop() already work with the route below
    // while this one plays its exit.
    std::unique_ptr<Entry> entry = std::move(_entries.back());
    _entries.pop_back();
    entry->page->result().complete(result);
    place();
    focusTop();
    retire(std::move(entry));
    return;
  }
  if (_onPopPage) _onPopPage(top->page, result);
}

void PexaNavigator::pushPagelessRoute(PexaPagePtr record) {
  if (!record) return;
  _entries.push_back(makeEntry(record, true));
  place();
  focusTop();
  if (_entries.back()->route) _entries.back()->route->didPush();
}

QWidget* PexaNavigator::widgetFor(const PexaBasePage& page) const {
  for (const auto& entry : _entries) {
    if (entry->page.get() == &page) return entry->widget;
  }
  return nullptr;
}

PexaNavigator* PexaNavigator::of(const QWidget* context, bool outermost) {
  PexaNavigator* found = nullptr;
  for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* navigator = qobject_cast<PexaNavigator*>(const_cast<QWidget*>(widget))) {
      found = navigator;
      if (!outermost) break;
    }
  }
  return found;
}

void PexaNavigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}
