#include "socket_request_utils.h"

#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

bool socketModelEq(const QString& model, const QString& code) {
  return !model.isEmpty() && model.compare(code, Qt::CaseInsensitive) == 0;
}

bool socketModelIn(const QString& model, const QStringList& codes) {
  for (const QString& code : codes) {
    if (socketModelEq(model, code)) return true;
  }
  return false;
}

bool socketNameHas(const QString& text, const QString& part) { return !text.isEmpty() && text.contains(part); }

}  // namespace

bool SocketRequestUtils::isSmartPlugH3ProModel(const QString& model) { return socketModelEq(model, u"H3Pro"_s); }

bool SocketRequestUtils::isSmartPlugH3ProBleModel(const QString& model) {
  return socketModelIn(model, {u"H3Pro-BLE"_s, u"H3Pro-BLE-V2"_s, u"H3Pro-BLE-V3"_s});
}

bool SocketRequestUtils::isSmartPlugH3ProSeries(const QString& model) {
  return isSmartPlugH3ProModel(model) || isSmartPlugH3ProBleModel(model);
}

bool SocketRequestUtils::isCensusQuantityModel(const QString& model) {
  return socketModelIn(model, {u"H3-2"_s, u"H4"_s, u"H4-BLE"_s, u"H4-BLE-V2"_s, u"H4-BLE-V3"_s, u"H4-BLE-JP"_s,
                               u"H4-US"_s, u"H4-JP"_s, u"H4-EU"_s, u"H6"_s, u"H6-V2"_s, u"J5"_s, u"J5Pro"_s,
                               u"J5Pro-V3"_s});
}

bool SocketRequestUtils::isSupportLedModel(const QString& model) {
  return socketModelIn(model, {u"H3-2"_s, u"H3Pro"_s, u"H3Pro-BLE"_s, u"H3Pro-BLE-V2"_s, u"H3Pro-BLE-V3"_s, u"H4"_s,
                               u"H4-BLE"_s, u"H4-BLE-V2"_s, u"H4-BLE-V3"_s, u"H6"_s, u"H6-V2"_s, u"J5"_s, u"J5Pro"_s,
                               u"J5Pro-V3"_s, u"J7"_s});
}

bool SocketRequestUtils::isPowerMemoryModel(const QString& model) {
  return socketModelIn(model, {u"H3-2"_s, u"H3Pro"_s, u"H3Pro-BLE"_s, u"H3Pro-BLE-V2"_s, u"H3Pro-BLE-V3"_s, u"H4"_s,
                               u"H4-BLE"_s, u"H4-BLE-V2"_s, u"H4-BLE-V3"_s, u"H6"_s, u"H6-V2"_s, u"J5"_s, u"J6"_s,
                               u"J5Pro"_s, u"J5Pro-V3"_s, u"J7"_s, u"J9"_s, u"J9Pro"_s});
}

bool SocketRequestUtils::isSupportTiming(const QString& model) {
  return socketModelIn(model, {u"H3Pro"_s, u"H3Pro-BLE"_s, u"H4"_s, u"H4-BLE"_s, u"J6"_s, u"J9"_s, u"J9Pro"_s, u"J7"_s,
                               u"J5Pro"_s, u"H3Pro-BLE-V2"_s, u"H4-BLE-V2"_s, u"J5Pro-V3"_s, u"H4-BLE-V3"_s,
                               u"H3Pro-BLE-V3"_s, u"H6"_s, u"H6-V2"_s});
}

bool SocketRequestUtils::isSupportMqttServer(const QString& model) {
  if (model.isEmpty()) return false;
  if (isPduPatchBoard(model) || isPowerStripJ7Model(model)) return true;
  return socketModelIn(model, {u"J5Pro-V3"_s, u"H4-BLE-V3"_s, u"H3Pro-BLE-V3"_s, u"H6"_s});
}

bool SocketRequestUtils::isPduJ9Model(const QString& model) { return socketModelEq(model, u"J9"_s); }
bool SocketRequestUtils::isPduJ9ProModel(const QString& model) { return socketModelEq(model, u"J9Pro"_s); }
bool SocketRequestUtils::isPduPatchBoard(const QString& model) { return isPduJ9Model(model) || isPduJ9ProModel(model); }
bool SocketRequestUtils::isPowerStripJ7Model(const QString& model) { return socketModelEq(model, u"J7"_s); }

bool SocketRequestUtils::isModeReady(const std::optional<QString>& mode, const QString& model) {
  if (mode && mode->compare(u"valid"_s, Qt::CaseInsensitive) == 0) return true;
  return !isPowerStripJ7Model(model);
}

QString SocketRequestUtils::getModelByBleName(const QString& name) {
  if (name.isEmpty()) return {};
  // J9Pro before J9: the longer code wins.
  static const std::pair<QString, QString> kCodes[] = {{u"J9Pro"_s, u"J9Pro"_s}, {u"J9"_s, u"J9"_s},
                                                       {u"J7"_s, u"J7"_s},       {u"V4Uzi"_s, u"V4Uzi"_s},
                                                       {u"V5-V"_s, u"V5"_s},     {u"W2"_s, u"W2"_s}};
  for (const auto& [part, code] : kCodes) {
    if (name.contains(part)) return code;
  }
  return {};
}

bool SocketRequestUtils::isSupportEtherOrSim(const QString& name) {
  for (const QString& part : {u"J9"_s, u"J7"_s, u"V4Uzi"_s, u"V5-V"_s, u"W2"_s}) {
    if (socketNameHas(name, part)) return true;
  }
  return false;
}

bool SocketRequestUtils::isW2(const QString& text) { return socketNameHas(text, u"W2"_s); }
bool SocketRequestUtils::isV5(const QString& text) { return socketNameHas(text, u"V5-V"_s); }
bool SocketRequestUtils::isV4Uzi(const QString& text) { return socketNameHas(text, u"V4Uzi"_s); }
bool SocketRequestUtils::isBleKvm(const QString& text) { return isV4Uzi(text) || isV5(text) || isW2(text); }
