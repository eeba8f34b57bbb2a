#include "kit_pexa_route.h"

KitPexaRoute::KitPexaRoute(std::unique_ptr<vn::kit::KitRoute> route) : _route(std::move(route)) {
  // The kit's route lives inside this one, so it never calls back into a route that is gone.
  _route->setPopRequest([this](const QVariant& result) { requestPop(result); });
}

KitPexaRoute::~KitPexaRoute() = default;

QWidget* KitPexaRoute::createWidget(QWidget* navigator) { return _route->createWidget(navigator); }

bool KitPexaRoute::opaque() const { return _route->opaque(); }

void KitPexaRoute::didPush() { _route->didPush(); }

void KitPexaRoute::didRemove(std::function<void()> done) { _route->didRemove(std::move(done)); }

bool KitPexaRoute::willPop() { return _route->willPop(); }
