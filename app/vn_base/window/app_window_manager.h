#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>

#include <functional>

#include "app_window_base_model.h"
#include "window_payload.h"

// Registry entries as another engine reads them: key code and entry, in registry order.
using WindowDataList = QList<QPair<QString, AppWindowBaseModel>>;

// The engine's window-messaging facade.
class AppWindowManager final {
 public:
  static AppWindowManager& share();

  bool isSubWindow() const { return _isSubWindow; }
  // Set once by the program entry of a sub-window engine, before any other code of it runs.
  void markSubWindow() { _isSubWindow = true; }
  bool isInit() const { return _isInit; }

  QCoro::Task<QCborValue> sendMessageToMain(QString methodName, QCborMap requestMap = {});
  QCoro::Task<QCborValue> sendMessageToSub(QString methodName, QString toWindowId,
                                           QCborMap requestMap = {});

  // Main engine, once at start-up: installs the main receiver, runs `registerHandlers`, sets isInit.
  void init(const std::function<void()>& registerHandlers);

  // A copy of the main window's registry; whatever could be read, possibly empty.
  QCoro::Task<WindowDataList> getMainWindowsData();
  // "-1" when no entry has that key code.
  QCoro::Task<QString> getWindowId(QString keyCode);

  void resetForTest() { _isSubWindow = false; _isInit = false; }

 private:
  AppWindowManager() = default;

  bool _isSubWindow = false;
  bool _isInit = false;
};
