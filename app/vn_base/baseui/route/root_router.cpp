#include "route/root_router.h"

#include <QtWidgets/QWidget>

namespace vn::kit {

namespace {

constexpr char kRouterProperty[] = "vnRootRouter";

}  // namespace

RootRouter::~RootRouter() = default;

RootRouter* RootRouter::of(const QWidget* context) {
  if (context == nullptr) return nullptr;
  const QVariant value = context->window()->property(kRouterProperty);
  return value.isValid() ? reinterpret_cast<RootRouter*>(value.value<quintptr>()) : nullptr;
}

void RootRouter::install(QWidget* window, RootRouter* router) {
  if (window == nullptr) return;
  window->window()->setProperty(kRouterProperty,
                                router != nullptr ? QVariant::fromValue(reinterpret_cast<quintptr>(router)) : QVariant());
}

}  // namespace vn::kit
