#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

#include "app_window_base_model.h"

// A sub-window engine's record of itself.
class AppSubWindowManger final {
 public:
  static AppSubWindowManger& share();

  void initData(const AppWindowBaseModel& model, const QString& windowId);
  void initSplitData(qint64 channelId, qint64 pluginId);
  void removeKeyCode(const QString& keyCode) { _models.remove(keyCode); }

  const QHash<QString, AppWindowBaseModel>& models() const { return _models; }
  std::optional<QString> windowId() const { return _windowId; }
  qint64 pluginId() const { return _pluginId; }
  qint64 channelId() const { return _channelId; }

  void clear();

 private:
  AppSubWindowManger() = default;

  QHash<QString, AppWindowBaseModel> _models;
  std::optional<QString> _windowId;
  qint64 _pluginId = 0;
  qint64 _channelId = 0;
};
