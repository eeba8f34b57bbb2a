#include "sub_window_custom_keyboard_store.h"

#include <QtCore/QCborArray>

#include <exception>
#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "custom_keyboard_hive_storage.h"
#include "ordered_json.h"
#include "pexa_map.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void post(QString method, QCborMap payload) {
  [](QString name, QCborMap request) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(name, request);
      co_await std::move(sending);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[sub_window_custom_keyboard_store] [post] "_s + name + u" failed: "_s +
                        QString::fromUtf8(error.what()));
    }
  }(std::move(method), std::move(payload));
}

// Keys of a map that crossed the engines in their text form.
QCborMap withTextKeys(const QCborMap& map) {
  QCborMap copy;
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    copy.insert(it.key().isString() ? it.key().toString() : it.key().toDiagnosticNotation(), it.value());
  }
  return copy;
}

QString remoteIdOf(const QCborMap& payload) { return PexaMap(payload).safeStringValue(u"remoteId"_s); }

QCborValue nullAnswer() { return QCborValue(QCborValue::Null); }

using Handler = std::function<QCoro::Task<QCborValue>(QCborMap)>;

}  // namespace

SubWindowCustomKeyboardStore& SubWindowCustomKeyboardStore::_instance() {
  static SubWindowCustomKeyboardStore store;
  return store;
}

void SubWindowCustomKeyboardStore::saveKeyboardShortcutList(const QString& remoteId,
                                                            const QList<RdKeyboardShortcutModel>& shortcuts) {
  QCborArray array;
  for (const RdKeyboardShortcutModel& shortcut : shortcuts) array.append(shortcut.toJson());
  post(u"saveKeyboardShortcutList"_s,
       QCborMap{{u"remoteId"_s, remoteId}, {u"jsonMap"_s, QString::fromUtf8(vn::tool::orderedJson(QCborValue(array)))}});
}

void SubWindowCustomKeyboardStore::saveKeyboardShortcutItem(const QString& remoteId,
                                                            const RdKeyboardShortcutModel& shortcut) {
  post(u"saveKeyboardShortcutItem"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"shortcutJson"_s, shortcut.toJson()}});
}

void SubWindowCustomKeyboardStore::deleteKeyboardShortcutItem(const QString& remoteId, const QString& shortcutId) {
  post(u"deleteKeyboardShortcutItem"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"shortcutId"_s, shortcutId}});
}

void SubWindowCustomKeyboardStore::setKeyboardShortcutFloatingEnabled(bool isFloatingEnabled, const QString& remoteId) {
  post(u"setKeyboardShortcutFloatingEnabled"_s,
       QCborMap{{u"remoteId"_s, remoteId}, {u"isFloatingEnabled"_s, isFloatingEnabled}});
}

void SubWindowCustomKeyboardStore::setIsFirstUseCustomKeyboard(const QString& remoteId) {
  post(u"setIsFirstUseCustomKeyboard"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"isFirstUse"_s, false}});
}

void SubWindowCustomKeyboardStore::setIsFirstUseCombinationKey(const QString& remoteId) {
  post(u"setIsFirstUseCombinationKey"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"isFirstUse"_s, false}});
}

