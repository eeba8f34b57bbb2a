#pragma once

#include <QtCore/QCborMap>

#include <functional>

class QWidget;

// The window steps of a sub-window engine that start-up offers (`AppHelper.initSubWindowManager`
// and `AppHelper.initSubWindowFallback`); the main-window AppHelper forwards to these.
class AppHelperSubWindow final {
 public:
  AppHelperSubWindow() = delete;

  // Frameless and transparent; shown (then `callback`) unless "showWindowAtOnce" reads false.
  static void initSubWindowManager(QWidget& window, const QCborMap& argument,
                                   std::function<void()> callback = {});
  // The built-in failover table, in memory only, once.
  static void initSubWindowFallback();

  // A start-data flag read leniently: booleans, numbers (not 0), texts "true"/"yes"/numbers.
  static bool readFlag(const QCborValue& value, bool defaultValue);
};
