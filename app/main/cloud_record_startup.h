#pragma once

#include <qcoro/qcorotask.h>

namespace vn::app {

// The main window's cloud-recording uploads: the notice service's hand-over goes to the manager,
// whose store opens (and loop starts) here; closed again before the boxes at exit.
class CloudRecordStartup final {
 public:
  CloudRecordStartup() = delete;

  static QCoro::Task<> start();
  static QCoro::Task<> stop();
};

}  // namespace vn::app
