#pragma once

#include <QtCore/QList>

#include "window_method_record.h"

// The handler table of a sub-window engine, with its close interception.
class AppSubWindowsListenerManager final {
 public:
  static AppSubWindowsListenerManager& share();

  // An empty `method` is refused with a line on the debug console; duplicates are kept.
  void addMethodListener(const QString& methodName, WindowMethod method,
                         const QString& targetId = notConfigTarget(), bool isForceIntercept = false);
  // Removes every record of that name and target.
  void removeMethodListener(const QString& methodName, const QString& targetId = notConfigTarget());

  // The exactly targeted handler, else the newest of the name; null without one. Handler errors
  // are printed and answered null, except an error answer (vn::toolkit::WindowAnswerError), which
  // goes back to the sender as such.
  QCoro::Task<QCborValue> dispatchMessage(QString methodName, QCborMap payload,
                                          QString methodTargetId);

  static bool isFitCloseSubWindow(const QString& methodName);
  // Runs the close interceptors newest first; without one, removes this window's registry entry
  // and closes it.
  QCoro::Task<> willCloseSubWindow(QCborValue payload, QString windowId, QString methodName);

  int recordCount() const { return int(_records.size()); }
  void clear() { _records.clear(); }

 private:
  AppSubWindowsListenerManager() = default;

  QList<WindowMethodRecord> _records;
};
