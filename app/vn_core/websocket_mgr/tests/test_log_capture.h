#pragma once

#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include "i_logger.h"
#include "vn_logger.h"

// Collects every log line of a test, with its level, and puts the previous sink back after.
class TestLogCapture final : public ILogger {
 public:
  TestLogCapture() : _previous(&VnLogger::impl()) { VnLogger::setImpl(this); }
  ~TestLogCapture() override { VnLogger::setImpl(_previous); }

  void logInfo(const QString& t) override { add(QStringLiteral("I "), t); }
  void logDebug(const QString& t) override { add(QStringLiteral("D "), t); }
  void logWarning(const QString& t) override { add(QStringLiteral("W "), t); }
  void logError(const QString& t, const std::optional<QString>&) override { add(QStringLiteral("E "), t); }
  void logRaw(const QString& t) override { add(QStringLiteral("R "), t); }

  QStringList lines() const {
    QMutexLocker lock(&_mutex);
    return _lines;
  }
  bool contains(const QString& part) const {
    const QStringList all = lines();
    for (const QString& l : all)
      if (l.contains(part)) return true;
    return false;
  }
  int count(const QString& part) const {
    int n = 0;
    const QStringList all = lines();
    for (const QString& l : all) n += l.contains(part) ? 1 : 0;
    return n;
  }

 private:
  void add(const QString& level, const QString& text) {
    QMutexLocker lock(&_mutex);
    _lines.append(level + text);
  }
  ILogger* _previous;
  mutable QMutex _mutex;
  QStringList _lines;
};
