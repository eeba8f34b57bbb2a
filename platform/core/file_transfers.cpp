#include "file_transfers.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStorageInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core_poster.h"
#include "live_session.h"
#include "standin_core.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr int kScope = 3;
constexpr qint64 kChunk = 1 << 20;
const QString kPartSuffix = u".###"_s;

enum class Stop { none, pause, remove, cancelAll };

// The core's answers: 0 is done, anything else a refusal.
constexpr int32_t kAccepted = 0;
constexpr int32_t kRefused = -1;

QJsonObject fileEvent(uint32_t pluginId, int type, const QJsonArray& args, const QString& path) {
  return QJsonObject{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, kScope},
                                               {u"type"_s, type},
                                               {u"id"_s, static_cast<qint64>(pluginId)},
                                               {u"reserved"_s, 0},
                                               {u"args"_s, args}}},
                     {u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, path}}}}};
}

void postStart(uint32_t pluginId, const QString& path, bool upload) {
  CorePoster::instance().queue({fileEvent(pluginId, 7, {QJsonObject{{u"h"_s, 0}, {u"l"_s, upload ? 1 : 0}}}, path)});
}

void postEnd(uint32_t pluginId, const QString& path, qint64 size, int eventId, bool upload, bool succeeded) {
  const qint64 flags = (upload ? 1 : 0) | (succeeded ? 1 << 8 : 0);
  CorePoster::instance().queue(
      {fileEvent(pluginId, 6, {size, QJsonObject{{u"h"_s, eventId}, {u"l"_s, flags}}}, path)});
}

bool isSafeId(const QString& id) {
  static const QRegularExpression kSafe(u"^[A-Za-z0-9_.-]+$"_s);
  return !id.isEmpty() && id != u"."_s && id != u".."_s && kSafe.match(id).hasMatch();
}

// The deepest part of `path` that exists, resolved; empty when nothing does.
QString existingCanonical(QString path) {
  while (!path.isEmpty()) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    if (parent == path) break;
    path = parent;
  }
  return {};
}

// Whether a write to `out` failed for want of space: the system said so, or the disk holds less
// than the `left` bytes still to come.
bool isDiskFull(const QFile& out, qint64 left) {
  if (out.errorString().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) return true;
  const QStorageInfo disk(QFileInfo(out.fileName()).absolutePath());
  return disk.isValid() && disk.bytesAvailable() < std::max<qint64>(left, 1);
}

// A host's home as the demo stack leaves it: <root>/#templates/layouts.json names each host id's
// layout and <root>/#templates/<layout> holds the files a host of that layout starts with. Read
// afresh each time: it is needed only for a host without a folder yet, and a later start of the
// stack may write it anew while this core runs.
QString templateOf(const QString& root, const QString& id) {
  const QString templates = QDir(root).filePath(u"#templates"_s);
  QFile manifest(QDir(templates).filePath(u"layouts.json"_s));
  if (!manifest.open(QIODevice::ReadOnly)) return {};
  const QString layout = QJsonDocument::fromJson(manifest.readAll()).object().value(id).toString();
  if (!isSafeId(layout)) return {};
  const QString folder = QDir(templates).filePath(layout);
  return QFileInfo(folder).isDir() ? folder : QString();
}

// Makes a host's folder from its layout's template; nothing when the host has none. The copy is
// made beside the folder and renamed into place whole, so a core that stops midway leaves no half
// home to be taken for a seeded one, and of two cores making one host's folder at once the later
// one finds it there and drops its own.
void makeFromTemplate(const QString& root, const QString& id, const QString& base) {
  const QString from = templateOf(root, id);
  if (from.isEmpty()) return;
  QTemporaryDir making(QDir(root).filePath(u"#making-"_s + id + u"-XXXXXX"_s));
  if (!making.isValid()) return;
  std::error_code error;
  std::filesystem::copy(std::filesystem::path(QFile::encodeName(from).toStdString()),
                        std::filesystem::path(QFile::encodeName(making.path()).toStdString()),
                        std::filesystem::copy_options::recursive, error);
  if (error) return;
  // A temporary folder is the owner's only; a host's folder is as open as any the core makes.
  QFile::setPermissions(making.path(), QFileInfo(root).permissions());
  if (QDir().rename(making.path(), base)) making.setAutoRemove(false);
}

