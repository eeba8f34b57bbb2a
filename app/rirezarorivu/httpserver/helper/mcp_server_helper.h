#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "vn_publish.h"

// Keeps the MCP server program installed and current in its own folder: asks the update service
// for "VN_MCPSERVER_WINDOWS_X64" and installs a publication only after its MD5 digest and its
// signature (".sig") have both been checked.
class McpServerHelper final {
 public:
  // What the helper reaches outside; tests replace them.
  struct Services {
    std::function<QCoro::Task<std::optional<VNPublish>>(QString localVersion)> checkUpgrade;
    // Downloads to `path` (replacing it only when the MD5 digest matches; empty: no check).
    std::function<QCoro::Task<>(QString url, QString path, QString md5)> download;
    std::function<QCoro::Task<bool>(QString path)> checkSign;
  };
  static Services defaultServices();

  explicit McpServerHelper(QString programPath, Services services = defaultServices());

  // Installs a missing program from any publication, replaces a present one only for a forced
  // one. Errors (no digest, digest or signature mismatch, download failure) pass to the caller;
  // the installed program then stays as it was.
  QCoro::Task<> checkUpgradeAndDownload(bool missing);

  static QString readLocalVersion(const QString& folder);
  static void writeLocalVersion(const QString& folder, const QString& version);
  static void removeLocalVersion(const QString& folder);
  static QString _dirOf(const QString& path);
  static void _ensureExecutablePermission(const QString& path);

 private:
  QString _programPath;
  Services _services;
};
