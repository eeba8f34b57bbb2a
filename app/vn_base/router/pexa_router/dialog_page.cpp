/*
 * Dialogs and bottom sheets become pages here: each page stores the caller's builder and settings
 * and makes its own route. createRoute() takes the route from PexaRouteFactories and uses the
 * stand-by one only when that gives null.
 */
#include "dialog_page.h"

#include "pexa_route.h"
#include "stand_by_modal_routes.h"

DialogPage::DialogPage(PexaDialogBuilder builder, bool barrierDismissible, QColor barrierColor,
                       qreal barrierTopInset, QString name)
    : PexaBasePage(std::move(name)),
      _builder(std::move(builder)),
      _barrierDismissible(barrierDismissible),
      _barrierColor(barrierColor),
      _barrierTopInset(barrierTopInset) {}

QWidget* DialogPage::buildContent(QWidget* context) const {
  // An empty std::function throws when called, so a page without a builder yields null content.
  return _builder ? _builder(context) : nullptr;
}

std::unique_ptr<PexaRoute> DialogPage::createRoute() {
  if (std::unique_ptr<PexaRoute> route = PexaRouteFactories::dialogRoute(*this)) return route;
  return makeStandByDialogRoute(*this);
}

// Settings left unset stay unset, so the route can tell them from chosen values. The name comes
// from a static method, which can be called before the object exists.
ModalBottomSheetPage::ModalBottomSheetPage(PexaDialogBuilder builder,
                                           std::optional<QColor> backgroundColor,
                                           std::optional<PexaClip> clipBehavior,
                                           std::optional<PexaBoxConstraints> constraints,
                                           std::optional<QColor> barrierColor,
                                           bool isScrollControlled, bool isDismissible)
    : PexaBasePage(pageName()),
      _builder(std::move(builder)),
      _backgroundColor(backgroundColor),
      _clipBehavior(clipBehavior),
      _constraints(constraints),
      _barrierColor(barrierColor),
      _isScrollControlled(isScrollControlled),
      _isDismissible(isDismissible) {}

QWidget* ModalBottomSheetPage::buildContent(QWidget* context) const {
  return _builder ? _builder(context) : nullptr;
}

std::unique_ptr<PexaRoute> ModalBottomSheetPage::createRoute() {
  if (std::unique_ptr<PexaRoute> route = PexaRouteFactories::bottomSheetRoute(*this)) return route;
  return makeStandByBottomSheetRoute(*this);
}
