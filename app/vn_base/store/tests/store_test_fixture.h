#pragma once

#include <QtCore/QStringList>

#include <mutex>
#include <ostream>

#include "await_task.h"
#include "recording_logger.h"
#include "temp_dir_test.h"
#include "qstring_print.h"

using RecordingLogger = vn::test::RecordingLogger;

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
