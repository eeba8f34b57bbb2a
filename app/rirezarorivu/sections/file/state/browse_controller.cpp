#include "browse_controller.h"

BrowseController::BrowseController()
    : _local(std::make_unique<LocalFileWorkspace>()), _remote(std::make_unique<RemoteFileWorkspace>()) {}

BrowseController::~BrowseController() = default;

bool BrowseController::canTransfer() const {
  if (_disposed) return false;
  return !_local->isDrivesRoot() && !_remote->isDrivesRoot();
}

void BrowseController::dispose() {
  // Listings and loads under way when the session ends still land in the workspaces: they stay
  // until the controller goes, and tell no one any more.
  _disposed = true;
  _local->blockSignals(true);
  _remote->blockSignals(true);
}
