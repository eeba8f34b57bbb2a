#pragma once

#include "window_payload.h"

// Sender and receiver of a sub-window engine. Creating it installs the engine's receiver with the
// multi-window interface.
class AppSubWindowCore final {
 public:
  static AppSubWindowCore& share();
  // Installs the receiver again (a new interface instance, tests).
  void install();

  // An empty target means the main window. Non-numeric targets and "-1" answer null silently;
  // a sub-window that is not open answers null with a line on the debug console. The payload
  // always carries "methodTargetId" = "notConfig".
  QCoro::Task<QCborValue> sendMessage(QString methodName, QCborMap requestMap = {},
                                      QString toWindowId = {});

  // What the multi-window interface delivers to this engine.
  QCoro::Task<QCborValue> receive(QString methodName, QCborValue payload, qint64 fromWindowId);

 private:
  AppSubWindowCore();
};
