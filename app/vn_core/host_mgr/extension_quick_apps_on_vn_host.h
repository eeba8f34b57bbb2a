#pragma once

#include <QtCore/QList>

#include <memory>

#include <qcoro/qcorotask.h>

#include "vn_host_quick_app.h"

class VNHost;

// A host's quick apps, loaded once per remote id for the engine's life: callers of one remote id
// share the load in progress, and a load that succeeded is not repeated unless forced. A failed
// load leaves the id unloaded, so the next call asks again. No call throws.
namespace ExtensionQuickAppsOnVNHost {

// A non-empty list answer replaces the host's quick apps; an empty list or another shape keeps
// them. False on any error.
QCoro::Task<bool> loadQuickApps(std::shared_ptr<VNHost> host);
QCoro::Task<bool> loadQuickAppsIfNeeded(std::shared_ptr<VNHost> host, bool force);

// Sends the pin states of `apps` (app_key and is_top of each) for the host. True once answered,
// false when sending or the answer failed; the answer itself is not read.
QCoro::Task<bool> updateQuickApps(std::shared_ptr<VNHost> host, QList<VNHostQuickApp> apps);

}  // namespace ExtensionQuickAppsOnVNHost
