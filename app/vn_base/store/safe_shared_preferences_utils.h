#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

// The app-wide preferences from any engine: through window messages in a sub-window, on the box
// in the main window (also while no messenger is installed).
class SafeSharedPreferencesUtils final {
 public:
  SafeSharedPreferencesUtils() = delete;

  static QCoro::Task<QVariant> getData(QString key, QVariant defaultValue = {});
  static QCoro::Task<> setData(QString key, QVariant value);
  static QCoro::Task<> deleteData(QString key);
};
