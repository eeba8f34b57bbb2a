#pragma once

#include "window_payload.h"

// Sender and receiver of the main engine. Creating it installs the main receiver.
class AppMainWindowCore final {
 public:
  static AppMainWindowCore& share();
  void install();

  // Target: `toWindowId`, else the payload's "subWindowId". No target prints "缺少目标窗口id"; a
  // window that is not open prints "目标窗口id<id>不存在"; both answer null.
  QCoro::Task<QCborValue> sendMessage(QString methodName, QCborMap requestMap = {},
                                      QString toWindowId = {});

  QCoro::Task<QCborValue> receive(QString methodName, QCborValue payload, qint64 fromWindowId);

 private:
  AppMainWindowCore();
};
