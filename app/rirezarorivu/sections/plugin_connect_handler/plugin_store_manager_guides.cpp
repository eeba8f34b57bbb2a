// Guides, hot keys, keyboard mapping and the microphone: both sides.

#include <QtCore/QCborArray>

#include "cbor_frame.h"
#include "guide_helper.h"
#include "ordered_json.h"
#include "plugin_store_manager.h"
#include "plugin_store_manager_p.h"
#include "plugin_store_payload.h"
#include "plugin_store_services.h"
#include "sys_permission.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store;

namespace {

QCoro::Task<QCborValue> runMethodCheekFirstRemoteDesktopGuide(QCborMap) {
  QCoro::Task<bool> checking = GuideHelper::checkNeedRemoteDesktopGuide();
  co_return co_await std::move(checking);
}

QCoro::Task<QCborValue> runMethodCheekFirstRemoteFileGuide(QCborMap) {
  QCoro::Task<bool> checking = GuideHelper::checkNeedRemoteFileGuide();
  co_return co_await std::move(checking);
}

// A guide check never shows a guide because of a bad payload or a failure.
QCoro::Task<QCborValue> runMethodCheekFirstCustomGuide(QCborMap payload) {
  QString key;
  try {
    key = PluginStorePayload(payload).text(u"key"_s);
  } catch (...) {
    VnLogger::debug(u"checkNeedCustomGuide failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
    co_return false;
  }
  QCoro::Task<bool> checking = GuideHelper::checkNeedCustomGuide(key);
  co_return co_await std::move(checking);
}

QCoro::Task<QCborValue> runMethodSetNeedInstallGuide(QCborMap payload) {
  QCoro::Task<> setting = GuideHelper::setNeedInstallGuide(PluginStorePayload(payload).flag(u"enable"_s));
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetNeedRemoteDesktopGuide(QCborMap payload) {
  QCoro::Task<> setting =
      GuideHelper::setNeedRemoteDesktopGuide(PluginStorePayload(payload).flag(u"enable"_s));
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetNeedRemoteFileGuide(QCborMap payload) {
  QCoro::Task<> setting = GuideHelper::setNeedRemoteFileGuide(PluginStorePayload(payload).flag(u"enable"_s));
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetNeedCustomGuide(QCborMap payload) {
  const PluginStorePayload p(payload);
  const bool enable = p.flag(u"enable"_s);
  const QString key = p.text(u"key"_s);
  QCoro::Task<> setting = GuideHelper::setNeedCustomGuide(enable, key);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodHotKeyEnable(QCborMap) {
  co_return PluginStoreServices::instance().settingFlag(VNRcConfigKeys::hotkeyEnable).value_or(false);
}

QCoro::Task<QCborValue> runMethodHostKeyMap(QCborMap) {
  QCborMap object;
  for (const auto& [key, lists] : PluginStoreServices::instance().hotKeyMap()) {
    object.insert(hot_key::storageKey(key), hot_key::getValue(lists));
  }
  co_return vn::toolkit::cborToJsonText(object);
}

QCoro::Task<QCborValue> runMethodKeyboardMapType(QCborMap) {
  QCborMap object;
  for (const auto& [from, to] : PluginStoreServices::instance().keyboardMap()) {
    object.insert(keyboard_map::toString(from), keyboard_map::toString(to));
  }
  co_return vn::toolkit::cborToJsonText(object);
}

QCoro::Task<QCborValue> runMethodCheckHaveMicrophone(QCborMap) {
  co_return SysPermission::haveMicrophone() != 0;
}

QCoro::Task<QCborValue> runMethodOpenMicrophoneDlg(QCborMap) {
  SysPermission::openMicrophone();
  co_return SysPermission::openMicrophoneDlg();
}

// The JSON object of an answer text, keys in the text's order; none when it is not one.
std::optional<QCborMap> answerObject(const QCborValue& answer) {
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(answerText(answer).toUtf8());
  if (!parsed || !parsed->isMap()) return std::nullopt;
  return parsed->toMap();
}

}  // namespace

QList<HandlerEntry> plugin_store::guideHandlers() {
  return {
      {u"methodCheekFirstRemoteDesktopGuide"_s, runMethodCheekFirstRemoteDesktopGuide},
      {u"methodCheekFirstRemoteFileGuide"_s, runMethodCheekFirstRemoteFileGuide},
      {u"methodCheekFirstCustomGuide"_s, runMethodCheekFirstCustomGuide},
      {u"methodSetNeedInstallGuide"_s, runMethodSetNeedInstallGuide},
      {u"methodSetNeedRemoteDesktopGuide"_s, runMethodSetNeedRemoteDesktopGuide},
      {u"methodSetNeedRemoteFileGuide"_s, runMethodSetNeedRemoteFileGuide},
      {u"methodSetNeedCustomGuide"_s, runMethodSetNeedCustomGuide},
      {u"HotKeyEnable"_s, runMethodHotKeyEnable},
      {u"HostKeyMap"_s, runMethodHostKeyMap},
      {u"HostStoreKeyboardMapType"_s, runMethodKeyboardMapType},
      {u"HostStoreCheckHaveMicrophone"_s, runMethodCheckHaveMicrophone},
      {u"HostStoreOpenMicrophoneDlg"_s, runMethodOpenMicrophoneDlg},
  };
}

// Session side.

QCoro::Task<bool> PluginStoreManager::cheekFirstRemoteDesktopGuide() {
  return askFlag(u"methodCheekFirstRemoteDesktopGuide"_s);
}

QCoro::Task<bool> PluginStoreManager::hotKeyEnable() { return askFlag(u"HotKeyEnable"_s); }

QCoro::Task<std::map<HotKey, KeyLists>> PluginStoreManager::hotKeyMap() {
  std::map<HotKey, KeyLists> result;
  QCborValue answer;
  try {
    QCoro::Task<QCborValue> asking = ask(u"HostKeyMap"_s);
    answer = co_await std::move(asking);
  } catch (...) {
    VnLogger::warning(u"[plugin_store_manager] [hotKeyMap] "_s + windowErrorText(std::current_exception()));
    co_return result;
  }
  const std::optional<QCborMap> object = answerObject(answer);
  if (!object) co_return result;
  for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
    const std::optional<HotKey> key = hot_key::fromString(it.key().toString());
    if (!key) continue;
    // A value that is not a text ends the decoding with what was read so far.
    if (!it.value().isString()) break;
    result[*key] = hot_key::getKeyList(it.value().toString());
  }
  co_return result;
}

QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> PluginStoreManager::keyboardMap() {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreKeyboardMapType"_s);
  const QCborValue answer = co_await std::move(asking);
  const std::optional<QCborMap> object = answerObject(answer);
  if (!object) throw PluginStoreAnswerError("the keyboard map answer is not a JSON object text");
  std::map<KeyboardMapType, KeyboardMapType> result;
  for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
    const std::optional<KeyboardMapType> from = keyboard_map::fromString(it.key().toString());
    const std::optional<KeyboardMapType> to =
        it.value().isString() ? keyboard_map::fromString(it.value().toString()) : std::nullopt;
    if (from && to) result[*from] = *to;
  }
  co_return result;
}
