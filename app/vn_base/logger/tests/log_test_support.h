/*
 * Lets tests compare log output as exact text. The clock is installed while the fixture is built,
 * makeLogger then hands out loggers whose console lines land in a mutex-guarded list, and linesOf
 * and logFiles read back what reached the disk. makeLogger does not call init, so a test does that
 * itself.
 */
#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <memory>
#include <mutex>

#include "log_head_info.h"
#include "log_logger.h"
#include "manual_time_source.h"
#include "temp_dir_test.h"
#include "time_source.h"

// A file log in a temporary folder, on a clock that stands still, with the console captured.
class LogLoggerTest : public vn::test::TempDirTest {
 protected:
  // 2025-01-02 03:04:05 local time.
  static qint64 startMs() {
    return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch();
  }

  static LogHeadInfo testHead() {
    return {{{QStringLiteral("appName"), QStringLiteral("Vornic")},
             {QStringLiteral("buildNumber"), QStringLiteral("7")},
             {QStringLiteral("packageName"), QStringLiteral("vornic")},
             {QStringLiteral("version"), QStringLiteral("1.2.3")}},
            {{QStringLiteral("computerName"), QStringLiteral("pc")}}};
  }

  std::unique_ptr<LogLogger> makeLogger() {
    auto logger = std::make_unique<LogLogger>([this](const QString& line) {
      std::lock_guard lock(_consoleMutex);
      _console << line;
    });
    logger->setHeadProvider(&testHead);
    return logger;
  }

  QStringList console() {
    std::lock_guard lock(_consoleMutex);
    return _console;
  }

  static QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Text ending in a newline splits into one extra empty piece: "a\nb\n" gives a, b and an empty
    // string. Only that piece goes, so a blank line before it is kept.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  static QStringList logFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("shell*.log")}, QDir::Files, QDir::Name);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(startMs());
  // Must stay declared after _clock: members are initialised in declaration order, and the guard
  // is built from the clock.
  vn::toolkit::ScopedTimeSource _clockGuard{_clock};

 private:
  std::mutex _consoleMutex;
  QStringList _console;
};
