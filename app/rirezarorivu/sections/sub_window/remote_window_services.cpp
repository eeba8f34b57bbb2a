/*
 * Holds the one services object that session code reaches through instance(), built with defaults
 * on first use and replaceable through install().
 */
#include "remote_window_services.h"

namespace {

std::shared_ptr<RemoteWindowServices>& installed() {
  static std::shared_ptr<RemoteWindowServices> services;
  return services;
}

}  // namespace

std::shared_ptr<RemoteWindowServices> makeDefaultRemoteWindowServices() {
  return std::shared_ptr<RemoteWindowServices>(new RemoteWindowServices());
}

RemoteWindowServices& RemoteWindowServices::instance() {
  std::shared_ptr<RemoteWindowServices>& services = installed();
  // Also runs after install(nullptr), which is how the defaults return.
  if (!services) services = makeDefaultRemoteWindowServices();
  return *services;
}

// Drops the holder's share of the previous object, so a reference from instance() must not be kept
// across this call.
void RemoteWindowServices::install(std::shared_ptr<RemoteWindowServices> services) {
  installed() = std::move(services);
}
