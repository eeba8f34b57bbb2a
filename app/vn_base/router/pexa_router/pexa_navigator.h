#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "pexa_base_page.h"
#include "root_navigator_observer.h"

class PexaNavigator;
class PexaRoute;

// The identity of one page stack of a router delegate, and the way to its navigator once built.
class PexaNavigatorKey final {
 public:
  PexaNavigatorKey();

  quint64 id() const { return _id; }
  // The navigator built for this key; none before the delegate's view exists.
  PexaNavigator* navigator() const { return _navigator; }

 private:
  friend class PexaNavigator;
  quint64 _id;
  QPointer<PexaNavigator> _navigator;

  Q_DISABLE_COPY_MOVE(PexaNavigatorKey)
};

using PexaNavigatorKeyPtr = std::shared_ptr<PexaNavigatorKey>;

// Shows one page stack: a route widget per page, bottom first, each at the navigator's full
// size (pexa_route.h says how a route takes part). The delegate hands it the stack after every
// change; the navigator works out which pages came and went, keeps the widgets of the pages that
// stayed, and tells its RootNavigatorObserver.
//
// Above the pages it can hold routes that belong to no page (dialogs shown in the toolkit's own
// mode); they close by pop() or a back request.
class PexaNavigator final : public QWidget {
  Q_OBJECT

 public:
  // The delegate's answer to a back request that reached the top page: true when it popped it.
  using PopPageHandler = std::function<bool(const PexaPagePtr& page, const QVariant& result)>;

  PexaNavigator(PexaNavigatorKeyPtr key, PopPageHandler onPopPage, QWidget* parent = nullptr);
  ~PexaNavigator() override;

  const PexaNavigatorKeyPtr& key() const { return _key; }

  // Makes the navigator show `pages`; safe to call from an observer callback (the newest list
  // wins once the running update is done).
  void setPages(QList<PexaPagePtr> pages);
  QList<PexaPagePtr> pages() const;

  // A back request: asks the top route (and the pop scopes inside it) and then pops it. False
  // when there is nothing to pop here, so that an outer router may take the request.
  bool maybePop(const QVariant& result = {});
  // Pops the top route without asking it: a route of no page leaves at once, a page goes through
  // the delegate.
  void pop(const QVariant& result = {});
  // Shows `record`'s route above the pages without making it part of the stack; its result
  // completes when it leaves.
  void pushPagelessRoute(PexaPagePtr record);

  // The route widget that shows `page` here; none when the page is not (or no longer) shown.
  QWidget* widgetFor(const PexaBasePage& page) const;
  int pagelessRouteCount() const;

  // The nearest navigator at or above `context`; with `outermost`, the last one on the way up.
  static PexaNavigator* of(const QWidget* context, bool outermost = false);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Entry;
  std::unique_ptr<Entry> makeEntry(const PexaPagePtr& page, bool pageless);
  void update(const QList<PexaPagePtr>& pages);
  void place();
  void focusTop();
  void retire(std::unique_ptr<Entry> entry);
  Entry* topEntry() const;

  PexaNavigatorKeyPtr _key;
  PopPageHandler _onPopPage;
  RootNavigatorObserver _observer;
  // Page routes bottom first, then the routes of no page.
  std::vector<std::unique_ptr<Entry>> _entries;
  std::vector<std::unique_ptr<Entry>> _leaving;
  bool _updating = false;
  std::optional<QList<PexaPagePtr>> _pending;

  Q_DISABLE_COPY_MOVE(PexaNavigator)
};
