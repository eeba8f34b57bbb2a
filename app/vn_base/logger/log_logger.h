#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "i_logger.h"
#include "log_head_info.h"
#include "log_level.h"

class QFile;
class LogIoQueue;

// The main window's file log. Every line is formatted on the caller's thread (engine number, local
// time, level mark) and handed to one worker thread that owns the file: it echoes the line to the
// console, appends it to shell.log in the log folder, and starts a new file, keeping the old one as
// shell.<yyyyMMdd-HHmmss>.log, at every change of folder and whenever the file passes 0x500000
// characters. No file error ever reaches a caller: each is printed and the queue goes on.
class LogLogger final : public ILogger {
 public:
  using Printer = std::function<void(const QString& line)>;
  using HeadProvider = std::function<LogHeadInfo()>;
  using FolderProvider = std::function<QString()>;

  // Characters (UTF-16 units) a file may take before the next line starts a new one.
  static constexpr qint64 kMaxFileChars = 0x500000;

  // The main window's instance, created at first use and never destroyed: it outlives every
  // static that might still log at exit.
  static LogLogger& instance();

  // Prints to standard error unless a printer is given (tests read the lines; it is called from
  // the worker thread).
  explicit LogLogger(Printer printer = {});
  // Runs the queued operations, then closes the file.
  ~LogLogger() override;

  // Set before init. The head block of each new file; empty sections without it.
  void setHeadProvider(HeadProvider provider);
  // Set before init. Where the log goes when a folder turns out unwritable ("log" in the user
  // application-support folder); without one the log stays in the unwritable folder.
  void setFallbackFolderProvider(FolderProvider provider);

  // `path` is also the app's log folder: later moves stay inside it or the fallback folder.
  void init(const QString& path);
  // Clears the debug flag; nothing sets it.
  void setIsDebug() { _isDebug = false; }
  bool isDebug() const { return _isDebug; }

  void logInfo(const QString& text) override;
  // The console only, never the file.
  void logDebug(const QString& text) override;
  void logWarning(const QString& text) override;
  // An error line, then the error's text as a trace line unless it is empty or "null".
  void logError(const QString& text, const std::optional<QString>& error) override;
  // The text alone (trailing blanks removed) becomes the line.
  void logRaw(const QString& text) override;

  // Moves the log to `path` (a new file there) unless it is the current folder or empty.
  void updateLogPath(const QString& path);
  QString logPath() const;
  // Whether `path` is the app's log folder (the one of init), the fallback folder, or inside one
  // of them: the only places another part of the app may move the log to.
  bool isInLogFolder(const QString& path) const;
  // The text with CR, LF and the other control characters (tab aside) written as escapes, so
  // one message is always one line.
  static QString escapeControls(const QString& text);
  // Queues the flush and close of the file (exit).
  void closeIoSink();
  // Blocks until everything queued so far has reached the file (exit, tests, benchmarks).
  void waitForIdle();

  // Set before init. In the USB-over-IP helper mode (several helper processes may run beside the
  // main window) each process writes a file of its own, "usbip.<yyyyMMdd-HHmmss>.log", named when
  // the log moves to a folder, instead of shell.log.
  void setUsbIpMode(bool on) { _usbIpMode = on; }
  bool isUsbIpMode() const { return _usbIpMode; }

  // The base of the file names at `localTime`: "shell", or "usbip." and the time in the helper
  // mode.
  static QString logFileBaseName(bool usbIpMode, const QDateTime& localTime);
  // The name of the current file in `folder` and the name a full one is kept under.
  static QString currentFileName(bool usbIpMode = false, const QDateTime& localTime = {});
  static QString keptFileName(const QDateTime& localTime, bool usbIpMode = false);
  // The stable number of this engine that every line carries.
  static qint64 engineNumber();
  // The file line of `message` at `level`, at `localTime`.
  static QString formatLine(LogLevel level, const QString& message, const QDateTime& localTime);

 private:
  void log(LogLevel level, const QString& text, bool format = true);
  void print(const QString& line) const;
  // print, for a line the console shows at `level` (a given printer takes every line).
  void echo(LogLevel level, const QString& line) const;

  // Worker thread only.
  void writeLog(const QString& line);
  void createLogFile(const QString& folder);
  void moveToFolder(const QString& folder);
  // The error when `folder` cannot take a file.
  std::optional<QString> checkDirectoryWritePermission(const QString& folder);
  void ensureLogFileCreated();
  bool renameExistingLogFileIfNeeded();
  void openIoSinkAndWriteHead();
  bool reopenForAppend();
  void closeSink();
  void flushSink();

  Printer _printer;
  std::atomic<bool> _isDebug{false};
  std::atomic<bool> _usbIpMode{false};
  HeadProvider _headProvider;
  FolderProvider _fallbackFolder;

  mutable std::mutex _pathMutex;
  QString _logPath;
  QString _homeFolder;

  // Owned by the worker thread.
  QString _fileFolder;
  QString _fileName;  // the current file's name in _fileFolder
  std::unique_ptr<QFile> _sink;
  qint64 _charCount = 0;
  bool _headReady = false;
  QString _head;

  std::unique_ptr<LogIoQueue> _queue;  // last: its worker stops before the members above go
};
