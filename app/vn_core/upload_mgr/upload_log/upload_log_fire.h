#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The main window's sending of the close records that session windows hand over, so that a
// record is not lost when its window closes right after.
class UploadLogFire final {
 public:
  static UploadLogFire& instance();

  // Sends one UploadLogRequest; the answer is not examined, an error is logged and dropped.
  QCoro::Task<> fireHttpRequest(QString record);

 private:
  UploadLogFire() = default;
};
