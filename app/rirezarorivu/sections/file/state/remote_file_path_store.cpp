/*
 * Knows the default folder of each system and sends the last opened paths to PathPersist in
 * coroutines that nobody waits for. Saving leaves the public last-path fields alone; they belong
 * to the callers.
 */
#include "remote_file_path_store.h"

#include <QtCore/QtGlobal>

#include <utility>

#include "file_host_context.h"

using namespace Qt::Literals::StringLiterals;

RemoteFilePathStore::RemoteFilePathStore(RemoteIdSource remoteId, PathPersist pathPersist, QObject* parent)
    : QObject(parent), _remoteId(std::move(remoteId)), _pathPersist(std::move(pathPersist)) {}

QString RemoteFilePathStore::pathByPlatform(std::optional<SystemType> systemType) {
  if (!systemType) {
    // An unset variable reads as empty, which leads to the fixed drive path.
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? u"C:\\"_s : profile;
  }
  switch (*systemType) {
    case SystemType::windows: return u"#drives"_s;
    case SystemType::linux: return u"/home"_s;
    case SystemType::macos: return u"/Users"_s;
    case SystemType::android: return u"/storage/emulated/0"_s;
    case SystemType::ios: return u"/"_s;
    case SystemType::harmony: return u"/data/storage/el2/base/files/uikit/vornic"_s;
    case SystemType::kvm: throw FilePathError("请先设置kvm默认路径");
    case SystemType::pexaw7: throw FilePathError("请先设置pexaw7默认路径");
  }
  return u"#drives"_s;
}

// With isWin false, "home/a" becomes "/home/a" and an empty path becomes "/"; with isWin true the
// path is returned as it is.
QString RemoteFilePathStore::fixPathPrefixesIfNeeded(const QString& path, bool isWin) {
  if (!isWin && !path.startsWith(u'/')) return u"/"_s + path;
  return path;
}

QCoro::Task<QString> RemoteFilePathStore::defaultLocalFilepath() const {
  // localSystemType() yields Windows, macOS or Linux, so the throwing cases are not reached from
  // here.
  const QString path = pathByPlatform(FileHostContext::localSystemType());
  co_return path;
}

void RemoteFilePathStore::persistLastLocalPath(const QString& path) {
  // The lambda captures nothing, because it is gone at the end of this statement while its
  // coroutine may still be waiting. By-value parameters are kept in the coroutine frame and
  // outlive both the lambda and this store. The remote id is read now, so a later change of host
  // does not redirect the save.
  [](PathPersist persist, QString remoteId, QString local) -> QCoro::Task<> {
    const std::optional<QString> none;
    const std::optional<QString> given = local;
    QCoro::Task<bool> pending = persist.save(remoteId, std::nullopt, given, none);
    co_await pending;
  }(_pathPersist, _remoteId ? _remoteId() : QString(), path);
}

void RemoteFilePathStore::persistLastRemotePath(const QString& path) {
  [](PathPersist persist, QString remoteId, QString remote) -> QCoro::Task<> {
    const std::optional<QString> none;
    const std::optional<QString> given = remote;
    QCoro::Task<bool> pending = persist.save(remoteId, std::nullopt, none, given);
    co_await pending;
  }(_pathPersist, _remoteId ? _remoteId() : QString(), path);
}
