#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

void registerUserConfigRoutes(StandinRoutes& routes);
void registerCollectionRoutes(StandinRoutes& routes);
void registerAnalyticsRoutes(StandinRoutes& routes);
void registerUploadRoutes(StandinRoutes& routes);
void registerRegionRoutes(StandinRoutes& routes);
void registerFallbackRoutes(StandinRoutes& routes);
void registerAccountRoutes(StandinRoutes& routes);

namespace builtin_routes_detail {

void registerTokenRefresh(StandinRoutes& routes) {
  routes.add({}, u"*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    if (!call.request.path.contains(u"authorize/refreshing"_s)) return std::nullopt;
    StandinAnswer answer;
    answer.body = R"({"access_token":"standin-refreshed-token"})";
    return answer;
  });
}

}  // namespace builtin_routes_detail

// One line per route family; each family lives in its own file under routes/.
void registerBuiltinRoutes(StandinRoutes& routes) {
  // Ahead of the catch-all refresh answer, which serves the refresh paths of other families.
  registerAccountRoutes(routes);
  builtin_routes_detail::registerTokenRefresh(routes);
  registerUserConfigRoutes(routes);
  registerCollectionRoutes(routes);
  registerAnalyticsRoutes(routes);
  registerUploadRoutes(routes);
  registerRegionRoutes(routes);
  registerFallbackRoutes(routes);
}

}  // namespace vn::backend
