#pragma once

#include <QtCore/QStringList>

#include <mutex>
#include <ostream>

#include "await_task.h"
#include "recording_logger.h"
#include "temp_dir_test.h"
#include "qstring_print.h"

using ConfigRecordingLogger = vn::test::RecordingLogger;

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
