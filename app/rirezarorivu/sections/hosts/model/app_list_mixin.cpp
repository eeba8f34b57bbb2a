/*
 * Decides from a host's platform, status bits and quick-app list whether there are quick apps to
 * request or still to wait for.
 */
#include "app_list_mixin.h"

#include "extension_express_on_vn_host.h"
#include "vn_host.h"

namespace VNHostViewModelExtension {
bool isSupportForAppMergeVersion(const VNHost& host) {
  // A missing status code counts as 0, so the bit reads as unset.
  return (host.statusCode.value_or(0) & kAppMergeVersionBit) != 0;
}
}  // namespace VNHostViewModelExtension

namespace AppListMixin {

bool isSupportAppMergeVnrcPlatform(const VNHost& host) {
  return ExtensionExpressOnVNHost::platform(host) == SystemType::windows;
}

bool isAppMergeNoNeedRequestData(const VNHost& host) {
  return !(isSupportAppMergeVnrcPlatform(host) &&
           VNHostViewModelExtension::isSupportForAppMergeVersion(host));
}

bool appMergeListIsEmpty(const VNHost& host) { return !host.quickApps || host.quickApps->isEmpty(); }

// Looks at the version bit and the list only; the platform plays no part here.
bool appMergeListIsUploading(const VNHost& host) {
  return VNHostViewModelExtension::isSupportForAppMergeVersion(host) && appMergeListIsEmpty(host);
}

}  // namespace AppListMixin
