#include "vncc_default_config_init.h"

#include <exception>

#include "config_rpc/vn_rc_config_rpc.h"
#include "pexa_path_define.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VnccDefaultConfigInit::VnccDefaultConfigInit(VNRcConfigRpc& rpc)
    : DefaultRuleRunner(u"config_init_rules_hot_Keyboard_key"_s,
                        {u"hotKey"_s, u"keyboardMap"_s, u"logPath"_s, u"hotKeyV2"_s,
                         u"hotKeyV3"_s, u"hotKeyV4"_s}),
      _rpc(rpc) {}

VnccDefaultConfigInit& VnccDefaultConfigInit::share() {
  static VnccDefaultConfigInit instance(VNRcConfigRpc::share());
  return instance;
}

QCoro::Task<> VnccDefaultConfigInit::initDefaultConfigSafely() {
  try {
    auto run = initDefaultConfig();
    co_await run;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vncc_default_config_init] [initDefaultConfig] stopped: "_s +
                      QString::fromUtf8(error.what()));
  }
}

QList<HotKey> VnccDefaultConfigInit::hotKeysOfVersion(int version) {
  using H = HotKey;
  switch (version) {
    case 1:
      return hot_key::all();
    case 2:
      return {H::switchTabKey};
    case 3:
      return {H::closeCurrentTab, H::closeCurrentWindow, H::minimizeWindow,
              H::remoteFileTransfer, H::startVoiceCall, H::startTextChat};
    case 4:
      return {H::switchRemoteMouseKey};
    default:
      return {};
  }
}

QCoro::Task<> VnccDefaultConfigInit::writeHotKeyDefaults(QList<HotKey> keys) {
  QList<std::pair<HotKey, std::optional<QString>>> list;
  for (const HotKey key : keys) {
    list.append({key, hot_key::defaultValue(key)});
  }
  auto write = _rpc.setHotkeyList(list);
  co_await write;
}

QCoro::Task<> VnccDefaultConfigInit::initHotKeyDefaultSetup() {
  for (int version = 1; version <= 4; ++version) {
    auto write = writeHotKeyDefaults(hotKeysOfVersion(version));
    co_await write;
  }
}

QCoro::Task<> VnccDefaultConfigInit::initKeyboardMapDefaultSetup() {
  QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>> list;
  const auto defaults = keyboard_map::defaults();
  for (const KeyboardMapType type : keyboard_map::all()) {
    for (const auto& [local, remote] : defaults) {
      if (local == type) {
        list.append({local, remote});
      }
    }
  }
  auto write = _rpc.setKeyboardMapList(list);
  co_await write;
}

QCoro::Task<> VnccDefaultConfigInit::initLogPath() {
  auto folder = PPathDefine::getLogDir();
  const QString path = co_await folder;
  auto write = _rpc.setLogPath(path);
  co_await write;
}

QCoro::Task<> VnccDefaultConfigInit::runRule(QString rule) {
  if (rule == u"hotKey"_s) {
    auto run = writeHotKeyDefaults(hotKeysOfVersion(1));
    co_await run;
  } else if (rule == u"keyboardMap"_s) {
    auto run = initKeyboardMapDefaultSetup();
    co_await run;
  } else if (rule == u"logPath"_s) {
    auto run = initLogPath();
    co_await run;
  } else if (rule.startsWith(u"hotKeyV"_s)) {
    auto run = writeHotKeyDefaults(hotKeysOfVersion(rule.mid(7).toInt()));
    co_await run;
  }
}
