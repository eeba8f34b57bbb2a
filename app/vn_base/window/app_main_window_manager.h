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
  // The same from a window message of window `senderWindowId`: a sub-window writes only entries
  // of its own (its window or a window it asked the hub for, or a placeholder it wrote), and the
  // root type of an entry with a started window is the one the main window gave that window.
  // False, with nothing changed, when the entry is not the sender's.
  bool addOrUpdateMainWindowDataFrom(qint64 senderWindowId, const QCborMap& map);
  bool removeMainWindowDataByWindowIdFrom(qint64 senderWindowId, const QString& windowId);
  bool removeMainWindowDataByKeyCodeFrom(qint64 senderWindowId, const QString& keyCode);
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

  bool mayChange(qint64 senderWindowId, const QString& keyCode) const;

  QList<QString> _order;
  // Which engine last wrote each entry, so a placeholder ("-1") stays its writer's.
  QHash<QString, qint64> _writers;
  QHash<QString, std::shared_ptr<AppWindowBaseModel>> _entries;
  QList<std::pair<const void*, std::function<void()>>> _listeners;
};
