#include "app_sub_window_manger.h"

AppSubWindowManger& AppSubWindowManger::share() {
  static AppSubWindowManger manager;
  return manager;
}

void AppSubWindowManger::initData(const AppWindowBaseModel& model, const QString& windowId) {
  _windowId = windowId;
  _models.insert(model.keyCode, model);
}

void AppSubWindowManger::initSplitData(qint64 channelId, qint64 pluginId) {
  _channelId = channelId;
  _pluginId = pluginId;
}

void AppSubWindowManger::clear() {
  _models.clear();
  _windowId.reset();
  _pluginId = 0;
  _channelId = 0;
}
