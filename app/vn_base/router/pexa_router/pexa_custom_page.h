#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "pexa_base_page.h"

class QPainter;
class QPixmap;

// A page with its own transition: its content and a transitions builder that paints the page's
// snapshot into the route's area for the animation's value (0 out of view, 1 in place). Its route
// takes 300 ms both ways, is opaque (the page below is neither shown nor rebuilt) and keeps its
// state while covered; a tap outside never closes it.
class PexaCustomPage final : public PexaBasePage {
 public:
  using ChildBuilder = std::function<QWidget*(QWidget* parent)>;
  using TransitionsBuilder =
      std::function<void(QPainter& painter, const QRect& area, const QPixmap& page, double animation)>;

  PexaCustomPage(ChildBuilder builder, TransitionsBuilder transitions, QString name, QVariant arguments = {});
  ~PexaCustomPage() override;

  QWidget* buildChild(QWidget* parent);
  // The page's transition; without one the page is drawn in place.
  void paintTransition(QPainter& painter, const QRect& area, const QPixmap& page, double animation) const;

  std::unique_ptr<PexaRoute> createRoute() override;

  // The route maker of the UI kit, installed with the router's kit bridge; without one the page
  // shows at once.
  using RouteFactory = std::function<std::unique_ptr<PexaRoute>(PexaCustomPage& page)>;
  static void installRouteFactory(RouteFactory factory);

 private:
  ChildBuilder _builder;
  TransitionsBuilder _transitions;
};
