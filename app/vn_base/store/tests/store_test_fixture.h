#pragma once

#include <QtCore/QStringList>

#include <mutex>
#include <ostream>

#include "await_task.h"
#include "i_logger.h"
#include "temp_dir_test.h"

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Keeps every log line; stores log from their worker thread too.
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
  bool contains(const QString& part) const {
    const QStringList all = lines();
    for (const QString& line : all) {
      if (line.contains(part)) {
        return true;
      }
    }
    return false;
  }

 private:
  void add(const QString& line) {
    std::lock_guard lock(_mutex);
    _lines << line;
  }

  mutable std::mutex _mutex;
  QStringList _lines;
};

// A temporary folder as the stores' folder, a recording log sink, and every box closed after each
// case, so a "restart" is closing the boxes and opening them again.
class StoreTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Closes every box and forgets the preferences box, as a new main window would start.
  void restart();

  RecordingLogger log;
};
