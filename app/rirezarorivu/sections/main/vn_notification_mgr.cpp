#include "vn_notification_mgr.h"

namespace {

VNNotificationMgr*& installedNotificationMgr() {
  static VNNotificationMgr* manager = nullptr;
  return manager;
}

}  // namespace

VNNotificationMgr& VNNotificationMgr::share() {
  static VNNotificationMgr empty;
  VNNotificationMgr* manager = installedNotificationMgr();
  return manager != nullptr ? *manager : empty;
}

void VNNotificationMgr::install(VNNotificationMgr* manager) { installedNotificationMgr() = manager; }
