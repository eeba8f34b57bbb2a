#include "browse_controller.h"

BrowseController::BrowseController()
    : _local(std::make_unique<LocalFileWorkspace>()), _remote(std::make_unique<RemoteFileWorkspace>()) {}

BrowseController::~BrowseController() = default;

bool BrowseController::canTransfer() const {
  if (!_local || !_remote) return false;
  return !_local->isDrivesRoot() && !_remote->isDrivesRoot();
}

void BrowseController::dispose() {
  _local.reset();
  _remote.reset();
}
