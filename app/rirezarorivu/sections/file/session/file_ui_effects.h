#pragma once

#include <QtCore/QString>

#include "file_transfer_enums.h"

// The port through which a file session's parts reach the page it is attached to. The page
// implements it; the session holds it only weakly.
class FileUiEffects {
 public:
  virtual ~FileUiEffects() = default;
  // A browsing operation failed.
  virtual void onOperateError(FileOperateErrorType type, const QString& filepath = {}, bool isLocal = true) = 0;
  // End the file feature of this page.
  virtual void onDisconnected() = 0;
};
