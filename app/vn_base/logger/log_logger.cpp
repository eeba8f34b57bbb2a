/*
 * Formats log lines on the calling thread and hands them to the worker of a LogIoQueue, which
 * echoes them and writes them to the current file. The sink, the file name, the character count
 * and the head are used on that worker without a lock, while the log path and the home folder are
 * shared between threads under _pathMutex. A change of folder is queued like a line, so lines
 * logged before it still go to the old file. A full file is renamed with a time stamp, and a new
 * one starts with the head block. The providers are stored without a lock, so they have to be set
 * before init queues the work that reads them.
 */
#include "log_logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>

#include "log_io_queue.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Log lines name accounts, hosts and addresses: the files are the user's alone, like every other
// file the app writes.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the file owner-only, and narrows one left by an earlier version before writing to it.
bool openOwnerOnly(QFile& file) {
  // The permission argument counts only when open creates the file, so an existing one needs the
  // separate setPermissions.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly)) return false;
  file.setPermissions(kOwnerOnly);
  return true;
}

QString withoutTrailingSpace(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

// The marks differ in spacing too: info gives "- info -", warning gives "+warning+".
QString levelMark(LogLevel level) {
  const QString name = loggerLevel(level);
  switch (level) {
    case LogLevel::trace:
      return u"# "_s + name + u" #"_s;
    case LogLevel::debug:
      return u"= "_s + name + u" ="_s;
    case LogLevel::warning:
      return u"+"_s + name + u"+"_s;
    case LogLevel::error:
      return u"* "_s + name + u" *"_s;
    case LogLevel::raw:
    case LogLevel::info:
      break;
  }
  return u"- "_s + name + u" -"_s;
}

bool isSameOrInside(const QString& path, const QString& folder) {
  // QDir would take an empty folder for the working directory.
  if (folder.trimmed().isEmpty()) return false;
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  const QString root = QDir::cleanPath(QDir(folder).absolutePath());
  // The added slash keeps siblings out: /logs2 starts with /logs but is not inside it.
  return clean == root || clean.startsWith(root + u'/');
}

QDateTime localNow() { return QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()); }

}  // namespace

// Never deleted, so logging still works while other static objects are destroyed at exit. No
// destructor drains the queue then; waitForIdle does that.
LogLogger& LogLogger::instance() {
  static LogLogger* logger = new LogLogger();
  return *logger;
}

LogLogger::LogLogger(Printer printer)
    : _printer(std::move(printer)),
      _queue(std::make_unique<LogIoQueue>([this] { flushSink(); })) {}

LogLogger::~LogLogger() {
  // The worker must have ended before the sink is closed, since both use _sink without a lock.
  _queue.reset();
  closeSink();
}

void LogLogger::setHeadProvider(HeadProvider provider) { _headProvider = std::move(provider); }

void LogLogger::init(const QString& path) {
  {
    // The lock ends with this block, as updateLogPath takes the same mutex.
    std::lock_guard lock(_pathMutex);
    _homeFolder = path;
  }
  updateLogPath(path);
}

// Accepts the folder given to init and the fallback folder. A folder set later through
// updateLogPath does not count, because _homeFolder does not follow it.
bool LogLogger::isInLogFolder(const QString& path) const {
  if (path.trimmed().isEmpty()) return false;
  QString home;
  {
    std::lock_guard lock(_pathMutex);
    home = _homeFolder;
  }
  return isSameOrInside(path, home) || (_fallbackFolder && isSameOrInside(path, _fallbackFolder()));
}

// Keeps one message on one line of the file by spelling out its line breaks and other controls;
// tabs stay. The first loop finds the first control, so ordinary text is returned after a single
// scan without being rebuilt.
QString LogLogger::escapeControls(const QString& text) {
  qsizetype first = 0;
  const auto isControl = [](char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x7f || c == 0x85 || c == 0x2028 || c == 0x2029;
  };
  while (first < text.size() && !isControl(text.at(first).unicode())) ++first;
  if (first == text.size()) return text;
  QString out = text.left(first);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\n') {
      out += u"\\n"_s;
    } else if (c == u'\r') {
      out += u"\\r"_s;
    } else if (isControl(c)) {
      out += u"\\u"_s + QString::number(c, 16).rightJustified(4, u'0');
    } else {
      out += QChar(c);
    }
  }
  return out;
}

void LogLogger::setFallbackFolderProvider(FolderProvider provider) {
  _fallbackFolder = std::move(provider);
}

qint64 LogLogger::engineNumber() {
  // Read once: asking the system for the process id is a system call per line.
  static const qint64 number = QCoreApplication::applicationPid();
  return number;
}

QString LogLogger::logFileBaseName(bool usbIpMode, const QDateTime& localTime) {
  if (!usbIpMode) return u"shell"_s;
  return u"usbip."_s + localTime.toString(u"yyyyMMdd-HHmmss"_s);
}

