#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "system_type.h"

class VNHost;

// The facts about the host of a file session and its two sides. Nothing is kept: every answer is
// read from the current host record, which the file connector may replace at any time.
class FileHostContext final {
 public:
  using RemoteIdSource = std::function<QString()>;
  using HostSource = std::function<std::shared_ptr<VNHost>()>;

  FileHostContext(RemoteIdSource remoteId, HostSource host);

  QString remoteId() const;
  std::shared_ptr<VNHost> host() const;
  // Reached by a fast code: the host carries fast-code state.
  bool isFastCode() const;
  QString fastcode() const;
  bool ownedFastcode() const;
  // Absent without a host; "" when the record names no owner.
  std::optional<QString> ownerId() const;
  bool needHideHiddenFile() const;
  std::optional<SystemType> remotePlatform() const;
  std::optional<SystemType> remoteExpressPlatform() const;
  bool isRemoteWindows() const;
  SystemType systemType(bool isLocal) const;
  bool hasPermissionInParentDir(const QString& path, bool isLocal) const;

  // This PC's system: every local rule (hidden entries, separators, shown names, the default
  // folder) follows the system the program was built for.
  static SystemType localSystemType();
  // On HarmonyOS computers "/storage" and "/storage/Users" cannot be listed; elsewhere all can.
  static bool parentDirHasPermission(const QString& path, SystemType systemType);

 private:
  RemoteIdSource _remoteId;
  HostSource _host;
};
