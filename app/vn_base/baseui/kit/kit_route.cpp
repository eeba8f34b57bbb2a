#include "kit_route.h"

namespace vn::kit {

KitRoute::~KitRoute() = default;

void KitRoute::requestPop(const QVariant& result) {
  // The router may delete the route while it handles the request.
  const std::function<void(const QVariant&)> request = _popRequest;
  if (request) request(result);
}

}  // namespace vn::kit
