#include "plugin_file_io_adapter.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>
#include <typeinfo>
#include <utility>

#include "file_host_context.h"
#include "isolate.h"
#include "remote_file_service.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString sideNameOfIo(FileSide side) { return side == FileSide::local ? u"local"_s : u"remote"_s; }

// What the log line can say of an error; C++ keeps no stack, the error's type stands in for it.
QString ioErrorStack(const std::exception& error) { return QString::fromLatin1(typeid(error).name()); }

bool removeLocalEntry(const QString& path) {
  const QFileInfo info(path);
  // A link is removed itself, its target never touched; a folder goes with everything in it.
  if (info.isSymLink() || !info.isDir()) return QFile::remove(path);
  return QDir(path).removeRecursively();
}

}  // namespace

PluginFileIoAdapter::PluginFileIoAdapter(std::shared_ptr<RemoteFileService> service) : _service(std::move(service)) {}

bool PluginFileIoAdapter::_isRemoteWindows() const {
  const std::shared_ptr<RemoteFileService> service = _service;
  const FileHostContext host({}, [service] { return service ? service->host() : nullptr; });
  return host.isRemoteWindows();
}

QString PluginFileIoAdapter::lastSegment(FileSide side, const QString& path) const {
  const bool windows =
      side == FileSide::remote ? _isRemoteWindows() : FileHostContext::localSystemType() == SystemType::windows;
  QString text = path;
  const QString separators = windows ? u"\\/"_s : u"/"_s;
  while (text.size() > 1 && separators.contains(text.back())) text.chop(1);
  qsizetype cut = -1;
  for (const QChar separator : separators) cut = std::max(cut, text.lastIndexOf(separator));
  return text.mid(cut + 1);
}

QCoro::Task<RFileItem::Ptr> PluginFileIoAdapter::list(FileSide side, QString path, bool includeChildren) {
  if (!_service) co_return RFileItem::Ptr();
  QCoro::Task<RFileItem::Ptr> listing =
      side == FileSide::remote ? _service->enumRemoteFile(path, includeChildren) : _service->enumLocalFile(path, includeChildren);
  RFileItem::Ptr item = co_await std::move(listing);
  co_return item;
}

QCoro::Task<bool> PluginFileIoAdapter::exists(FileSide side, QString path) {
  QCoro::Task<RFileItem::Ptr> listing = list(side, path, false);
  const RFileItem::Ptr item = co_await std::move(listing);
  co_return item && item->isExist;
}

QCoro::Task<bool> PluginFileIoAdapter::_delete(FileSide side, QString path) {
  if (side == FileSide::local) {
    QCoro::Task<bool> removal = vn::toolkit::Isolate::run([path] { return removeLocalEntry(path); });
    const bool removed = co_await std::move(removal);
    co_return removed;
  }
  if (!_service) co_return false;
  QCoro::Task<bool> asking = _service->deleteRemoteFile(path);
  const bool accepted = co_await std::move(asking);
  co_return accepted;
}

QCoro::Task<bool> PluginFileIoAdapter::_rename(FileSide side, QString path, QString newPath) {
  if (!_service) co_return false;
  QCoro::Task<bool> asking =
      side == FileSide::remote ? _service->renameRemoteFile(path, newPath) : _service->renameLocalFile(path, newPath);
  const bool accepted = co_await std::move(asking);
  co_return accepted;
}

QCoro::Task<bool> PluginFileIoAdapter::_create(FileSide side, QString path) {
  if (!_service) co_return false;
  QCoro::Task<bool> asking = side == FileSide::remote ? _service->createRemoteFile(path) : _service->createLocalFile(path);
  const bool accepted = co_await std::move(asking);
  co_return accepted;
}

QCoro::Task<RemoteFileOpResult> PluginFileIoAdapter::mkdir(FileSide side, QString newPath) {
  try {
    QCoro::Task<bool> found = exists(side, newPath);
    if (co_await std::move(found)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::fileAlreadyExist, u"file already exist"_s);
    }
    QCoro::Task<bool> creating = _create(side, newPath);
    if (!co_await std::move(creating)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"create remote file failed"_s);
    }
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    co_return RemoteFileOpResult::success(u"create remote file successfully"_s,
                                          QCborMap{{u"type"_s, u"folder"_s},
                                                   {u"name"_s, lastSegment(side, newPath)},
                                                   {u"path"_s, newPath},
                                                   {u"created"_s, now}});
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_file_io_adapter] mkdir failed, side="_s + sideNameOfIo(side) + u" path="_s + newPath +
                    u" error="_s + QString::fromUtf8(error.what()) + u" stack="_s + ioErrorStack(error));
  }
  co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"create remote file failed"_s);
}

QCoro::Task<RemoteFileOpResult> PluginFileIoAdapter::rename(FileSide side, QString path, QString newPath) {
  try {
    QCoro::Task<bool> found = exists(side, path);
    if (!co_await std::move(found)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::fileNotFound, u"file not exist"_s);
    }
    QCoro::Task<bool> renaming = _rename(side, path, newPath);
    if (!co_await std::move(renaming)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"rename remote file failed"_s);
    }
    co_return RemoteFileOpResult::success(u"file renamed successfully"_s,
                                          QCborMap{{u"renamed"_s, true},
                                                   {u"old_path"_s, path},
                                                   {u"new_path"_s, newPath},
                                                   {u"name"_s, lastSegment(side, newPath)}});
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_file_io_adapter] rename failed, side="_s + sideNameOfIo(side) + u" from="_s + path +
                    u" to="_s + newPath + u" error="_s + QString::fromUtf8(error.what()) + u" stack="_s +
                    ioErrorStack(error));
  }
  co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"rename remote file failed"_s);
}

QCoro::Task<RemoteFileOpResult> PluginFileIoAdapter::delete_(FileSide side, QString path) {
  const QCborMap gone{{u"deleted"_s, true}, {u"path"_s, path}};
  try {
    QCoro::Task<bool> found = exists(side, path);
    if (!co_await std::move(found)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::fileNotFound, u"file not exist"_s, gone);
    }
    QCoro::Task<bool> deleting = _delete(side, path);
    if (!co_await std::move(deleting)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"delete remote file failed"_s);
    }
    co_return RemoteFileOpResult::success(u"file deleted successfully"_s, gone);
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_file_io_adapter] delete failed, side="_s + sideNameOfIo(side) + u" path="_s + path +
                    u" error="_s + QString::fromUtf8(error.what()) + u" stack="_s + ioErrorStack(error));
  }
  co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"delete remote file failed"_s);
}