bool isInside(const QString& path, const QString& base) {
  return path == base || path.startsWith(base + u'/');
}

[[maybe_unused]] const bool kFileCommandRegistered = [] {
  extraCommands().insert(u"file"_s, [](const QJsonObject& command) {
    return FileTransfers::instance().handleCommand(command);
  });
  return true;
}();

}  // namespace

struct FileTransfers::Job {
  bool upload = true;
  QString shown;   // the source as the app named it: the events' path and the operations' key
  QString source;  // real paths
  QString targetFolder;
  qint64 total = 0;
  qint64 done = 0;
  QString failure;
};

struct FileTransfers::Plugin {
  std::deque<std::shared_ptr<Job>> waiting;
  std::vector<std::shared_ptr<Job>> paused;
  std::shared_ptr<Job> current;
  bool queuePaused = false;
  Stop stop = Stop::none;
  // The queue or the file was resumed while the current file was still stopping for its pause: it waits
  // instead of staying paused.
  bool resumeWhilePausing = false;
  bool stopping = false;
  std::condition_variable wake;
  std::thread worker;
};

// The rate a process starts with (bytes per second, none when unset): VN_CORE_STANDIN_FILE_RATE, which
// the demo stack sets so a transfer's progress shows.
FileTransfers::FileTransfers() : _rate(std::max<qint64>(0, qgetenv("VN_CORE_STANDIN_FILE_RATE").toLongLong())) {}

FileTransfers& FileTransfers::instance() {
  static FileTransfers transfers;
  return transfers;
}

FileTransfers::~FileTransfers() {
  std::vector<std::shared_ptr<Plugin>> plugins;
  {
    std::lock_guard lock(_mutex);
    for (const auto& state : std::as_const(_plugins)) {
      state->stopping = true;
      state->wake.notify_all();
      plugins.push_back(state);
    }
  }
  for (const auto& state : plugins) {
    if (state->worker.joinable()) state->worker.join();
  }
}

void FileTransfers::notePluginSession(uint32_t pluginId, const char* session) {
  const QString text = session == nullptr ? QString() : QString::fromUtf8(session);
  QString id = text.startsWith(u"standin-session-"_s) ? text.mid(16) : text;
  // A live host's session carries the live mark after its id; its files are the host's all the same.
  if (id.endsWith(QLatin1StringView(kLiveSessionMark))) id.chop(qsizetype(std::strlen(kLiveSessionMark)));
  if (!isSafeId(id)) id = u"plugin-"_s + QString::number(pluginId);
  std::lock_guard lock(_mutex);
  _remoteIds.insert(pluginId, id);
}

QString FileTransfers::remoteIdOf(uint32_t pluginId) const {
  std::lock_guard lock(_mutex);
  return _remoteIds.value(pluginId, u"plugin-"_s + QString::number(pluginId));
}

QString FileTransfers::root() {
  std::lock_guard lock(_mutex);
  if (_root.isEmpty()) {
    const QByteArray configured = qgetenv("VN_CORE_STANDIN_FILES");
    if (!configured.isEmpty()) {
      _root = QString::fromLocal8Bit(configured);
    } else {
      _tempRoot = std::make_unique<QTemporaryDir>();
      _root = _tempRoot->path();
    }
    QDir().mkpath(_root);
  }
  return _root;
}

std::optional<QString> FileTransfers::mapRemote(uint32_t pluginId, const QString& path) {
  QString text = path;
  text.replace(u'\\', u'/');
  if (text.size() >= 2 && text.at(1) == u':' && text.at(0).isLetter()) text = text.left(1) + text.mid(2);
  QStringList parts;
  for (const QString& part : text.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u".."_s) return std::nullopt;
    if (part != u"."_s) parts << part;
  }
  const QString filesRoot = root();
  const QString id = remoteIdOf(pluginId);
  const QString base = QDir(filesRoot).filePath(id);
  if (!QFileInfo::exists(base)) {
    // Two sessions of one host may map it at once; the second must find the first one's copy whole.
    std::lock_guard lock(_mutex);
    if (!QFileInfo::exists(base)) makeFromTemplate(filesRoot, id, base);
  }
  QDir().mkpath(base);
  const QString canonicalBase = QFileInfo(base).canonicalFilePath();
  const QString mapped = parts.isEmpty() ? base : base + u'/' + parts.join(u'/');
  // A link inside the folder may point out of it.
  if (!isInside(existingCanonical(mapped), canonicalBase)) return std::nullopt;
  return mapped;
}

