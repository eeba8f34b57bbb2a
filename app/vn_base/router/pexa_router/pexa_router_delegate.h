#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dialog_page.h"
#include "pexa_base_page.h"
#include "pexa_navigator.h"
#include "pexa_route_settings.h"
#include "router_enums.h"

class PexaRouterView;
class QWidget;

namespace vn::toolkit {
class Timer;
}

// The router of one window engine, or of an inner router inside a page.
//
// A delegate holds named page stacks, one navigator each, of which exactly one is shown: the main
// window's rail sections keep their own stacks while another section is shown. Delegates chain
// parent to child (setChildDelegate), so that an operation asked for "full screen" goes to the
// outermost delegate while ordinary ones go to the nearest. A "context" is a widget: the nearest
// delegate of a context is the one whose view (build) lies above it.
//
// Pushing a page gives a task that resumes with the value the page is popped with, or with none
// when it leaves otherwise (replaced, removed, or refused by the open lock).
//
// Open lock: push, pushNamed and pop with isOpenLock, and every back request that pops, set a
// lock that the time seam clears 300 ms later; while it is set such operations are ignored (a
// push then resumes with none at once) and back requests are refused. Operations without the
// flag ignore the lock and leave it alone.
//
// Section callbacks (entering a stack, leaving it, asking again for the shown one) and the
// page-type callbacks (a named page pushed or popped) are engine-wide: whatever delegate switches,
// every screen registered under the name is told. Everything runs on the UI thread.
class PexaRouterDelegate final : public QObject {
  Q_OBJECT

 public:
  using SectionCallback = std::function<void(const PexaNavigatorKeyPtr& key, const QVariant& arguments)>;
  using PageTypeCallback = std::function<void(const PexaBasePage& route, const PexaBasePage* previous)>;
  using PagePredicate = std::function<bool(const PexaBasePage& page)>;
  using PageBuilder = std::function<PexaPagePtr(const PexaRouteSettings& settings)>;

  static constexpr qint64 kOpenLockMs = 300;

  // One stack per page, the first one current.
  PexaRouterDelegate(QList<PexaPagePtr> pages, QString name, QObject* parent = nullptr);
  ~PexaRouterDelegate() override;

  const QString& name() const { return _name; }

  void addRoutes(const QList<PexaPagePtr>& pages, bool isInit = false);
  QCoro::Task<QVariant> push(PexaPagePtr page, bool isOpenLock = false);
  QCoro::Task<QVariant> pushNamed(const QString& name, const QVariant& arguments = {},
                                  bool isOpenLock = false);
  void pop(const QVariant& result = {}, bool isOpenLock = false);
  bool canPop() const;
  // Removes pages from the top until `predicate` holds; the bottom page always stays.
  void popUtil(const PagePredicate& predicate);
  QCoro::Task<QVariant> pushReplacement(PexaPagePtr page);
  // Pushes, then removes the pages below it from the top down until `predicate` holds.
  QCoro::Task<QVariant> pushAndRemoveUntil(PexaPagePtr page, const PagePredicate& predicate);
  void removeWhereNamed(const QString& name);
  bool isCurrentPage(const QString& name) const;
  bool isFirst(const PexaBasePage& page) const;
  bool isContainsNamed(const QString& name) const;
  QList<PexaPagePtr> getPages() const;
  // The names the stacks were registered under, in registration order (one per name).
  QStringList stackNames() const;
  // Shows the stack of that name and runs the section callbacks.
  void setNavigatorKey(const QString& name, const QVariant& arguments = {});
  void setChildDelegate(PexaRouterDelegate* child);

  // A system back request: the current navigator pops if it can (open lock permitting).
  bool popRoute();

