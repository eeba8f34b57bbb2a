#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "path_persist.h"
#include "system_type.h"

// A system whose default folder is not known to this program (device kinds that must be set up
// first); the text is what the user is shown.
class FilePathError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString text() const { return QString::fromUtf8(what()); }
};

// The last folder opened on each side in this session, the default folder of every system, and
// the saving of a host's last folders with the main window.
class RemoteFilePathStore final : public QObject {
  Q_OBJECT
 public:
  using RemoteIdSource = std::function<QString()>;

  RemoteFilePathStore(RemoteIdSource remoteId, PathPersist pathPersist, QObject* parent = nullptr);

  // The default folder of a system; throws FilePathError for `kvm` and `pexaw7`. None: this PC's
  // user profile folder as Windows names it, else "C:\".
  static QString pathByPlatform(std::optional<SystemType> systemType);
  // A remote path of a non-Windows host always starts at the root.
  static QString fixPathPrefixesIfNeeded(const QString& path, bool isWin = true);
  // This PC's default folder, by its own system.
  QCoro::Task<QString> defaultLocalFilepath() const;

  // Fire and forget: a failed save is not reported, the next successful open saves again.
  void persistLastLocalPath(const QString& path);
  void persistLastRemotePath(const QString& path);

  QString lastLocalPath;
  QString lastRemotePath;

 Q_SIGNALS:
  void changed();

 private:
  RemoteIdSource _remoteId;
  PathPersist _pathPersist;
};
