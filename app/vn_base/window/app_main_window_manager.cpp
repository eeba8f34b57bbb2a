#include "app_main_window_manager.h"

#include <QtCore/QSet>

#include <exception>

#include "multi_window.h"
#include "vn_logger.h"
#include "window_identity.h"
#include "window_message_sender.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

AppMainWindowManager& AppMainWindowManager::share() {
  static AppMainWindowManager manager;
  return manager;
}

void AppMainWindowManager::addOrUpdateMainWindowData(const QCborMap& map) {
  const QCborValue key = map.value(u"keyCode"_s);
  const QString keyCode = key.isUndefined() || key.isNull() ? QString() : windowValueText(key);
  if (keyCode.isEmpty()) return;
  putModel(std::make_shared<AppWindowBaseModel>(AppWindowBaseModel::fromFullJson(map)));
}

namespace {

qint64 windowNumber(const QString& text) {
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  return ok ? id : -1;
}

}  // namespace

bool AppMainWindowManager::mayChange(qint64 senderWindowId, const QString& keyCode) const {
  if (senderWindowId == 0) return true;
  const auto entry = _entries.value(keyCode);
  if (!entry) return true;
  if (_writers.value(keyCode, 0) == senderWindowId) return true;
  const WindowIdentity& identity = WindowIdentity::share();
  const qint64 windowId = windowNumber(entry->windowId);
  // The entry of a window that has ended belongs to nobody: whoever opens that purpose anew
  // replaces it.
  if (windowId > 0 && !identity.knows(windowId)) return true;
  return identity.owns(senderWindowId, windowId);
}

bool AppMainWindowManager::addOrUpdateMainWindowDataFrom(qint64 senderWindowId, const QCborMap& map) {
  if (senderWindowId == 0) {
    addOrUpdateMainWindowData(map);
    return true;
  }
  const QCborValue key = map.value(u"keyCode"_s);
  const QString keyCode = key.isUndefined() || key.isNull() ? QString() : windowValueText(key);
  if (keyCode.isEmpty()) return true;
  auto model = std::make_shared<AppWindowBaseModel>(AppWindowBaseModel::fromFullJson(map));
  const qint64 windowId = windowNumber(model->windowId);
  const WindowIdentity& identity = WindowIdentity::share();
  // A placeholder names no window yet; any other id must be the sender's own.
  if (windowId != -1 && !identity.owns(senderWindowId, windowId)) return false;
  if (!mayChange(senderWindowId, keyCode)) return false;
  if (windowId > 0) model->rootType = identity.rootType(windowId);
  putModel(std::move(model));
  _writers.insert(keyCode, senderWindowId);
  return true;
}

bool AppMainWindowManager::removeMainWindowDataByWindowIdFrom(qint64 senderWindowId,
                                                              const QString& windowId) {
  if (!WindowIdentity::share().owns(senderWindowId, windowNumber(windowId))) return false;
  removeMainWindowDataByWindowId(windowId);
  return true;
}

bool AppMainWindowManager::removeMainWindowDataByKeyCodeFrom(qint64 senderWindowId,
                                                             const QString& keyCode) {
  if (!mayChange(senderWindowId, keyCode)) return false;
  removeMainWindowDataByKeyCode(keyCode);
  return true;
}

void AppMainWindowManager::putModel(std::shared_ptr<AppWindowBaseModel> model, bool notify) {
  if (!model || model->keyCode.isEmpty()) return;
  if (!_entries.contains(model->keyCode)) _order.append(model->keyCode);
  _writers.remove(model->keyCode);
  _entries.insert(model->keyCode, std::move(model));
  if (notify) notifyWindowDataListChanged();
}

void AppMainWindowManager::removeMainWindowDataByWindowId(const QString& windowId) {
  _order.removeIf([&](const QString& keyCode) {
    if (_entries.value(keyCode)->windowId != windowId) return false;
    _entries.remove(keyCode);
    _writers.remove(keyCode);
    return true;
  });
  notifyWindowDataListChanged();
}

void AppMainWindowManager::removeMainWindowDataByKeyCode(const QString& keyCode) {
  if (_entries.remove(keyCode) > 0) _order.removeOne(keyCode);
  _writers.remove(keyCode);
  notifyWindowDataListChanged();
}

QCoro::Task<> AppMainWindowManager::clearMainWindowInvalidData() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  const QList<qint64> ids = co_await host->getAllSubWindowIds();
  if (ids.isEmpty()) co_return;
  const QSet<qint64> open(ids.begin(), ids.end());
  _order.removeIf([&](const QString& keyCode) {
    const QString windowId = _entries.value(keyCode)->windowId;
    bool ok = false;
    const qint64 id = windowId.toLongLong(&ok);
    if (!windowId.isEmpty() && open.contains(ok ? id : -1)) return false;
    _entries.remove(keyCode);
    _writers.remove(keyCode);
    return true;
  });
  notifyWindowDataListChanged();
}

QCborMap AppMainWindowManager::getMainWindowData() const {
  QCborMap data;
  for (const QString& keyCode : _order) data.insert(keyCode, _entries.value(keyCode)->toJsonFullMap());
  return data;
}

QCborMap AppMainWindowManager::getMainWindowDataFor(qint64 askerWindowId) const {
  if (isSessionWindowSender(askerWindowId)) return getMainWindowData();
  QCborMap data;
  for (const QString& keyCode : _order) {
    QCborMap entry = _entries.value(keyCode)->toJsonFullMap();
    entry.remove(u"visitCode"_s);
    entry.remove(u"controlUserName"_s);
    entry.remove(u"controlUserPwd"_s);
    data.insert(keyCode, entry);
  }
  return data;
}

std::shared_ptr<AppWindowBaseModel> AppMainWindowManager::entry(const QString& keyCode) const {
  return _entries.value(keyCode);
}

QList<std::shared_ptr<AppWindowBaseModel>> AppMainWindowManager::entries() const {
  QList<std::shared_ptr<AppWindowBaseModel>> list;
  for (const QString& keyCode : _order) list.append(_entries.value(keyCode));
  return list;
}

void AppMainWindowManager::registerWindowDataListChangedListener(const void* owner,
                                                                 std::function<void()> callback) {
  for (const auto& listener : _listeners) {
    if (listener.first == owner) return;
  }
  _listeners.append({owner, std::move(callback)});
}

void AppMainWindowManager::unregisterWindowDataListChangedListener(const void* owner) {
  _listeners.removeIf([owner](const auto& listener) { return listener.first == owner; });
}

void AppMainWindowManager::clear() {
  _order.clear();
  _entries.clear();
  _writers.clear();
  _listeners.clear();
}

void AppMainWindowManager::notifyWindowDataListChanged() {
  // A listener that registers or removes listeners changes the next notification, not this one.
  const auto listeners = _listeners;
  for (const auto& listener : listeners) {
    try {
      listener.second();
    } catch (const std::exception& error) {
      VnLogger::error(u"[app_main_window_manager] [_notifyWindowDataListChanged] error"_s, error);
    } catch (...) {
      VnLogger::error(u"[app_main_window_manager] [_notifyWindowDataListChanged] error"_s);
    }
  }
}
