#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "pexa_base_page.h"
#include "pexa_material_page.h"
#include "pexa_route_settings.h"

// One entry of the route table: a route name and the builder of its pages.
struct AppPageConfig {
  QString name;
  std::function<PexaPagePtr(const PexaRouteSettings& settings)> builder;
};

// The engine's route table, empty until start-up replaces it, before the first delegate exists;
// every delegate copies it when it is created.
class PexaRoutersList final {
 public:
  PexaRoutersList() = delete;

  static const QList<AppPageConfig>& routers();
  static void setRouters(QList<AppPageConfig> routers);
};

namespace router {
// An entry whose pages are PexaMaterialPages of a fresh component from `component`, with the
// settings' name and arguments.
AppPageConfig createPage(const QString& name, PexaMaterialPage::ChildBuilder component);
}  // namespace router
