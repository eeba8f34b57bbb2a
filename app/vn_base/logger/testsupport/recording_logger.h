#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>
#include <optional>

#include "i_logger.h"

namespace vn::test {

// Keeps every log line as "<level>:<text>" (raw lines as they are); safe for loggers called from
// worker threads, as the stores and the file log do.
class RecordingLogger final : public ILogger {
 public:
  void logInfo(const QString& text) override { add(QStringLiteral("info:") + text); }
  void logDebug(const QString& text) override { add(QStringLiteral("debug:") + text); }
  void logWarning(const QString& text) override { add(QStringLiteral("warning:") + text); }
  void logError(const QString& text, const std::optional<QString>&) override {
    add(QStringLiteral("error:") + text);
  }
  void logRaw(const QString& text) override { add(text); }

  QStringList lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
  }
  // Lines that contain `part`.
  QStringList matching(const QString& part) const {
    QStringList found;
    const QStringList all = lines();
    for (const QString& line : all) {
      if (line.contains(part)) found << line;
    }
    return found;
  }
  bool contains(const QString& part) const { return !matching(part).isEmpty(); }
  void clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
  }

 private:
  void add(const QString& line) {
    std::lock_guard lock(_mutex);
    _lines << line;
  }

  mutable std::mutex _mutex;
  QStringList _lines;
};

}  // namespace vn::test