QString LogLogger::currentFileName(bool usbIpMode, const QDateTime& localTime) {
  return logFileBaseName(usbIpMode, localTime) + u".log"_s;
}

// A kept usbip file therefore carries two stamps, as in usbip.STAMP.STAMP.log, and a shell file
// one.
QString LogLogger::keptFileName(const QDateTime& localTime, bool usbIpMode) {
  // The base name is taken anew, at the time of keeping.
  return logFileBaseName(usbIpMode, localTime) + u'.' + localTime.toString(u"yyyyMMdd-HHmmss"_s) +
         u".log"_s;
}

QString LogLogger::formatLine(LogLevel level, const QString& message, const QDateTime& localTime) {
  // Built from the numbers: parsing a date format for every line costs more than the rest.
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  // The stamp takes 23 characters and the closing zero.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(),
                date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
  return u"["_s + QString::number(engineNumber()) + u"] "_s + QLatin1StringView(stamp) + u' ' +
         levelMark(level) + u"  "_s + withoutTrailingSpace(message);
}

void LogLogger::print(const QString& line) const {
  if (_printer) {
    _printer(line);
    return;
  }
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fputs(bytes.constData(), stderr);
}

// An injected printer gets every level; the level filter applies to the console alone. The log's
// own failure messages call print directly and pass the filter by.
void LogLogger::echo(LogLevel level, const QString& line) const {
  if (!_printer && !VnLogger::consoleShows(level)) return;
  print(line);
}

void LogLogger::log(LogLevel level, const QString& text, bool format) {
  // Trimmed before escaping, or a closing line feed would turn into a visible \n. Formatting
  // before the queue gives the line the time of its call, not of its writing.
  const QString message = escapeControls(withoutTrailingSpace(text));
  if (message.trimmed().isEmpty()) return;
  QString line = format ? formatLine(level, message, localNow()) : message;
  // The queue's own lines (its warnings) belong where the queue is now, not behind later lines.
  if (_queue->isWorkerThread()) {
    echo(level, line);
    writeLog(line);
    return;
  }
  _queue->enqueue([this, level, line = std::move(line)] {
    echo(level, line);
    writeLog(line);
  });
}

void LogLogger::logInfo(const QString& text) { log(LogLevel::info, text); }
void LogLogger::logWarning(const QString& text) { log(LogLevel::warning, text); }
void LogLogger::logRaw(const QString& text) { log(LogLevel::raw, text, false); }

// Debug lines are echoed only; they are not written to the file.
void LogLogger::logDebug(const QString& text) {
  const QString message = escapeControls(withoutTrailingSpace(text));
  if (message.trimmed().isEmpty()) return;
  // Through the queue all the same, so the console keeps the order of the calls.
  _queue->enqueue([this, line = formatLine(LogLevel::debug, message, localNow())] { echo(LogLevel::debug, line); });
}

void LogLogger::logError(const QString& text, const std::optional<QString>& error) {
  log(LogLevel::error, text);
  if (!error) return;
  const QString trace = error->trimmed();
  // The trace becomes a line of its own, its breaks escaped by log; the text "null" counts as no
  // trace.
  if (!trace.isEmpty() && trace != u"null"_s) log(LogLevel::trace, trace);
}

QString LogLogger::logPath() const {
  std::lock_guard lock(_pathMutex);
  return _logPath;
}

void LogLogger::updateLogPath(const QString& path) {
  // An emptied setting keeps the current folder: an empty folder would mean the working directory.
  if (path.trimmed().isEmpty()) return;
  {
    std::lock_guard lock(_pathMutex);
    // Queuing the same folder again would rename the current file and start a new one.
    if (path == _logPath) return;
    // Changes at once, while the file follows when the worker gets there, so logPath() can be
    // ahead of it.
    _logPath = path;
  }
  _queue->enqueue([this, path] { moveToFolder(path); });
}

void LogLogger::closeIoSink() {
  _queue->enqueue([this] { closeSink(); });
}

void LogLogger::waitForIdle() {
  // The worker would wait for its own running operation and never return.
  if (!_queue->isWorkerThread()) _queue->waitForIdle();
}

// --- worker thread ---

void LogLogger::moveToFolder(const QString& folder) {
  // Comes before the probe because opening the log file creates a missing folder.
  createLogFile(folder);
  const std::optional<QString> error = checkDirectoryWritePermission(folder);
  if (!error) return;
  const QString fallback = _fallbackFolder ? _fallbackFolder() : QString();
  if (!fallback.isEmpty() && fallback != folder) {
    {
      std::lock_guard lock(_pathMutex);
      // Keeps logPath() in step with the folder really used.
      _logPath = fallback;
    }
    createLogFile(fallback);
  }
  // Written once the log has a folder it can write to.
  logWarning(
      u"[log_logger] [_checkDirectoryWritePermission] failed to check directory write permission, error: "_s +
      *error);
}

