#pragma once

#include <QtCore/QPointer>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>

#include "kit/kit_route.h"

class QPainter;

namespace vn::kit {

class KitAnimation;

// Paints a page during its transition: a snapshot of the page into the route's area, for the
// animation's value (0: out of view, 1: in place).
using PageTransitionsBuilder =
    std::function<void(QPainter& painter, const QRect& area, const QPixmap& page, double animation)>;

// What an ordinary page carries into its route.
struct PageRouteValues {
  // Makes the page as a child of the route's widget.
  std::function<QWidget*(QWidget* parent)> child;
  bool opaque = true;
};

// The route of an ordinary page: the page at the route's full size, kept alive (and its state
// with it) while other routes cover it. Entering and leaving run its transition over a snapshot
// of the page, so the page itself is not laid out or painted on every frame; with no duration it
// is shown and removed at once.
class PageRoute final : public KitRoute {
 public:
  PageRoute(PageRouteValues values, qint64 enterMs, qint64 exitMs, PageTransitionsBuilder transitions);
  ~PageRoute() override;

  QWidget* page() const { return _page; }
  // Whether a transition is painting now.
  bool isTransitioning() const;
  qint64 enterMs() const { return _enterMs; }
  qint64 exitMs() const { return _exitMs; }

  // KitRoute
  QWidget* createWidget(QWidget* navigator) override;
  bool opaque() const override { return _values.opaque; }
  void didPush() override;
  void didRemove(std::function<void()> done) override;

 private:
  void run(double from, double to, qint64 durationMs, std::function<void()> finished);

  PageRouteValues _values;
  qint64 _enterMs;
  qint64 _exitMs;
  PageTransitionsBuilder _transitions;
  QPointer<QWidget> _frame;
  QPointer<QWidget> _page;
  QPointer<QWidget> _snapshot;
  std::unique_ptr<KitAnimation> _animation;
};

// PexaNormalPage: no transition, shown and removed at once; opaque as the page says.
std::unique_ptr<KitRoute> createNormalPageRoute(PageRouteValues values);
// PexaMaterialPage: the platform's page transition, the page fading and growing into place over
// 300 ms and leaving the same way.
std::unique_ptr<KitRoute> createMaterialPageRoute(PageRouteValues values);
// PexaCustomPage: the page's own transitions, 300 ms in both directions; always opaque.
std::unique_ptr<KitRoute> createCustomPageRoute(PageRouteValues values, PageTransitionsBuilder transitions);

// The material transition as a builder: fade in while growing from 85 % to full size.
void paintMaterialTransition(QPainter& painter, const QRect& area, const QPixmap& page, double animation);

}  // namespace vn::kit
