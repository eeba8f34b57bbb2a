#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "app_window_base_model.h"

// A sub-window engine's record of itself: its window id and the models it shows, by key code in
// the order they were first added (a tabbed session window holds one model per tab).
class AppSubWindowManger final {
 public:
  static AppSubWindowManger& share();

  void initData(const AppWindowBaseModel& model, const QString& windowId);
  // A richer model (a session's) replaces the entry of its key code, keeping its place.
  void initModel(std::shared_ptr<AppWindowBaseModel> model, const QString& windowId);
  void initSplitData(qint64 channelId, qint64 pluginId);
  void removeKeyCode(const QString& keyCode);

  // Key code to a copy of the base fields.
  QHash<QString, AppWindowBaseModel> models() const;
  std::shared_ptr<AppWindowBaseModel> entry(const QString& keyCode) const;
  QList<std::shared_ptr<AppWindowBaseModel>> entries() const { return _entries; }
  bool contains(const QString& keyCode) const { return entry(keyCode) != nullptr; }
  std::optional<QString> windowId() const { return _windowId; }
  qint64 pluginId() const { return _pluginId; }
  qint64 channelId() const { return _channelId; }

  void clear();

 private:
  AppSubWindowManger() = default;

  QList<std::shared_ptr<AppWindowBaseModel>> _entries;
  std::optional<QString> _windowId;
  qint64 _pluginId = 0;
  qint64 _channelId = 0;
};
