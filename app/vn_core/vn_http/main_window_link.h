#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class IMainWindowMessenger;

// The window messages the HTTP layer sends to the main window. Start-up installs the window
// framework's messenger; until then the preference layer's one is used, and without any a
// message answers null (in a main window that has no handlers yet as well).
class MainWindowLink final {
 public:
  MainWindowLink() = delete;

  static void setMessenger(IMainWindowMessenger* messenger);
  static IMainWindowMessenger* messenger();
  static bool isSubWindow();
  static QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request = {});
};

// The sub-window's requests about the signed-in account, answered by the main window (or, in
// the main window, by its own handler).
class VNWindowInfoRequests final {
 public:
  VNWindowInfoRequests() = delete;

  // "getMainInfo"'s "token" as text; empty when no answer came or it has none.
  static QCoro::Task<QString> getTokenAsync();
  static QCoro::Task<QCborValue> attachAccount(QCborMap request);
  static QCoro::Task<QCborValue> forceLoginAccount(QCborMap request);
};
