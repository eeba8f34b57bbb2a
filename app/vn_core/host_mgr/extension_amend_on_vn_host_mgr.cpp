// Changes to hosts the cache holds, made by other features.

#include "vn_host_mgr.h"

void VNHostMgr::setExtendScreenNow(const std::shared_ptr<VNHost>& host, bool value) {
  if (!host) return;
  host->extendScreenNow = value;
  _notifyListenersHostDetailChanged(host);
}
