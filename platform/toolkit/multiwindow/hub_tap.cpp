#include "hub_tap.h"

#include <mutex>
#include <utility>

namespace vn::toolkit {
namespace {

struct Factory {
  std::mutex mutex;
  HubTapFactory create;
};

Factory& factory() {
  static Factory instance;
  return instance;
}

}  // namespace

void setHubTapFactory(HubTapFactory create) {
  Factory& holder = factory();
  std::lock_guard lock(holder.mutex);
  holder.create = std::move(create);
}

std::unique_ptr<HubTap> createHubTap(MultiWindowHub& hub, const QString& runtimeDir) {
  HubTapFactory create;
  {
    Factory& holder = factory();
    std::lock_guard lock(holder.mutex);
    create = holder.create;
  }
  return create ? create(hub, runtimeDir) : nullptr;
}

}  // namespace vn::toolkit