std::optional<QList<RdKeyboardShortcutModel>> SubWindowCustomKeyboardStore::decodeShortcutList(
    const QCborValue& answer) {
  if (answer.isNull() || answer.isUndefined()) return std::nullopt;
  if (!answer.isString()) throw std::invalid_argument("the stored shortcut list is not a text");
  try {
    QString error;
    const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(answer.toString().toUtf8(), &error);
    if (!parsed) throw std::invalid_argument(error.toStdString());
    QCborArray array;
    if (parsed->isArray()) {
      array = parsed->toArray();
    } else if (parsed->isMap() && parsed->toMap().value(u"shortcuts"_s).isArray()) {
      array = parsed->toMap().value(u"shortcuts"_s).toArray();
    }
    QList<RdKeyboardShortcutModel> list;
    for (const QCborValue& element : array) {
      if (element.isMap()) list.append(RdKeyboardShortcutModel::fromJson(withTextKeys(element.toMap())));
    }
    return list;
  } catch (const std::exception& error) {
    VnLogger::error(u"[sub_window_custom_keyboard_store] [getShortcutList] failed to decode shortcut list json data: "_s +
                    QString::fromUtf8(error.what()));
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QList<RdKeyboardShortcutModel>>> SubWindowCustomKeyboardStore::getKeyboardShortcutList(
    QString remoteId) {
  QCoro::Task<QCborValue> asking =
      AppWindowManager::share().sendMessageToMain(u"getKeyboardShortcutList"_s, QCborMap{{u"remoteId"_s, remoteId}});
  const QCborValue answer = co_await std::move(asking);
  co_return decodeShortcutList(answer);
}

void SubWindowCustomKeyboardStore::registerManagerListener() {
  using S = CustomKeyboardHiveStorage;
  // Every call is built in a statement of its own: GCC 12 destroys temporaries inside a co_await
  // expression twice.
  const QList<std::pair<QString, Handler>> handlers = {
      {u"saveKeyboardShortcutList"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run = S::saveShortcutList(PexaMap(payload).safeStringValue(u"jsonMap"_s), remoteIdOf(payload));
         co_await std::move(run);
         co_return nullAnswer();
       }},
      {u"getKeyboardShortcutList"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<std::optional<QString>> run = S::getShortcutList(remoteIdOf(payload));
         const std::optional<QString> text = co_await std::move(run);
         co_return text ? QCborValue(*text) : nullAnswer();
       }},
      {u"clearKeyboardShortcutList"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run = S::clearShortcutList(remoteIdOf(payload));
         co_await std::move(run);
         co_return nullAnswer();
       }},
      {u"saveKeyboardShortcutItem"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         const QString remoteId = remoteIdOf(payload);
         const QCborValue shortcut = payload.value(u"shortcutJson"_s);
         if (!remoteId.isEmpty() && shortcut.isMap() && !shortcut.toMap().isEmpty()) {
           QCoro::Task<> run = S::saveOrUpdateShortcut(remoteId, withTextKeys(shortcut.toMap()));
           co_await std::move(run);
         }
         co_return nullAnswer();
       }},
      {u"deleteKeyboardShortcutItem"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         const QString remoteId = remoteIdOf(payload);
         const QString shortcutId = PexaMap(payload).safeStringValue(u"shortcutId"_s);
         if (!remoteId.isEmpty() && !shortcutId.isEmpty()) {
           QCoro::Task<> run = S::deleteShortcut(remoteId, shortcutId);
           co_await std::move(run);
         }
         co_return nullAnswer();
       }},
      {u"closeKeyboardShortcutBox"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         const QString remoteId = remoteIdOf(payload);
         if (!remoteId.isEmpty()) {
           QCoro::Task<> run = S::closeBox(remoteId);
           co_await std::move(run);
         }
         co_return nullAnswer();
       }},
      {u"closeAllKeyboardShortcutBoxes"_s,
       [](QCborMap) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run = S::closeAllBoxes();
         co_await std::move(run);
         co_return nullAnswer();
       }},
      {u"getKeyboardShortcutFloatingEnabled"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<bool> run = S::getKeyboardShortcutFloatingEnabled(remoteIdOf(payload));
         const bool value = co_await std::move(run);
         co_return QCborValue(value);
       }},
      {u"setKeyboardShortcutFloatingEnabled"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run = S::setKeyboardShortcutFloatingEnabled(
             PexaMap(payload).safeBoolValue(u"isFloatingEnabled"_s), remoteIdOf(payload));
         co_await std::move(run);
         co_return nullAnswer();
       }},
      {u"getIsFirstUseCustomKeyboard"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<bool> run = S::getIsFirstUseCustomKeyboard(remoteIdOf(payload));
         const bool value = co_await std::move(run);
         co_return QCborValue(value);
       }},
      {u"setIsFirstUseCustomKeyboard"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run =
             S::setIsFirstUseCustomKeyboard(PexaMap(payload).safeBoolValue(u"isFirstUse"_s), remoteIdOf(payload));
         co_await std::move(run);
         co_return nullAnswer();
       }},
      {u"getIsFirstUseCombinationKey"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<bool> run = S::getIsFirstUseCombinationKey(remoteIdOf(payload));
         const bool value = co_await std::move(run);
         co_return QCborValue(value);
       }},
      {u"setIsFirstUseCombinationKey"_s,
       [](QCborMap payload) -> QCoro::Task<QCborValue> {
         QCoro::Task<> run =
             S::setIsFirstUseCombinationKey(PexaMap(payload).safeBoolValue(u"isFirstUse"_s), remoteIdOf(payload));
         co_await std::move(run);
         co_return nullAnswer();
       }},
  };
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  for (const auto& [name, handler] : handlers) table.addMethodListener(name, handler);
}
