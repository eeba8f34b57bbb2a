#pragma once

#include <QtCore/QStringList>

#include <mutex>
#include <ostream>

#include "await_task.h"
#include "i_logger.h"
#include "temp_dir_test.h"

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Keeps every log line.
class ConfigRecordingLogger final : public ILogger {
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

 private:
  void add(const QString& line) {
    std::lock_guard lock(_mutex);
    _lines << line;
  }

  mutable std::mutex _mutex;
  QStringList _lines;
};

// The stores' folder in a temporary folder, VNConfig closed and unconfigured after each case, and
// the path definitions uninitialised.
class ConfigTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads a raw text of the "config" store.
  std::optional<QString> rawConfig(const QString& key);
  void setRawConfig(const QString& key, const std::optional<QString>& value);

  ConfigRecordingLogger log;
};