void LogLogger::createLogFile(const QString& folder) {
  _fileFolder = folder;
  // Set once per folder change; a rollover reuses it, so a usbip file keeps the stamp of the move.
  _fileName = currentFileName(_usbIpMode, localNow());
  ensureLogFileCreated();
}

// Returns nullopt when the folder passes. The flush matters because QFile buffers, so a failing
// write may show only there; a probe that cannot be removed counts as an error too.
std::optional<QString> LogLogger::checkDirectoryWritePermission(const QString& folder) {
  QFile probe(QDir(folder).filePath(u".permission_test"_s));
  QString error;
  if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly)) {
    error = probe.errorString();
  } else if (probe.write("test") != 4 || !probe.flush()) {
    error = probe.errorString();
    probe.close();
  } else {
    probe.close();
    if (probe.remove()) return std::nullopt;
    error = probe.errorString();
  }
  return error;
}

void LogLogger::writeLog(const QString& line) {
  // Until a folder is set, lines are echoed only.
  if (_fileFolder.isEmpty()) return;
  // Counted before writing, so the line that would pass the limit opens the new file instead of
  // ending the old one. The 1 is the line feed.
  _charCount += line.size() + 1;
  if (_charCount > kMaxFileChars) ensureLogFileCreated();
  if (!_sink) return;
  if (_sink->write(line.toUtf8().append('\n')) < 0) {
    // Printed and not logged: on this thread log would call writeLog again, fail again and
    // recurse.
    print(u"[log_logger] [_writeLog] writeln error: "_s + _sink->errorString());
  }
}

void LogLogger::ensureLogFileCreated() {
  if (renameExistingLogFileIfNeeded()) {
    openIoSinkAndWriteHead();
    return;
  }
  // The full file could not be put aside: go on writing to it rather than drop lines. The count
  // stays where it is, so a rollover that failed is tried again at the next line.
  reopenForAppend();
}

bool LogLogger::renameExistingLogFileIfNeeded() {
  const QString current = QDir(_fileFolder).filePath(_fileName);
  if (!QFileInfo::exists(current)) return true;
  // closeSink sets the count to zero, but a failed rename needs the old value.
  const qint64 count = _charCount;
  // Windows does not let an open file be renamed.
  closeSink();
  _charCount = count;
  QFile file(current);
  // QFile::rename does not overwrite, so a second rollover within the same second finds its name
  // taken and fails.
  if (file.rename(QDir(_fileFolder).filePath(keptFileName(localNow(), _usbIpMode)))) return true;
  print(u"[log_logger] [_renameExistingLogFileIfNeeded] shellFile rename failed, error is : "_s +
        file.errorString());
  return false;
}

void LogLogger::openIoSinkAndWriteHead() {
  closeSink();
  QDir().mkpath(_fileFolder);
  auto file = std::make_unique<QFile>(QDir(_fileFolder).filePath(_fileName));
  if (!openOwnerOnly(*file)) {
    print(u"[log_logger] [_ensureLogFileCreated] logFile create failed, error is : "_s +
          file->errorString());
    // Leaves _sink empty, and writeLog then drops lines.
    return;
  }
  // Built for the first file and reused, so the provider runs once.
  if (!_headReady) {
    _head = _headProvider ? _headProvider().headBlock() : LogHeadInfo().headBlock();
    _headReady = true;
  }
  if (file->write(_head.toUtf8().append('\n')) < 0) {
    print(u"[log_logger] [_ensureLogFileCreated] logFile create failed, error is : "_s +
          file->errorString());
  }
  // The head counts towards the limit of the new file.
  _charCount = _head.size() + 1;
  _sink = std::move(file);
}

bool LogLogger::reopenForAppend() {
  if (_sink) return true;
  auto file = std::make_unique<QFile>(QDir(_fileFolder).filePath(_fileName));
  if (!openOwnerOnly(*file)) {
    print(u"[log_logger] [_ensureLogFileCreated] logFile create failed, error is : "_s +
          file->errorString());
    return false;
  }
  // A file taken over at start-up counts what it already holds.
  _charCount = std::max(_charCount, file->size());
  _sink = std::move(file);
  return true;
}

void LogLogger::flushSink() {
  if (_sink && !_sink->flush()) {
    print(u"[log_logger] [_writeLog] writeln error: "_s + _sink->errorString());
  }
}

// May be called with no file open; the count is reset in either case.
void LogLogger::closeSink() {
  if (!_sink) {
    _charCount = 0;
    return;
  }
  if (!_sink->flush()) {
    print(u"[log_logger] [_closeIoSink] close file handle error: "_s + _sink->errorString() +
          u", stackTrace: "_s);
  }
  _sink->close();
  _sink.reset();
  _charCount = 0;
}
