#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "i_logger.h"

namespace logger_test {

// Records every call with its level, so a test can tell which sink got what, in which order.
class RecordingSink final : public ILogger {
 public:
  void logInfo(const QString& text) override { lines << QStringLiteral("info:") + text; }
  void logDebug(const QString& text) override { lines << QStringLiteral("debug:") + text; }
  void logWarning(const QString& text) override { lines << QStringLiteral("warning:") + text; }
  void logError(const QString& text, const std::optional<QString>& error) override {
    lines << QStringLiteral("error:") + text + QStringLiteral("|") +
                 error.value_or(QStringLiteral("<none>"));
  }
  void logRaw(const QString& text) override { lines << QStringLiteral("raw:") + text; }

  QStringList lines;
};

}  // namespace logger_test
