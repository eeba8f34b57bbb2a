#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vn::core_standin {

// The file feature's real transfers. Each remote id's file system is a real folder
// <root>/<remote id> (root: VN_CORE_STANDIN_FILES, else a temporary folder of the process);
// "C:\a\b" lives at <root>/<id>/C/a/b and "/a/b" at <root>/<id>/a/b; a path that leaves the
// folder is refused. A host without a folder yet gets a copy of its layout's home when first mapped
// (<root>/#templates/layouts.json names each id's layout, <root>/#templates/<layout> its files), else
// an empty folder. Each plug-in has its own queue and worker thread, one file (or tree) at a
// time, written as "<name>.###" and renamed when whole; a ".###" already there is resumed from
// its length, and one left by a write that found its disk full is removed with the failure. The core's events go out through the stand-in's core thread:
//   type 7 when a file starts: payload 1 the path, a0 {h: event id 0, l: upload flag};
//   type 6 when it ends: payload 1 the path, a0 the size, a1 {h: event id, l: bytes upload,
//   succeeded, long path}; event id 3 for an end (succeeded or not), 1 for the removed current
//   file, 2 for cancel all.
// Control socket: {"cmd":"file","rate":<bytes per second, 0 unthrottled>} and
// {"cmd":"file","fail":"refuse"|"midway"|"vanish"} for the next transfer ("refuse": the add is
// refused; "midway": the copy stops halfway, the ".###" stays, the end fails; "vanish": the
// source is gone when the copy begins, the end fails).
class FileTransfers final {
 public:
  static FileTransfers& instance();
  ~FileTransfers();

  // connect_plugin's session names the host: "standin-session-<remote id>", else the session.
  void notePluginSession(uint32_t pluginId, const char* session);
  QString remoteIdOf(uint32_t pluginId) const;
  QString root();
  // The real path of a host path, none when it leaves the host's folder.
  std::optional<QString> mapRemote(uint32_t pluginId, const QString& path);

  // As the core answers: 0 when queued, -1 when refused (with the reason in `why`).
  int32_t addUpload(uint32_t pluginId, const QString& local, const QString& remoteFolder, QString* why);
  int32_t addDownload(uint32_t pluginId, const QString& remote, const QString& localFolder, QString* why);
  // Bytes done and total of the file being moved; false when none is.
  bool transferState(uint32_t pluginId, int64_t* done, int64_t* total);
  // Queue operations 2 pause, 3 resume, 4 cancel all, 9 remove `path`; 0 when done, else -1.
  int32_t operateQueue(uint32_t pluginId, int32_t op, const QString& path);
  // File operations 7 pause and 8 resume one transfer by its source; none for other operations.
  std::optional<int32_t> operateFile(uint32_t pluginId, int32_t op, const QString& source);

  // The "file" command of the control socket; an error text or empty.
  QString handleCommand(const QJsonObject& command);

 private:
  struct Job;
  struct Plugin;
  FileTransfers();
  Plugin& plugin(uint32_t pluginId);
  int32_t add(uint32_t pluginId, bool upload, const QString& source, const QString& target, const QString& shown,
              QString* why);
  void run(uint32_t pluginId, Plugin* state);
  // Copies the job; false when it stopped before the end (state says why).
  void copy(uint32_t pluginId, Plugin& state, std::unique_lock<std::mutex>& lock, const std::shared_ptr<Job>& job);

  mutable std::mutex _mutex;
  QHash<uint32_t, QString> _remoteIds;
  QHash<uint32_t, std::shared_ptr<Plugin>> _plugins;
  QString _root;
  std::unique_ptr<QTemporaryDir> _tempRoot;
  int64_t _rate = 0;
  QString _nextFailure;
};

}  // namespace vn::core_standin
