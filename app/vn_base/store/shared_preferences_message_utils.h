#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

class IMainWindowMessenger;

// The app-wide preferences as a sub-window reaches them: each call is a window message answered
// by the main window (SharedPreferencesHandlers). No time-out of its own; without a messenger
// installed every read answers null.
class SharedPreferencesMessageUtils final {
 public:
  SharedPreferencesMessageUtils() = delete;

  // Installs the window framework's messenger (not owned; it must outlive its installation).
  static void setMessenger(IMainWindowMessenger* messenger);
  static IMainWindowMessenger* messenger();

  static QCoro::Task<QVariant> getData(QString key, QVariant defaultValue = {});
  static QCoro::Task<> setData(QString key, QVariant value);
  static QCoro::Task<> deleteData(QString key);
  // Asks once per installation: the empty text the first time "uninstallCreditInfo" is asked,
  // "1" afterwards.
  static QCoro::Task<QVariant> getAndSetIfEmpty();
};