FileTransfers::Plugin& FileTransfers::plugin(uint32_t pluginId) {
  std::shared_ptr<Plugin>& state = _plugins[pluginId];
  if (!state) {
    state = std::make_shared<Plugin>();
    Plugin* raw = state.get();
    state->worker = std::thread([this, pluginId, raw] { run(pluginId, raw); });
  }
  return *state;
}

int32_t FileTransfers::addUpload(uint32_t pluginId, const QString& local, const QString& remoteFolder,
                                 QString* why) {
  const std::optional<QString> target = mapRemote(pluginId, remoteFolder);
  if (!target) {
    *why = u"remote folder leaves the host's folder: "_s + remoteFolder;
    return kRefused;
  }
  return add(pluginId, true, QFileInfo(local).absoluteFilePath(), *target, local, why);
}

int32_t FileTransfers::addDownload(uint32_t pluginId, const QString& remote, const QString& localFolder,
                                   QString* why) {
  const std::optional<QString> source = mapRemote(pluginId, remote);
  if (!source) {
    *why = u"remote path leaves the host's folder: "_s + remote;
    return kRefused;
  }
  return add(pluginId, false, *source, QFileInfo(localFolder).absoluteFilePath(), remote, why);
}

int32_t FileTransfers::add(uint32_t pluginId, bool upload, const QString& source, const QString& target,
                           const QString& shown, QString* why) {
  if (!QFileInfo::exists(source)) {
    *why = u"no such source: "_s + shown;
    return kRefused;
  }
  std::lock_guard lock(_mutex);
  QString failure = std::exchange(_nextFailure, QString());
  if (failure == u"refuse"_s) {
    *why = u"refused by the control socket"_s;
    return kRefused;
  }
  auto job = std::make_shared<Job>();
  job->upload = upload;
  job->shown = shown;
  job->source = source;
  job->targetFolder = target;
  job->failure = failure;
  Plugin& state = plugin(pluginId);
  state.waiting.push_back(job);
  state.wake.notify_all();
  return kAccepted;
}

bool FileTransfers::transferState(uint32_t pluginId, int64_t* done, int64_t* total) {
  std::lock_guard lock(_mutex);
  const auto it = _plugins.constFind(pluginId);
  if (it == _plugins.cend() || !(*it)->current) return false;
  *done = (*it)->current->done;
  *total = (*it)->current->total;
  return true;
}

int32_t FileTransfers::operateQueue(uint32_t pluginId, int32_t op, const QString& path) {
  std::lock_guard lock(_mutex);
  Plugin& state = plugin(pluginId);
  switch (op) {
    case 2:
      state.queuePaused = true;
      break;
    case 3:
      // Resuming the queue resumes every paused file, as the app's queue does; a file paused on its
      // own and kept paused here would wait for ever while the app shows it waiting.
      state.queuePaused = false;
      state.waiting.insert(state.waiting.end(), state.paused.begin(), state.paused.end());
      state.paused.clear();
      if (state.current && state.stop == Stop::pause) state.resumeWhilePausing = true;
      break;
    case 4:
      state.waiting.clear();
      state.paused.clear();
      if (state.current) {
        state.stop = Stop::cancelAll;
      } else {
        postEnd(pluginId, QString(), 0, 2, true, false);
      }
      break;
    case 9: {
      if (state.current && state.current->shown == path) {
        state.stop = Stop::remove;
        break;
      }
      const auto matches = [&path](const std::shared_ptr<Job>& job) { return job->shown == path; };
      state.waiting.erase(std::remove_if(state.waiting.begin(), state.waiting.end(), matches), state.waiting.end());
      state.paused.erase(std::remove_if(state.paused.begin(), state.paused.end(), matches), state.paused.end());
      break;
    }
    default:
      return kRefused;
  }
  state.wake.notify_all();
  return kAccepted;
}

