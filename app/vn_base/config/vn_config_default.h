#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The defaults of the app settings.
class VNConfigDefault final {
 public:
  VNConfigDefault() = delete;

  // The language code "zh".
  static QString language();
  // Empty: the log folder default is stored by initVNConfigDefault, not held here.
  static QString logPath();
  // Empty until initVNConfigDefault takes the client kind key.
  static QString appKey();

  // Stores the log folder and the app key when the "config" store has none. Both steps start at
  // once; start-up does not wait for them. The task fails with the log-folder step's error (the
  // path definitions' std::logic_error before VnPathProvider::init), after the app-key step ran.
  static QCoro::Task<> initVNConfigDefault();
};
