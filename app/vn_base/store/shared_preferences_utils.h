#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

// A main-window handler of a window message: it receives the request map and its result is the
// answer (null for none). The shape of the window framework's handlers, so each registers as is.
using MainWindowMessageHandler = std::function<QCoro::Task<QCborValue>(QCborMap)>;

// The app-wide preferences as the main window reads and writes them: straight on the
// "app_prefs" box. Sub-windows use SharedPreferencesMessageUtils, which ends up in the handlers
// below. While the store is switched off (USB-over-IP helper mode) reads give null and writes and
// deletions do nothing.
class SharedPreferencesUtils final {
 public:
  SharedPreferencesUtils() = delete;

  static QCoro::Task<QVariant> getData(QString key, QVariant defaultValue = {});
  // True once the value is stored; false when nothing was written (an empty key, the store
  // switched off or not open). A failing disk write throws BoxStoreError.
  static QCoro::Task<bool> setData(QString key, QVariant value);
  static QCoro::Task<> deleteData(QString key);
  static QCoro::Task<> deleteAllData();

  static void setStoreEnabled(bool enabled);
  static bool isStoreEnabled();

  // The five main-window handlers of the preference messages, by message name, for the main
  // window to register once with its message handlers.
  static QList<std::pair<QString, MainWindowMessageHandler>> mainWindowHandlers();
};
