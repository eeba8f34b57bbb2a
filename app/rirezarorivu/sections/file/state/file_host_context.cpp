/*
 * Answers questions about the two sides of a file session by calling the two injected sources at
 * the moment of asking. Most queries fetch the host record once into a shared pointer and read
 * through that, so the record lives until the answer is formed. An absent record gives a neutral
 * answer, except that an unknown remote platform counts as Windows, and the path permission rule
 * builds on that choice.
 */
#include "file_host_context.h"

#include <QtCore/QStringList>

#include <utility>

#include "extension_express_on_vn_host.h"
#include "host_connect_records.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

SystemType FileHostContext::localSystemType() {
#if defined(Q_OS_WIN)
  return SystemType::windows;
#elif defined(Q_OS_MACOS)
  return SystemType::macos;
#else
  return SystemType::linux;
#endif
}

// Splitting and rejoining drops leading, trailing and doubled slashes, so "//storage/Users/"
// becomes "storage/Users" and is refused, while "/storage/Users/me" passes. The comparison is
// case-sensitive.
bool FileHostContext::parentDirHasPermission(const QString& path, SystemType systemType) {
  if (systemType != SystemType::harmony) return true;
  const QString joined = path.split(u'/', Qt::SkipEmptyParts).join(u'/');
  return joined != u"storage"_s && joined != u"storage/Users"_s;
}

FileHostContext::FileHostContext(RemoteIdSource remoteId, HostSource host)
    : _remoteId(std::move(remoteId)), _host(std::move(host)) {}

QString FileHostContext::remoteId() const { return _remoteId ? _remoteId() : QString(); }

std::shared_ptr<VNHost> FileHostContext::host() const { return _host ? _host() : nullptr; }

bool FileHostContext::isFastCode() const {
  const auto current = host();
  return current && current->fcStateInfo.has_value();
}

QString FileHostContext::fastcode() const {
  const auto current = host();
  return current ? current->fastcode() : QString();
}

bool FileHostContext::ownedFastcode() const {
  if (!isFastCode()) return false;
  const auto current = host();
  return current->remoteAddrInfo && current->remoteAddrInfo->remote && current->remoteAddrInfo->remote->ownedFastcode;
}

std::optional<QString> FileHostContext::ownerId() const {
  const auto current = host();
  if (!current) return std::nullopt;
  return current->ownerId.value_or(QString());
}

bool FileHostContext::needHideHiddenFile() const {
  const auto current = host();
  return current && current->expressInfo && current->expressInfo->needHideHiddenFile.value_or(false);
}

std::optional<SystemType> FileHostContext::remotePlatform() const {
  const auto current = host();
  if (!current) return std::nullopt;
  return ExtensionExpressOnVNHost::platform(*current);
}

std::optional<SystemType> FileHostContext::remoteExpressPlatform() const {
  const auto current = host();
  if (!current) return std::nullopt;
  return current->expressPlatform();
}

// True without a host too: the absent platform falls back to Windows, as in systemType().
bool FileHostContext::isRemoteWindows() const {
  return remoteExpressPlatform().value_or(SystemType::windows) == SystemType::windows;
}

SystemType FileHostContext::systemType(bool isLocal) const {
  return isLocal ? localSystemType() : remoteExpressPlatform().value_or(SystemType::windows);
}

// A remote side whose platform is still unknown is judged as Windows and so gets true for any
// path.
bool FileHostContext::hasPermissionInParentDir(const QString& path, bool isLocal) const {
  return parentDirHasPermission(path, systemType(isLocal));
}
