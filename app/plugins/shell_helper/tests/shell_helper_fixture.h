#pragma once

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "recording_logger.h"
#include "shell_helper_standin.h"
#include "temp_dir_test.h"
#include "vn_logger.h"

namespace shell_test {

namespace standin = vn::plugins::shell_helper;

// The stand-in native side installed in this process, with its call log read from where this
// test began.
class ShellHelperTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    standin::install();
    standin::clearAnswers();
    standin::clearCalls();
    QFile file(standin::callLogPath());
    _logStart = file.exists() ? file.size() : 0;
  }
  void TearDown() override {
    standin::clearAnswers();
    standin::uninstall();
    VnLogger::setImpl(nullptr);
  }

  // The call-log lines written since the test began.
  QList<QJsonObject> logLines() const {
    QFile file(standin::callLogPath());
    QList<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    file.seek(_logStart);
    while (!file.atEnd()) {
      const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
      if (line.isObject()) lines << line.object();
    }
    return lines;
  }
  // The arguments of the last call of `method` on `channel`.
  QJsonValue lastArguments(const QString& method, const QString& channel = QStringLiteral("shell_helper")) const {
    const QList<QJsonObject> lines = logLines();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
      if (line->value(QStringLiteral("method")) == method && line->value(QStringLiteral("channel")) == channel) {
        return line->value(QStringLiteral("arguments"));
      }
    }
    return QJsonValue(QJsonValue::Undefined);
  }
  static QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

  vn::test::RecordingLogger log;

 private:
  qint64 _logStart = 0;
};

}  // namespace shell_test
