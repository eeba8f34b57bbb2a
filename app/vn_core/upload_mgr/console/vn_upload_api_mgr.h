#pragma once

#include <QtCore/QCborMap>

#include <qcoro/qcorotask.h>

#include <optional>

#include "console_upload_data.h"
#include "console_upload_params.h"

// Sends log uploads. Never throws: a server or transport error comes back inside the data's
// error, anything else as none.
class VNUploadApiMgr final {
 public:
  static VNUploadApiMgr& share();

  // A 200 answer with a map body: the data read from it; another 2xx or a body that is not a
  // map: none; a PHttpError: data holding only that error.
  QCoro::Task<std::optional<ConsoleUploadData>> postConsoleUpload(ConsoleUploadParams params,
                                                                  QCborMap extra,
                                                                  QCborMap headers);

 private:
  VNUploadApiMgr() = default;
};
