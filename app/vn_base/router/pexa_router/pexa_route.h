#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DialogPage;
class ModalBottomSheetPage;
class PexaBasePage;
class PexaMaterialPage;
class PexaNavigator;

// How a page record becomes a widget on a navigator's stack.
//
// A navigator (pexa_navigator.h) shows one stack of page records, bottom first. For each record
// that appears it asks the record for a route (PexaBasePage::createRoute) once, and then:
//   1. sets the route's navigator and page (attach), then calls createWidget(navigator): the
//      returned widget must be a child of the navigator; the navigator keeps it at the
//      navigator's full size and raises it above the widgets of the pages below it;
//   2. calls didPush() once the widget is placed and shown (start an entrance transition here);
//   3. while the route is covered by an opaque route above it, hides its widget (nothing is
//      destroyed: a covered page keeps its state); a non-opaque route (dialogs, sheets) keeps the
//      pages below it painted and clickable wherever its widget lets events through (use
//      QWidget::setMask for a part that must pass clicks on, as a title-bar gap does);
//   4. when the record leaves the stack, calls didRemove(done): the widget stays, no longer
//      clickable, until `done` runs (run it at the end of an exit transition, or at once); then
//      the navigator deletes the widget and the route.
// A route asks to be closed the way a back request does, with requestPop(result): the navigator
// asks willPop() of the top route and of every PexaPopScope inside its widget, then hands the pop
// to the router delegate, which obeys its open lock and completes the page's result. A route never
// removes itself.
//
// The three page kinds of the router library create their routes through the factories below.
// Until a factory is installed (the UI kit installs its routes at start-up) plain stand-bys are
// used: a page without transitions, and a dialog or sheet over a plain barrier. Page kinds defined
// elsewhere (PexaNormalPage, PexaCustomPage) subclass PexaBasePage and create their own routes.
class PexaRoute {
 public:
  PexaRoute() = default;
  virtual ~PexaRoute();

  virtual QWidget* createWidget(QWidget* navigator) = 0;
  // Opaque routes hide what lies below; dialogs and sheets are not opaque.
  virtual bool opaque() const { return true; }
  virtual void didPush() {}
  virtual void didRemove(std::function<void()> done) { done(); }
  // Asked before a back request or requestPop closes the route; false keeps it open.
  virtual bool willPop() { return true; }

  // Set by the navigator before createWidget; none once it is gone.
  PexaNavigator* navigator() const;
  PexaBasePage* page() const { return _page; }
  void attach(PexaNavigator* navigator, PexaBasePage* page);

 protected:
  // A barrier tap, a close glyph: closes the route as a back request would.
  void requestPop(const QVariant& result = {});

 private:
  QPointer<QWidget> _navigator;
  PexaBasePage* _page = nullptr;

  Q_DISABLE_COPY_MOVE(PexaRoute)
};

// A guard inside a route's widget, asked by every back request: return false to keep the route
// open. The standard dialog of RouterDialog::showModalDialog wraps itself in one.
class PexaPopScope final : public QWidget {
  Q_OBJECT

 public:
  PexaPopScope(QWidget* child, std::function<bool()> onWillPop, QWidget* parent = nullptr);

  bool willPop() const { return !_onWillPop || _onWillPop(); }

 private:
  std::function<bool()> _onWillPop;

  Q_DISABLE_COPY_MOVE(PexaPopScope)
};

// The install points of the routes the router library's own page kinds turn into. An empty
// factory puts the stand-by back. Install them before the first page of that kind is shown.
class PexaRouteFactories final {
 public:
  using MaterialPageRoute = std::function<std::unique_ptr<PexaRoute>(PexaMaterialPage& page)>;
  // One factory for both dialog routes: a page with barrierTopInset() above 0 wants the
  // title-bar gap route, any other the plain dialog route.
  using DialogRoute = std::function<std::unique_ptr<PexaRoute>(DialogPage& page)>;
  using BottomSheetRoute = std::function<std::unique_ptr<PexaRoute>(ModalBottomSheetPage& page)>;

  PexaRouteFactories() = delete;

  static void installMaterialPageRoute(MaterialPageRoute factory);
  static void installDialogRoute(DialogRoute factory);
  static void installBottomSheetRoute(BottomSheetRoute factory);

  static std::unique_ptr<PexaRoute> materialPageRoute(PexaMaterialPage& page);
  static std::unique_ptr<PexaRoute> dialogRoute(DialogPage& page);
  static std::unique_ptr<PexaRoute> bottomSheetRoute(ModalBottomSheetPage& page);
};
