#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Session-side facts that live with the main window, read the same way in either engine.
class SubStoreProvider final {
 public:
  SubStoreProvider() = delete;

  // This device's partner ID; empty (with a warning) when unknown.
  static QString getLocalFastCode();
  // A fresh one-time hand-over code for `fastcode` from the local service; empty on failure.
  static QCoro::Task<QString> refreshChangeControlCode(QString fastcode);
};
