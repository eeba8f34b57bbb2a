#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "window_method_record.h"

// The handler table of the main engine. The five registry messages are served by the registry
// itself, before any registered handler. A message from a sub-window is first checked against
// `WindowMessageRules`; the registry messages also against the sender's own entries.
class AppMainWindowsListenerManager final {
 public:
  static AppMainWindowsListenerManager& share();

  void addMethodListener(const QString& methodName, WindowMethod method,
                         const QString& targetId = notConfigTarget());
  void removeMethodListener(const QString& methodName, const QString& targetId = notConfigTarget());

  // A handler's error answer (vn::toolkit::WindowAnswerError) goes back to the sender as such;
  // any other handler error is printed and answered null.
  QCoro::Task<QCborValue> dispatchMessage(QString methodName, QCborMap payload,
                                          QString methodTargetId);

  int recordCount() const { return int(_records.size()); }
  // The names of the registrations in registration order, one entry per registration (a name
  // registered twice shows twice).
  QStringList methodNames() const;
  void clear() { _records.clear(); }

 private:
  AppMainWindowsListenerManager() = default;
  QCoro::Task<QCborValue> dispatchToHandlers(QString methodName, QCborMap payload,
                                             QString methodTargetId);

  QList<WindowMethodRecord> _records;
};
