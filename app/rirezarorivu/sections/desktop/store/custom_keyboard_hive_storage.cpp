#include "custom_keyboard_hive_storage.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QPromise>

#include <qcoro/qcorofuture.h>

#include <exception>

#include "box_store.h"
#include "box_store_error.h"
#include "key_value_box.h"
#include "ordered_json.h"
#include "pexa_map.h"
#include "pexa_path_define.h"
#include "rd_shortcut_record_adapters.h"
#include "sub_window_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[custom_keyboard_hive_storage] "_s;
const QString kShortcuts = u"shortcuts"_s;

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// A bool as it is, a text only when it reads "true" in any case, a number when not 0; anything
// else (nothing stored included) the default.
bool storedBool(const QVariant& value, bool defaultValue) {
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QString:
      return value.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return value.toDouble() != 0;
    default:
      return defaultValue;
  }
}

QString boxName(const QString& remoteId) { return u"remoteCustomKeyboard_"_s + remoteId; }

QCoro::Task<QString> accountName() {
  QCoro::Task<QString> ask = SubWindowStore::share().getAccountName();
  QString name = co_await std::move(ask);
  co_return name;
}

QCoro::Task<> writeList(KeyValueBox& box, const QList<QCborMap>& list) {
  QCborArray array;
  for (const QCborMap& element : list) array.append(element);
  const QString text = QString::fromUtf8(vn::tool::orderedJson(QCborValue(array)));
  QCoro::Task<> writing = box.put(kShortcuts, text);
  co_await std::move(writing);
}

}  // namespace

QHash<QString, CustomKeyboardHiveStorage::Opened>& CustomKeyboardHiveStorage::_openedBoxes() {
  static QHash<QString, Opened> boxes;
  return boxes;
}

bool& CustomKeyboardHiveStorage::_adaptersRegistered() {
  static bool registered = false;
  return registered;
}

QHash<QString, QFuture<void>>& CustomKeyboardHiveStorage::_tails() {
  static QHash<QString, QFuture<void>> tails;
  return tails;
}

void CustomKeyboardHiveStorage::resetForTesting() {
  _openedBoxes().clear();
  _tails().clear();
  _adaptersRegistered() = false;
}

// Registrations outlive closing the boxes, so a registration after `closeAllBoxes` finds the
// types there and leaves them.
void CustomKeyboardHiveStorage::register_() {
  if (_adaptersRegistered()) return;
  _adaptersRegistered() = true;
  BoxStore& store = BoxStore::share();
  const std::shared_ptr<const BoxTypeAdapter> adapters[] = {std::make_shared<RdShortcutTypeAdapter>(),
                                                            std::make_shared<RdKeyboardShortcutModelAdapter>(),
                                                            std::make_shared<RdKeyboardKeyModelAdapter>()};
  for (const auto& adapter : adapters) {
    if (!store.typeRegistry().isRegistered(adapter->typeId())) store.registerAdapter(adapter);
  }
}

QCoro::Task<std::shared_ptr<KeyValueBox>> CustomKeyboardHiveStorage::_getBox(QString remoteId) {
  register_();
  QCoro::Task<QString> asking = accountName();
  const QString account = co_await std::move(asking);
  const QString cacheKey = account + u"_"_s + remoteId;
  if (const auto it = _openedBoxes().constFind(cacheKey); it != _openedBoxes().cend() && it->box->isOpen()) {
    std::shared_ptr<KeyValueBox> cached = it->box;
    co_return cached;
  }
  try {
    const std::optional<QString> folder =
        account.isEmpty() || remoteId.isEmpty() ? std::nullopt : PPathDefine::getHostDir(remoteId, account);
    if (!folder) {
      VnLogger::warning(kTag + u"[_getBox] failed to get host dir, remoteId: "_s + remoteId);
      co_return std::shared_ptr<KeyValueBox>();
    }
    // Keyed by folder and name: another account's box of this host is another file.
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = BoxStore::share().openBoxIn(boxName(remoteId), *folder);
    std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    _openedBoxes().insert(cacheKey, Opened{box, *folder});
    co_return box;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_getBox] failed, remoteId: "_s + remoteId + u", error: "_s + errorText(error));
  }
  co_return std::shared_ptr<KeyValueBox>();
}

