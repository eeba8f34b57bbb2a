/*
 * Passes a navigator's pushes and pops to the delegate's static callback runner, and stops pages
 * with an empty name here, before any lookup by name.
 */
#include "root_navigator_observer.h"

#include "pexa_base_page.h"
#include "pexa_router_delegate.h"

void RootNavigatorObserver::didPush(const PexaBasePage& page, const PexaBasePage* previous) const {
  if (page.name().isEmpty()) return;
  PexaRouterDelegate::runPageTypeCallbacks(RouterState::push, page, previous);
}

void RootNavigatorObserver::didPop(const PexaBasePage& page, const PexaBasePage* previous) const {
  if (page.name().isEmpty()) return;
  PexaRouterDelegate::runPageTypeCallbacks(RouterState::pop, page, previous);
}