std::optional<int32_t> FileTransfers::operateFile(uint32_t pluginId, int32_t op, const QString& source) {
  if (op != 7 && op != 8) return std::nullopt;
  std::lock_guard lock(_mutex);
  Plugin& state = plugin(pluginId);
  const auto matches = [&source](const std::shared_ptr<Job>& job) { return job->shown == source; };
  if (op == 7) {
    if (state.current && matches(state.current)) {
      state.stop = Stop::pause;
      state.resumeWhilePausing = false;
    } else {
      const auto it = std::find_if(state.waiting.begin(), state.waiting.end(), matches);
      if (it == state.waiting.end()) return kRefused;
      state.paused.push_back(*it);
      state.waiting.erase(it);
    }
  } else if (state.current && matches(state.current) && state.stop == Stop::pause) {
    // The pause was accepted but the file is still stopping: refusing would leave it paused here
    // while the app, told a moment ago that it paused, now asks for it back. It waits again once
    // it has stopped, as the queue's resume has it.
    state.resumeWhilePausing = true;
  } else {
    const auto it = std::find_if(state.paused.begin(), state.paused.end(), matches);
    if (it == state.paused.end()) return kRefused;
    state.waiting.push_back(*it);
    state.paused.erase(it);
  }
  state.wake.notify_all();
  return kAccepted;
}

QString FileTransfers::handleCommand(const QJsonObject& command) {
  std::lock_guard lock(_mutex);
  if (command.contains(u"rate"_s)) _rate = std::max<qint64>(0, command.value(u"rate"_s).toInteger());
  if (command.contains(u"fail"_s)) {
    const QString failure = command.value(u"fail"_s).toString();
    if (failure != u"refuse"_s && failure != u"midway"_s && failure != u"vanish"_s) {
      return u"file fail must be \"refuse\", \"midway\" or \"vanish\""_s;
    }
    _nextFailure = failure;
  }
  if (!command.contains(u"rate"_s) && !command.contains(u"fail"_s)) return u"file needs \"rate\" or \"fail\""_s;
  return {};
}

void FileTransfers::run(uint32_t pluginId, Plugin* state) {
  std::unique_lock lock(_mutex);
  while (true) {
    state->wake.wait(lock, [state] { return state->stopping || (!state->queuePaused && !state->waiting.empty()); });
    if (state->stopping) return;
    const std::shared_ptr<Job> job = state->waiting.front();
    state->waiting.pop_front();
    state->current = job;
    state->stop = Stop::none;
    job->done = 0;
    postStart(pluginId, job->shown, job->upload);
    copy(pluginId, *state, lock, job);
    state->current.reset();
  }
}