QCoro::Task<> CustomKeyboardHiveStorage::_serialized(QString remoteId, std::function<QCoro::Task<>()> operation) {
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  const QFuture<void> previous = _tails().value(remoteId);
  _tails().insert(remoteId, done->future());
  if (previous.isStarted() && !previous.isFinished()) {
    co_await previous;
  }
  try {
    QCoro::Task<> running = operation();
    co_await std::move(running);
  } catch (...) {
    done->finish();
    throw;
  }
  done->finish();
}

QCoro::Task<> CustomKeyboardHiveStorage::saveShortcutList(QString jsonMap, QString remoteId) {
  QCoro::Task<> run = _serialized(remoteId, [jsonMap, remoteId]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    try {
      QCoro::Task<> writing = box->put(kShortcuts, jsonMap);
      co_await std::move(writing);
      VnLogger::debug(kTag + u"[saveShortcutList] success, remoteId: "_s + remoteId);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[saveShortcutList] failed, remoteId: "_s + remoteId + u", error: "_s + errorText(error));
    }
  });
  co_await std::move(run);
}

QCoro::Task<std::optional<QString>> CustomKeyboardHiveStorage::getShortcutList(QString remoteId) {
  std::optional<QString> result;
  QCoro::Task<> run = _serialized(remoteId, [remoteId, &result]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    const QVariant value = box->get(kShortcuts);
    if (value.metaType().id() == QMetaType::QString) result = value.toString();
  });
  co_await std::move(run);
  co_return result;
}

QCoro::Task<> CustomKeyboardHiveStorage::clearShortcutList(QString remoteId) {
  QCoro::Task<> run = _serialized(remoteId, [remoteId]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    try {
      QCoro::Task<> removing = box->remove(kShortcuts);
      co_await std::move(removing);
      VnLogger::debug(kTag + u"[clearShortcutList] success, remoteId: "_s + remoteId);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[clearShortcutList] failed, remoteId: "_s + remoteId + u", error: "_s + errorText(error));
    }
  });
  co_await std::move(run);
}

QList<QCborMap> CustomKeyboardHiveStorage::_loadShortcutStore(const KeyValueBox& box) {
  const QVariant value = box.get(kShortcuts);
  if (value.metaType().id() != QMetaType::QString || value.toString().isEmpty()) return {};
  QString error;
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(value.toString().toUtf8(), &error);
  if (!parsed) {
    VnLogger::error(kTag + u"[_loadShortcutStore] failed to decode: "_s + error);
    return {};
  }
  QList<QCborMap> list;
  if (!parsed->isArray()) return list;
  for (const QCborValue& element : parsed->toArray()) {
    if (element.isMap()) list.append(element.toMap());
  }
  return list;
}

QCoro::Task<> CustomKeyboardHiveStorage::saveOrUpdateShortcut(QString remoteId, QCborMap shortcutJson) {
  QCoro::Task<> run = _serialized(remoteId, [remoteId, shortcutJson]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    try {
      QList<QCborMap> list = _loadShortcutStore(*box);
      const QString id = PexaMap(shortcutJson).safeStringValue(u"id"_s);
      qsizetype found = -1;
      for (qsizetype i = 0; i < list.size() && found < 0; ++i) {
        if (PexaMap(list[i]).safeStringValue(u"id"_s) == id) found = i;
      }
      if (found < 0) {
        list.prepend(shortcutJson);
      } else {
        list[found] = shortcutJson;
      }
      QCoro::Task<> writing = writeList(*box, list);
      co_await std::move(writing);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[saveOrUpdateShortcut] failed, remoteId: "_s + remoteId + u", error: "_s +
                      errorText(error));
    }
  });
  co_await std::move(run);
}

QCoro::Task<> CustomKeyboardHiveStorage::deleteShortcut(QString remoteId, QString shortcutId) {
  QCoro::Task<> run = _serialized(remoteId, [remoteId, shortcutId]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    try {
      QList<QCborMap> list = _loadShortcutStore(*box);
      list.removeIf([&shortcutId](const QCborMap& element) {
        return PexaMap(element).safeStringValue(u"id"_s) == shortcutId;
      });
      QCoro::Task<> writing = writeList(*box, list);
      co_await std::move(writing);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[deleteShortcut] failed, remoteId: "_s + remoteId + u", shortcutId: "_s + shortcutId +
                      u", error: "_s + errorText(error));
    }
  });
  co_await std::move(run);
}

