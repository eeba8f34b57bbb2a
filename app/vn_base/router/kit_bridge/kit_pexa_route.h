#pragma once

#include <memory>

#include "kit/kit_route.h"
#include "pexa_route.h"

// A route of the UI kit shown on a router navigator. The two route shapes keep the same contract
// (widget made once at the navigator's size, pushed, removed when its exit is done, asked before
// a back request), so every call is handed through; a back request from inside the kit's route
// (a barrier tap) reaches the navigator as the router's own routes send it.
class KitPexaRoute final : public PexaRoute {
 public:
  explicit KitPexaRoute(std::unique_ptr<vn::kit::KitRoute> route);
  ~KitPexaRoute() override;

  vn::kit::KitRoute& kitRoute() const { return *_route; }

  // PexaRoute
  QWidget* createWidget(QWidget* navigator) override;
  bool opaque() const override;
  void didPush() override;
  void didRemove(std::function<void()> done) override;
  bool willPop() override;

 private:
  std::unique_ptr<vn::kit::KitRoute> _route;

  Q_DISABLE_COPY_MOVE(KitPexaRoute)
};
