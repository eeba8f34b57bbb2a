/*
 * Keeps the route table in one static list, which is handed out by reference and replaced as a
 * whole, and makes entries that build material pages.
 */
#include "app_page_config.h"

#include <memory>

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
QList<AppPageConfig>& table() {
  static QList<AppPageConfig> routers;
  return routers;
}
}  // namespace

const QList<AppPageConfig>& PexaRoutersList::routers() { return table(); }

void PexaRoutersList::setRouters(QList<AppPageConfig> routers) { table() = std::move(routers); }

namespace router {

AppPageConfig createPage(const QString& name, PexaMaterialPage::ChildBuilder component) {
  // The builder owns a copy of the component and can make many pages.
  return {name, [component = std::move(component)](const PexaRouteSettings& settings) -> PexaPagePtr {
            return std::make_shared<PexaMaterialPage>(component, settings.name, settings.arguments);
          }};
}

}  // namespace router