  QCoro::Task<QVariant> showDialog(PexaDialogBuilder builder, QColor barrierColor, bool barrierDismissible,
                                   qreal barrierTopInset, QString name, bool lock);
  QCoro::Task<QVariant> showModalBottomSheet(std::optional<QColor> backgroundColor,
                                             std::optional<QColor> barrierColor, PexaDialogBuilder builder,
                                             std::optional<PexaClip> clipBehavior,
                                             std::optional<PexaBoxConstraints> constraints,
                                             bool isDismissible, bool isScrollControlled);

  // The view that shows the stacks, made on the first call (later calls return it, reparented to
  // `parent` when one is given).
  PexaRouterView* build(QWidget* parent = nullptr);
  PexaRouterView* view() const;
  // The current navigator once built; none without a current stack.
  QWidget* context() const;

  PexaNavigatorKeyPtr navigatorKey() const { return _navigatorKey; }
  PexaRouterDelegate* childDelegate() const { return _childDelegate; }
  QList<PexaRouterDelegate*> delegateChain() const;
  PexaRouterDelegate* delegateNamed(const QString& name) const;
  bool isOpenLocked() const { return _openLock; }

  // The delegate of the nearest view at or above `context`; none outside every router.
  static PexaRouterDelegate* findRouterDelegate(const QWidget* context);
  // That delegate's child delegate, else that delegate.
  static PexaRouterDelegate* getChildRouterDelegate(const QWidget* context);

  // Section callbacks, under the page name and the registering screen state: a later
  // registration of the same pair replaces the earlier one.
  static void registerInRouteCallback(const QString& pageName, const QObject* state,
                                      SectionCallback callback);
  static void registerPopRouteCallback(const QString& pageName, const QObject* state,
                                       SectionCallback callback);
  static void registerForceInRouteCallback(const QString& pageName, const QObject* state,
                                           SectionCallback callback);
  static void removeInRouteCallback(const QString& pageName, const QObject* state);
  static void removePopRouteCallback(const QString& pageName, const QObject* state);
  static void removeForceInRouteCallback(const QString& pageName, const QObject* state);
  // Accumulates; nothing removes them.
  static void registerPageTypeCallback(PageTypeCallback pushCallback, const QString& name,
                                       PageTypeCallback popCallback = {});
  static void runPageTypeCallbacks(RouterState state, const PexaBasePage& route,
                                   const PexaBasePage* previous);
  // Forgets every callback of the engine (tests).
  static void clearEngineCallbacks();

 Q_SIGNALS:
  // The stacks or the current stack changed (the view follows).
  void changed();

 private:
  friend class PexaRouterView;
  struct Stack {
    PexaNavigatorKeyPtr key;
    QList<PexaPagePtr> pages;
  };

  Stack* currentStack();
  const Stack* currentStack() const;
  Stack* stackOf(const PexaNavigatorKeyPtr& key);
  bool lockRefuses(bool isOpenLock);
  void setOpenLock();
  void scheduleUnlock();
  void notify();
  void syncView();
  PexaPagePtr buildNamedPage(const PexaRouteSettings& settings) const;
  bool onPopPage(const PexaPagePtr& page, const QVariant& result);
  static void completeRemoved(const PexaPagePtr& page);
  QString currentStackName() const;

  QString _name;
  QPointer<PexaRouterDelegate> _childDelegate;
  std::shared_ptr<QHash<QString, QPointer<PexaRouterDelegate>>> _delegatesByName;
  QList<QPointer<PexaRouterDelegate>> _delegateChain;
  bool _openLock = false;
  std::unique_ptr<vn::toolkit::Timer> _unlockTimer;
  // Stack name to key, in the order the names were first mapped.
  std::vector<std::pair<QString, PexaNavigatorKeyPtr>> _keysByName;
  PexaNavigatorKeyPtr _previousNavigatorKey;
  PexaNavigatorKeyPtr _navigatorKey;
  // The stacks in the order of their keys.
  std::vector<Stack> _stacks;
  QPointer<PexaRouterView> _view;

  Q_DISABLE_COPY_MOVE(PexaRouterDelegate)
};
