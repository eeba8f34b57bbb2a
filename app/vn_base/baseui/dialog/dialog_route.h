#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>

#include "kit/kit_route.h"
#include "kit/kit_router.h"

namespace vn::kit {

// What a dialog page carries into its route.
struct DialogRouteValues {
  KitRouter::Builder builder;
  QColor barrierColor = Qt::transparent;
  bool barrierDismissible = true;
  // 0: none.
  double barrierTopInset = 0;
  QString name = QStringLiteral("/dialog");
};

// The plain dialog route: a barrier over the whole window with the dialog centred on it. A tap
// on the barrier asks the router to close the page (a back request) when it is dismissible; the
// dialog itself never closes it.
class DialogRoute : public KitRoute {
 public:
  explicit DialogRoute(DialogRouteValues values);
  ~DialogRoute() override;

  const DialogRouteValues& values() const { return _values; }

  // KitRoute
  QWidget* createWidget(QWidget* navigator) override;
  bool opaque() const override { return false; }

 protected:
  // Where the barrier lies in a route of `size`: the whole route.
  virtual QRect buildModalBarrier(const QSize& size) const;

 private:
  DialogRouteValues _values;

  Q_DISABLE_COPY_MOVE(DialogRoute)
};

// The route of a dialog page: with a top inset above 0 the title-bar gap route, else the plain one.
std::unique_ptr<KitRoute> createDialogRoute(DialogRouteValues values);

}  // namespace vn::kit