void FileTransfers::copy(uint32_t pluginId, Plugin& state, std::unique_lock<std::mutex>& lock,
                         const std::shared_ptr<Job>& job) {
  const QString failure = job->failure;
  job->failure.clear();
  lock.unlock();
  if (failure == u"vanish"_s) {
    if (QFileInfo(job->source).isDir()) {
      QDir(job->source).removeRecursively();
    } else {
      QFile::remove(job->source);
    }
  }
  // The files of the job: one, or every file of a tree, with their targets.
  QList<std::pair<QString, QString>> files;
  QStringList folders;
  qint64 total = 0;
  const QFileInfo top(job->source);
  const QString topTarget = QDir(job->targetFolder).filePath(top.fileName());
  bool missing = !top.exists();
  if (top.isDir()) {
    folders << topTarget;
    QDirIterator it(job->source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      const QFileInfo entry = it.fileInfo();
      const QString target = topTarget + u'/' + QDir(job->source).relativeFilePath(entry.filePath());
      if (entry.isDir()) {
        folders << target;
      } else {
        files.append({entry.filePath(), target});
        total += entry.size();
      }
    }
  } else if (!missing) {
    files.append({job->source, topTarget});
    total = top.size();
  }
  QDir().mkpath(job->targetFolder);
  for (const QString& folder : std::as_const(folders)) QDir().mkpath(folder);

  lock.lock();
  job->total = total;
  int64_t rate = _rate;
  lock.unlock();

  auto started = std::chrono::steady_clock::now();
  qint64 moved = 0;  // bytes copied by this run, for the rate
  QStringList parts;
  bool failed = missing;
  bool noSpace = false;
  Stop stop = Stop::none;
  for (const auto& [source, target] : std::as_const(files)) {
    if (failed || stop != Stop::none) break;
    const QString part = target + kPartSuffix;
    parts << part;
    QFile in(source);
    QFile out(part);
    const qint64 size = QFileInfo(source).size();
    qint64 offset = QFileInfo::exists(part) ? QFileInfo(part).size() : 0;
    if (offset > size) offset = 0;
    if (!in.open(QIODevice::ReadOnly) || !out.open(offset > 0 ? QIODevice::Append : QIODevice::WriteOnly) ||
        !in.seek(offset)) {
      failed = true;
      break;
    }
    lock.lock();
    job->done += offset;
    lock.unlock();
    qint64 left = size - offset;
    while (left > 0 || size == 0) {
      lock.lock();
      // A paused queue keeps its current file and waits.
      state.wake.wait(lock, [&state] { return !state.queuePaused || state.stop != Stop::none || state.stopping; });
      stop = state.stopping ? Stop::pause : state.stop;
      const bool halfway = failure == u"midway"_s && job->done * 2 >= total;
      lock.unlock();
      if (stop != Stop::none) break;
      if (halfway) {
        failed = true;
        break;
      }
      if (size == 0) break;
      const qint64 chunk = rate > 0 ? std::clamp<qint64>(rate / 20, 1, kChunk) : kChunk;
      const QByteArray bytes = in.read(std::min(chunk, left));
      if (bytes.isEmpty() || out.write(bytes) != bytes.size()) {
        failed = true;
        noSpace = isDiskFull(out, left - bytes.size());
        break;
      }
      left -= bytes.size();
      moved += bytes.size();
      lock.lock();
      job->done += bytes.size();
      if (_rate != rate) {
        // A rate set on the control socket holds from here on, for the running transfer too.
        rate = _rate;
        started = std::chrono::steady_clock::now();
        moved = 0;
      }
      if (rate > 0) {
        // Waits out the rate, woken early by a pause or a cancel.
        const auto due = started + std::chrono::milliseconds(moved * 1000 / rate);
        state.wake.wait_until(lock, due, [&state] { return state.stop != Stop::none || state.stopping; });
      }
      lock.unlock();
    }
    // What is still buffered reaches the disk here; a disk that is full now fails the copy too.
    if (!failed && !out.flush()) {
      failed = true;
      noSpace = isDiskFull(out, left);
    }
    out.close();
    if (failed || stop != Stop::none) {
      // A part on a full disk is no use to a resume and only keeps the disk full.
      if (noSpace) {
        QFile::remove(part);
        parts.removeLast();
      }
      break;
    }
    // Replaced in one step, so a rename that fails leaves the file it would have replaced.
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(),
                            renameError);
    if (renameError) {
      failed = true;
      break;
    }
    parts.removeLast();
  }

  if (stop == Stop::remove || stop == Stop::cancelAll) {
    for (const QString& part : std::as_const(parts)) QFile::remove(part);
  }
  lock.lock();
  if (stop == Stop::pause) {
    if (!state.stopping) {
      if (state.resumeWhilePausing) {
        state.waiting.push_back(job);
      } else {
        state.paused.push_back(job);
      }
    }
    state.resumeWhilePausing = false;
  } else if (stop == Stop::remove) {
    postEnd(pluginId, job->shown, total, 1, job->upload, false);
  } else if (stop == Stop::cancelAll) {
    postEnd(pluginId, job->shown, total, 2, job->upload, false);
  } else {
    postEnd(pluginId, job->shown, total, 3, job->upload, !failed);
  }
  if (failed) {
    std::fprintf(stderr, "[core standin] file transfer failed: %s%s\n", job->shown.toUtf8().constData(),
                 noSpace ? ": no space left on the target's disk" : "");
  }
}

}  // namespace vn::core_standin
