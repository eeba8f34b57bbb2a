#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class VNHost;

// A host's quick apps, loaded once per remote id for the engine's life: callers of one remote id
// share the load in progress, and a load that succeeded is not repeated unless forced. A failed
// load leaves the id unloaded, so the next call asks again. No call throws.
namespace ExtensionQuickAppsOnVNHost {

// A non-empty list answer replaces the host's quick apps; an empty list or another shape keeps
// them. False on any error.
QCoro::Task<bool> loadQuickApps(std::shared_ptr<VNHost> host);
QCoro::Task<bool> loadQuickAppsIfNeeded(std::shared_ptr<VNHost> host, bool force);

}  // namespace ExtensionQuickAppsOnVNHost
