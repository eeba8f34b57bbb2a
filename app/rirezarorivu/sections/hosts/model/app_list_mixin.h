#pragma once

class VNHost;

// Whether a host's version merges its quick apps into the app list (status bit 0x10000).
namespace VNHostViewModelExtension {
inline constexpr qint64 kAppMergeVersionBit = 0x10000;
bool isSupportForAppMergeVersion(const VNHost& host);
}  // namespace VNHostViewModelExtension

// The rules the app list and the app sort view share: only a Windows host of the merged-app
// version has quick apps to ask for.
namespace AppListMixin {
bool isSupportAppMergeVnrcPlatform(const VNHost& host);
bool isAppMergeNoNeedRequestData(const VNHost& host);
// The host's quick-app list is missing or empty.
bool appMergeListIsEmpty(const VNHost& host);
// The host's client merges its apps but has not reported any yet.
bool appMergeListIsUploading(const VNHost& host);
}  // namespace AppListMixin
