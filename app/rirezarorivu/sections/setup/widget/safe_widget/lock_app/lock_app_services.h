#pragma once

#include <QtCore/QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

// What the app lock's screens reach outside themselves: the lock password store, the tray's lock
// state, the signed-in account, analytics and the window. Tests replace it; reset() puts the
// app's own owners back.
struct LockAppWidgetServices {
  // The lock is on (a service copy of the lock password exists).
  std::function<bool()> lockEnabled;
  // Stores the lock password of the signed-in account; the empty text removes it.
  std::function<void(const QString& password)> setLockPwd;
  // The tray's unlocked-now mark: set without a redraw, and the unlock that redraws the menu.
  std::function<void()> setIsUnLockNowSuccess;
  std::function<void()> unLockNowSuccess;
  // The signed-in account's name; empty when none.
  std::function<QString()> accountName;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  // Reads the account's contacts again from the back end.
  std::function<QCoro::Task<>()> updateDetail;
  std::function<void(QWidget* window)> minimizeWindow;
  std::function<void(QWidget* window)> closeWindow;
  std::function<void(QWidget* window)> startDragging;

  static LockAppWidgetServices& get();
  static void reset();
};
