#pragma once

#include <QtCore/QVariant>

#include <functional>

class QWidget;

namespace vn::kit {

// How one page of a router stack shows itself on the router's navigator (the widget that holds
// the stack). The kit's dialog, sheet and page routes are written against this shape, which is
// the router's own route shape, so any router that keeps the contract below can show them:
//   1. the router calls createWidget(navigator) once; the widget is a child of the navigator,
//      kept at the navigator's full size and raised above the routes below it;
//   2. didPush() once the widget is placed and shown (an entrance transition starts here);
//   3. a route that is not opaque keeps the routes below it painted and reachable wherever its
//      widget lets presses through (its mask);
//   4. when the page leaves, didRemove(done): the widget stays until `done` runs (at the end of an
//      exit transition, or at once), then the router deletes the widget and the route.
// A route never removes itself: a barrier tap asks the router with requestPop(result), which
// the router treats as a back request (it may refuse it, under its open lock).
class KitRoute {
 public:
  KitRoute() = default;
  virtual ~KitRoute();

  virtual QWidget* createWidget(QWidget* navigator) = 0;
  virtual bool opaque() const { return true; }
  virtual void didPush() {}
  virtual void didRemove(std::function<void()> done) { done(); }
  // Asked before a back request closes the route; false keeps it open.
  virtual bool willPop() { return true; }

  // Set by the router that shows the route: how a back request from inside it reaches the router.
  void setPopRequest(std::function<void(const QVariant& result)> request) { _popRequest = std::move(request); }

 protected:
  void requestPop(const QVariant& result = {});

 private:
  std::function<void(const QVariant&)> _popRequest;

  Q_DISABLE_COPY_MOVE(KitRoute)
};

}  // namespace vn::kit
