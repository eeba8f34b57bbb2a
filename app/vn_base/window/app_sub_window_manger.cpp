/*
 * Holds one engine's window id and an ordered list of shared models. Both init calls record the
 * window id, then update the entry with the same key code in place or append a new one, and
 * lookups scan the list from the front.
 */
#include "app_sub_window_manger.h"

#include <typeinfo>

AppSubWindowManger& AppSubWindowManger::share() {
  static AppSubWindowManger manager;
  return manager;
}

void AppSubWindowManger::initData(const AppWindowBaseModel& model, const QString& windowId) {
  // The engine's own base record never replaces the richer model its root screen keeps under the
  // same key code (a session window's tab); only the window id is taken.
  if (const auto existing = entry(model.keyCode); existing && typeid(*existing) != typeid(AppWindowBaseModel)) {
    // Written through the shared pointer, so other holders of this model see the new id too. The
    // entry takes the id from the model, the engine takes it from the argument.
    existing->windowId = model.windowId;
    _windowId = windowId;
    return;
  }
  // The copy has the base type, so the fields of a derived model are lost here; such models have
  // to come in through initModel.
  initModel(std::make_shared<AppWindowBaseModel>(model), windowId);
}

void AppSubWindowManger::initModel(std::shared_ptr<AppWindowBaseModel> model,
                                   const QString& windowId) {
  _windowId = windowId;
  // A null model still updates the window id.
  if (!model) return;
  for (auto& existing : _entries) {
    if (existing->keyCode == model->keyCode) {
      existing = std::move(model);
      return;
    }
  }
  _entries.append(std::move(model));
}

void AppSubWindowManger::removeKeyCode(const QString& keyCode) {
  _entries.removeIf([&](const auto& model) { return model->keyCode == keyCode; });
}

QHash<QString, AppWindowBaseModel> AppSubWindowManger::models() const {
  QHash<QString, AppWindowBaseModel> copy;
  for (const auto& model : _entries) copy.insert(model->keyCode, *model);
  return copy;
}

std::shared_ptr<AppWindowBaseModel> AppSubWindowManger::entry(const QString& keyCode) const {
  for (const auto& model : _entries) {
    if (model->keyCode == keyCode) return model;
  }
  return nullptr;
}

void AppSubWindowManger::initSplitData(qint64 channelId, qint64 pluginId) {
  _channelId = channelId;
  _pluginId = pluginId;
}

void AppSubWindowManger::clear() {
  _entries.clear();
  _windowId.reset();
  _pluginId = 0;
  _channelId = 0;
}
