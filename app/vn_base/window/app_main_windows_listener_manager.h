#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "window_method_record.h"

// The handler table of the main engine. The five registry messages are served by the registry
// itself, before any registered handler.
class AppMainWindowsListenerManager final {
 public:
  static AppMainWindowsListenerManager& share();

  void addMethodListener(const QString& methodName, WindowMethod method,
                         const QString& targetId = notConfigTarget());
  // A handler whose answer depends on who asks (secrets only session windows may read).
  void addSenderMethodListener(const QString& methodName, WindowSenderMethod method,
                               const QString& targetId = notConfigTarget());
  void removeMethodListener(const QString& methodName, const QString& targetId = notConfigTarget());

  // `fromWindowId`: the sending engine as the hub authenticated it; 0 when the main engine
  // dispatches to itself. A handler's error answer (vn::toolkit::WindowAnswerError) goes back to
  // the sender as such; any other error is printed and answered null.
  QCoro::Task<QCborValue> dispatchMessage(QString methodName, QCborMap payload,
                                          QString methodTargetId, qint64 fromWindowId = 0);

  int recordCount() const { return int(_records.size()); }
  // The names of the registrations in registration order, one entry per registration (a name
  // registered twice shows twice).
  QStringList methodNames() const;
  void clear() { _records.clear(); }

 private:
  AppMainWindowsListenerManager() = default;
  QCoro::Task<QCborValue> dispatchToHandlers(QString methodName, QCborMap payload,
                                             QString methodTargetId, qint64 fromWindowId);

  QList<WindowMethodRecord> _records;
};
