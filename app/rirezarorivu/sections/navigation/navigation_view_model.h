#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>

#include "destination_handler_type.h"

// A page that follows the main window's destination. The implementing class must be a QObject
// (the registry holds it weakly through QPointer).
class IMainNavigationListener {
 public:
  virtual ~IMainNavigationListener() = default;
  virtual void callbackMainNavigatioChange(DestinationHandlerType type) = 0;
};

// The registry through which pages learn that the main destination changed. It holds its
// listeners weakly and has no removal: a destroyed page is dropped at the next notification.
class NavigationViewModel final {
 public:
  NavigationViewModel() = delete;

  // Registers `listener` unless a live entry already holds it. A listener that is not a QObject
  // cannot be held weakly and is refused (logged).
  static void addListener(IMainNavigationListener* listener);
  // Calls every live listener, newest first, dropping the dead entries met on the way.
  static void notifyListeners(DestinationHandlerType type);

  // Entries held, dead ones included (they go only at a notification).
  static int entryCountForTest();
  static void resetForTest();

 private:
  struct Entry {
    QPointer<QObject> target;
    IMainNavigationListener* listener = nullptr;
  };
  static QList<Entry>& entries();
};
