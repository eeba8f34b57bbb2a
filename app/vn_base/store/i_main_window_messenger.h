#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// What the preference forms need of the window framework: which kind of engine this is, and a
// way to ask the main window. The window framework installs its implementation at start-up.
class IMainWindowMessenger {
 public:
  virtual ~IMainWindowMessenger() = default;

  virtual bool isSubWindow() const = 0;
  // Sends the window message to the main window and gives its answer (null when it has no
  // handler of that name or the handler failed).
  virtual QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) = 0;
};
