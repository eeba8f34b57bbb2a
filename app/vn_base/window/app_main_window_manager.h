#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "app_window_base_model.h"

// The main engine's registry of open sub-windows, by key code, in the order key codes were first
// added (replacing an entry keeps its place).
class AppMainWindowManager final {
 public:
  static AppMainWindowManager& share();

  void addOrUpdateMainWindowData(const QCborMap& map);
  // Main-window code may store a richer model directly; its JSON form then carries its own keys.
  // `notify` false stores it without telling the registry's listeners.
  void putModel(std::shared_ptr<AppWindowBaseModel> model, bool notify = true);
  void removeMainWindowDataByWindowId(const QString& windowId);
  void removeMainWindowDataByKeyCode(const QString& keyCode);
  QCoro::Task<> clearMainWindowInvalidData();
  // Key code to the entry's JSON form, in registry order.
  QCborMap getMainWindowData() const;
  // The registry as another engine may see it: session entries carry the verification code and
  // the typed system-account name and password, which only the windows of sessions (root type
  // "remote") need; every other asker gets the entries without those keys.
  QCborMap getMainWindowDataFor(qint64 askerWindowId) const;

  std::shared_ptr<AppWindowBaseModel> entry(const QString& keyCode) const;
  QList<std::shared_ptr<AppWindowBaseModel>> entries() const;

  // `owner` identifies the callback: registering the same owner twice keeps one registration.
  void registerWindowDataListChangedListener(const void* owner, std::function<void()> callback);
  void unregisterWindowDataListChangedListener(const void* owner);

  void clear();

 private:
  AppMainWindowManager() = default;
  void notifyWindowDataListChanged();

  QList<QString> _order;
  QHash<QString, std::shared_ptr<AppWindowBaseModel>> _entries;
  QList<std::pair<const void*, std::function<void()>>> _listeners;
};
