/*
 * Holds the route factories that the UI kit installs and the small shared parts of routes and pop
 * scopes. Page records ask the getters for a route and must be ready for null, which means that no
 * factory is set or that the factory made nothing.
 */
#include "pexa_route.h"

#include <QtWidgets/QVBoxLayout>

#include "pexa_navigator.h"

namespace {

struct RouteFactories {
  PexaRouteFactories::MaterialPageRoute materialPage;
  PexaRouteFactories::DialogRoute dialog;
  PexaRouteFactories::BottomSheetRoute bottomSheet;
};

// Created on first use, so a factory can be installed even during static initialisation of another
// source file.
RouteFactories& factories() {
  static RouteFactories installed;
  return installed;
}

}  // namespace

PexaRoute::~PexaRoute() = default;

void PexaRoute::attach(PexaNavigator* navigator, PexaBasePage* page) {
  _navigator = navigator;
  _page = page;
}

// Null before attach and after the navigator is destroyed, because the QPointer clears itself.
PexaNavigator* PexaRoute::navigator() const { return qobject_cast<PexaNavigator*>(_navigator.data()); }

void PexaRoute::requestPop(const QVariant& result) {
  // maybePop acts on the navigator's top route and may be refused by willPop or a pop scope, so
  // the route can still be open afterwards.
  if (PexaNavigator* owner = navigator()) owner->maybePop(result);
}

PexaPopScope::PexaPopScope(QWidget* child, std::function<bool()> onWillPop, QWidget* parent)
    : QWidget(parent), _onWillPop(std::move(onWillPop)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // maybePop finds scopes by searching the descendants of the route's widget, so a scope has to
  // sit inside that widget to be asked.
  if (child != nullptr) layout->addWidget(child);
}

void PexaRouteFactories::installMaterialPageRoute(MaterialPageRoute factory) {
  factories().materialPage = std::move(factory);
}

void PexaRouteFactories::installDialogRoute(DialogRoute factory) {
  factories().dialog = std::move(factory);
}

void PexaRouteFactories::installBottomSheetRoute(BottomSheetRoute factory) {
  factories().bottomSheet = std::move(factory);
}

std::unique_ptr<PexaRoute> PexaRouteFactories::materialPageRoute(PexaMaterialPage& page) {
  return factories().materialPage ? factories().materialPage(page) : nullptr;
}

std::unique_ptr<PexaRoute> PexaRouteFactories::dialogRoute(DialogPage& page) {
  return factories().dialog ? factories().dialog(page) : nullptr;
}

std::unique_ptr<PexaRoute> PexaRouteFactories::bottomSheetRoute(ModalBottomSheetPage& page) {
  return factories().bottomSheet ? factories().bottomSheet(page) : nullptr;
}