QCoro::Task<> CustomKeyboardHiveStorage::_putBool(QString key, bool value, QString remoteId, QString method) {
  QCoro::Task<> run = _serialized(remoteId, [key, value, remoteId, method]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (!box) co_return;
    try {
      QCoro::Task<> writing = box->put(key, value);
      co_await std::move(writing);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"["_s + method + u"] failed, remoteId: "_s + remoteId + u", error: "_s + errorText(error));
    }
  });
  co_await std::move(run);
}

QCoro::Task<bool> CustomKeyboardHiveStorage::_getBool(QString key, bool defaultValue, QString remoteId) {
  bool result = defaultValue;
  QCoro::Task<> run = _serialized(remoteId, [key, defaultValue, remoteId, &result]() -> QCoro::Task<> {
    QCoro::Task<std::shared_ptr<KeyValueBox>> opening = _getBox(remoteId);
    const std::shared_ptr<KeyValueBox> box = co_await std::move(opening);
    if (box) result = storedBool(box->get(key), defaultValue);
  });
  co_await std::move(run);
  co_return result;
}

QCoro::Task<> CustomKeyboardHiveStorage::setIsFirstUseCustomKeyboard(bool value, QString remoteId) {
  return _putBool(u"isFirstUseCustomKeyboard"_s, value, std::move(remoteId), u"setIsFirstUseCustomKeyboard"_s);
}
QCoro::Task<bool> CustomKeyboardHiveStorage::getIsFirstUseCustomKeyboard(QString remoteId) {
  return _getBool(u"isFirstUseCustomKeyboard"_s, true, std::move(remoteId));
}
QCoro::Task<> CustomKeyboardHiveStorage::setIsFirstUseCombinationKey(bool value, QString remoteId) {
  return _putBool(u"isFirstUseCombinationKey"_s, value, std::move(remoteId), u"setIsFirstUseCombinationKey"_s);
}
QCoro::Task<bool> CustomKeyboardHiveStorage::getIsFirstUseCombinationKey(QString remoteId) {
  return _getBool(u"isFirstUseCombinationKey"_s, true, std::move(remoteId));
}
QCoro::Task<> CustomKeyboardHiveStorage::setKeyboardShortcutFloatingEnabled(bool value, QString remoteId) {
  return _putBool(u"isKeyboardShortcutFloatingEnabled"_s, value, std::move(remoteId),
                  u"setKeyboardShortcutFloatingEnabled"_s);
}
QCoro::Task<bool> CustomKeyboardHiveStorage::getKeyboardShortcutFloatingEnabled(QString remoteId) {
  return _getBool(u"isKeyboardShortcutFloatingEnabled"_s, false, std::move(remoteId));
}

QCoro::Task<> CustomKeyboardHiveStorage::closeBox(QString remoteId) {
  QCoro::Task<QString> asking = accountName();
  const QString account = co_await std::move(asking);
  const QString cacheKey = account + u"_"_s + remoteId;
  const auto it = _openedBoxes().constFind(cacheKey);
  if (it == _openedBoxes().cend()) co_return;
  const Opened opened = *it;
  try {
    QCoro::Task<> closing = BoxStore::share().closeBoxIn(opened.box->name(), opened.folder);
    co_await std::move(closing);
    _openedBoxes().remove(cacheKey);
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[closeBox] failed to close box, remoteId: "_s + remoteId + u", error: "_s + errorText(error));
  }
}

QCoro::Task<> CustomKeyboardHiveStorage::closeAllBoxes() {
  _adaptersRegistered() = false;
  const QList<Opened> boxes = _openedBoxes().values();
  for (const Opened& opened : boxes) {
    try {
      QCoro::Task<> closing = BoxStore::share().closeBoxIn(opened.box->name(), opened.folder);
      co_await std::move(closing);
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[closeAllBoxes] failed to close boxes: "_s + errorText(error));
    }
  }
  _openedBoxes().clear();
}
