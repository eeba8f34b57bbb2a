#include "rd_property_data.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <algorithm>

#include "../../../../vn_base/tool/ordered_json.h"
#include "pexa_map.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPropertyParseError =
    u"[rd_property_data] [formJson] failed to parse remote desktop property data from json string"_s;

// One call's reading of stored properties: a key that cannot be decoded marks the call failed and
// leaves its field alone, so one bad value never costs the user every later setting.
class RdPropertyReader final {
 public:
  explicit RdPropertyReader(const QCborMap& map) : _map(map), _read(map) {}

  std::optional<qint64> integer(const QString& key) const { return _read.nullableIntValue(key); }
  std::optional<bool> flag(const QString& key) const { return _read.nullableBoolValue(key); }
  std::optional<QString> text(const QString& key) const { return _read.nullableStringValue(key); }
  std::optional<double> number(const QString& key) const { return _read.nullableDoubleValue(key); }
  // The raw value; undefined or null counts as missing.
  std::optional<QCborValue> raw(const QString& key) const {
    const QCborValue value = _map.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return value;
  }
  void fail() { _failed = true; }
  bool failed() const { return _failed; }

 private:
  QCborMap _map;
  PexaMap _read;
  bool _failed = false;
};

DesktopMode storedDesktopMode(qint64 number) {
  if (number <= 1) return DesktopMode::game;
  if (number >= 6) return DesktopMode::intellect;
  return desktopModeFromNumber(number);
}

template <typename E>
std::optional<E> memberNamed(const QString& name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (QStringView(names[i]) == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// A rotation must be stored as an integer; another kind of value cannot be decoded.
std::optional<BoxRotation> storedRotation(RdPropertyReader& read, const QString& key, bool& ok) {
  const std::optional<QCborValue> value = read.raw(key);
  ok = true;
  if (!value) return BoxRotation::zero;
  if (!value->isInteger()) {
    ok = false;
    return std::nullopt;
  }
  return boxRotationFromNumber(value->toInteger()).value_or(BoxRotation::zero);
}

// The screen map, or none when a size number is of the wrong kind.
std::optional<QHash<int, LastScreenIndexWindowsSize>> storedScreenSizes(const QCborValue& value) {
  QHash<int, LastScreenIndexWindowsSize> sizes;
  if (!value.isMap()) return sizes;
  const QCborMap map = value.toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    bool isIndex = false;
    const int index = it.key().toVariant().toString().toInt(&isIndex);
    if (!isIndex || !it.value().isMap()) continue;
    const QCborMap entry = it.value().toMap();
    LastScreenIndexWindowsSize size;
    const std::pair<const char16_t*, double*> fields[] = {
        {u"lastWindowWidth", &size.lastWindowWidth},
        {u"lastWindowHeight", &size.lastWindowHeight},
        {u"lastImageWidth", &size.lastImageWidth},
        {u"lastImageHeight", &size.lastImageHeight}};
    for (const auto& [key, target] : fields) {
      const QCborValue number = entry.value(QString::fromUtf16(key));
      if (number.isUndefined() || number.isNull()) continue;
      if (!number.isDouble() && !number.isInteger()) return std::nullopt;
      *target = number.toDouble();
    }
    sizes.insert(index, size);
  }
  return sizes;
}

QCborMap screenSizesJson(const QHash<int, LastScreenIndexWindowsSize>& sizes) {
  QList<int> indexes = sizes.keys();
  std::sort(indexes.begin(), indexes.end());
  QCborMap map;
  for (int index : indexes) {
    const LastScreenIndexWindowsSize& size = sizes.value(index);
    QCborMap entry;
    entry.insert(u"lastWindowWidth"_s, size.lastWindowWidth);
    entry.insert(u"lastWindowHeight"_s, size.lastWindowHeight);
    entry.insert(u"lastImageWidth"_s, size.lastImageWidth);
    entry.insert(u"lastImageHeight"_s, size.lastImageHeight);
    map.insert(QString::number(index), entry);
  }
  return map;
}

double storedBitrate(const std::optional<QCborValue>& value) {
  if (!value) return 1.0;
  if (value->isDouble()) return value->toDouble();
  if (value->isInteger()) return static_cast<double>(value->toInteger());
  if (value->isString()) {
    bool ok = false;
    const double parsed = value->toString().trimmed().toDouble(&ok);
    if (ok) return parsed;
  }
  return 1.0;
}

}  // namespace

void RdPropertyData::formJson(const QString& text) {
  if (text.isEmpty()) return;
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text.toUtf8());
  if (!parsed) {
    // A lone scalar is JSON too, only not an object: that changes nothing and is no error.
    if (!vn::tool::parseOrderedJson('[' + text.toUtf8() + ']')) VnLogger::error(kPropertyParseError);
    return;
  }
  if (!parsed->isMap()) return;
  RdPropertyReader read(parsed->toMap());
  const RemoteTemplateModuleConfig* tpl = remoteTpl ? &*remoteTpl : nullptr;
  auto tplFlag = [tpl](std::optional<bool> RemoteTemplateModuleConfig::*field, bool fallback) {
    return tpl && (tpl->*field) ? *(tpl->*field) : fallback;
  };

  const qint64 fps = read.integer(u"currentFps"_s).value_or(tpl && tpl->fps ? fpsNumber(*tpl->fps) : 0);
  currentFps = FPSType::fps15;
  for (FPSType offered : fpsList) {
    if (fpsNumber(offered) == fps) currentFps = offered;
  }
  const qint64 mouse = read.integer(u"currentMouseMode"_s).value_or(0);
  currentMouseMode = MouseMode::touch;
  for (MouseMode offered : mouseModeList) {
    if (mouseModeNumber(offered) == mouse) currentMouseMode = offered;
  }
  currentDesktopMode = storedDesktopMode(read.integer(u"currentDesktopMode"_s)
                                             .value_or(tpl && tpl->desktopMode ? desktopModeNumber(*tpl->desktopMode) : 0));
  currentFitMode = desktopResolutionTypeFromIndex(read.integer(u"currentFitMode"_s)
                                                      .value_or(tpl && tpl->fitMode ? static_cast<int>(*tpl->fitMode) : 1));
  currentRenderMode = renderModeFromNumber(read.integer(u"currentRenderMode"_s)
                                               .value_or(tpl && tpl->renderMode ? renderModeNumber(*tpl->renderMode) : 0));
  const qint64 clarity =
      read.integer(u"currentClarity"_s).value_or(tpl && tpl->clarity ? static_cast<int>(*tpl->clarity) : 2);
  if (clarity >= 0 && clarity <= 5) {
    currentClarity = static_cast<Clarity>(clarity);
  } else {
    read.fail();
  }
  enableDesktopBackground = read.flag(u"enableDesktopBackground"_s)
                                .value_or(tplFlag(&RemoteTemplateModuleConfig::enableDesktopBackground, true));
  if (isRemoteAndroid) {
    currentPlayOtherVoice = false;
  } else {
    currentPlayOtherVoice = read.flag(u"currentPlayOtherVoice"_s)
                                .value_or(tplFlag(&RemoteTemplateModuleConfig::playRemoteVoice, false));
  }
  automaticRcMute =
      read.flag(u"automaticRcMute"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::automaticRcMute, false));
  const qint64 performance = read.integer(u"currentPerformanceMode"_s)
                                 .value_or(tpl && tpl->performanceMode ? static_cast<int>(*tpl->performanceMode) : 0);
  currentPerformanceModeisExpanded = read.flag(u"currentPerformanceModeisExpanded"_s).value_or(false);
  currentDisplayWithControl = read.flag(u"currentDisplayWithControl"_s)
                                  .value_or(tpl && tpl->resolutionWithControl && *tpl->resolutionWithControl == 1);
  enableCloudStorage =
      read.flag(u"enableCloudStorage"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::enableCloudStorage, false));
  const QString permission = read.text(u"cloudStoragePermission"_s)
                                 .value_or(tpl && tpl->cloudStoragePermissionMode ? enumName(*tpl->cloudStoragePermissionMode)
                                                                                  : u"modifyFiles"_s);
  cloudStoragePermission =
      memberNamed<CloudStoragePermissionMode>(permission).value_or(CloudStoragePermissionMode::modifyFiles);
  if (performance >= 0 && performance <= 4) {
    currentPerformanceMode = static_cast<PerformanceMode>(performance);
  } else {
    read.fail();
  }

  const std::pair<const char16_t*, double*> geometry[] = {
      {u"lastWindowWidth", &lastWindowWidth},
      {u"lastWindowHeight", &lastWindowHeight},
      {u"lastImageWidth", &lastImageWidth},
      {u"lastImageHeight", &lastImageHeight},
      {u"lastWindowsOffsetX", &lastWindowsOffsetX},
      {u"lastWindowsOffsetY", &lastWindowsOffsetY},
      {u"lastWindowsGlobalOffsetX", &lastWindowsGlobalOffsetX},
      {u"lastWindowsGlobalOffsetY", &lastWindowsGlobalOffsetY},
      {u"lastDeviceWidth", &lastDeviceWidth},
      {u"lastDeviceHeight", &lastDeviceHeight},
      {u"lastDeviceScale", &lastDeviceScale},
      {u"lastWindowsScale", &lastWindowsScale}};
  for (const auto& [key, target] : geometry) {
    *target = read.number(QString::fromUtf16(key)).value_or(0.0);
  }
  lastIsFullScreen = read.flag(u"lastIsFullScreen"_s).value_or(false);
  lastIsMax = read.flag(u"lastIsMax"_s).value_or(false);
  lastIsRemoteMobile = read.flag(u"lastIsRemoteMobile"_s).value_or(false);
  lastRemoteVirtualScreenCount = static_cast<int>(read.integer(u"lastRemoteVirtualScreenCount"_s).value_or(0));
  enableHDR = read.flag(u"enableHDR"_s).value_or(false);
  if (auto sizes = storedScreenSizes(read.raw(u"lastScreenIndexWindowsSize"_s).value_or(QCborValue()))) {
    lastScreenIndexWindowsSize = std::move(*sizes);
  } else {
    read.fail();
  }
  isOpenAutoUnlock = read.flag(u"isOpenAutoUnlock"_s).value_or(false);
  isOpenBiometricUnlock = read.flag(u"isOpenBiometricUnlock"_s).value_or(false);
  isFirstAutoUnlock = read.flag(u"isFirstAutoUnlock"_s).value_or(true);
  isOpenKvmUnlockPhone = read.flag(u"isOpenKvmUnlockPhone"_s).value_or(false);
  isFirstClickBlackBorder = read.flag(u"isFirstClickBlackBorder"_s).value_or(true);
  enableDesktopBlackBorder = read.flag(u"enableDesktopBlackBorder"_s).value_or(false);
  currentGameMouse =
      read.flag(u"currentGameMouse"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::gameMouse, false));
  isImmerseMode = read.flag(u"isImmerseMode"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::isImmerseMode, false));
  enablePrivacyScreen =
      read.flag(u"enablePrivacyScreen"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::enablePrivacyScreen, false));
  privacyModeEnum = memberNamed<PrivacyModeEnum>(read.text(u"privacyModeEnum"_s).value_or(u"working"_s))
                        .value_or(PrivacyModeEnum::working);
  currentSendClipboardContent = read.flag(u"currentSendClipboardContent"_s)
                                    .value_or(tplFlag(&RemoteTemplateModuleConfig::sendClipboardContent, true));
  currentAcceptClipboardContent = read.flag(u"currentAcceptClipboardContent"_s)
                                      .value_or(tplFlag(&RemoteTemplateModuleConfig::acceptClipboardContent, true));
  isFpsLocked = read.flag(u"isFpsLocked"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::fpsLock, false));
  isFolderShare = read.flag(u"isFolderShare"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::folderShare, true));
  // Only the custom preset leaves hardware decoding to the user; every other preset decodes in hardware.
  if (currentPerformanceMode == PerformanceMode::custom) {
    isEnableHardDecode =
        read.flag(u"isEnableHardDecode"_s).value_or(tplFlag(&RemoteTemplateModuleConfig::enableHardDecode, false));
  } else {
    isEnableHardDecode = true;
  }
  bool rotationOk = true;
  if (auto rotation = storedRotation(read, u"currentRotation"_s, rotationOk)) currentRotation = *rotation;
  if (!rotationOk) read.fail();
  if (auto rotation = storedRotation(read, u"currentMouseRotation"_s, rotationOk)) currentMouseRotation = *rotation;
  if (!rotationOk) read.fail();
  screenFlowRemotedMouseEnable = read.flag(u"screenFlowRemotedMouseEnable"_s)
                                     .value_or(tplFlag(&RemoteTemplateModuleConfig::enableScreenFlowRemotedMouse, false));
  touchScreenModeEnable = read.flag(u"touchScreenModeEnable"_s)
                              .value_or(tplFlag(&RemoteTemplateModuleConfig::enableTouchScreenMode, false));
  virtualMouseEnable = read.flag(u"virtualMouseEnable"_s).value_or(true);
  splitScreenEnable = read.flag(u"splitScreenEnable"_s).value_or(false);
  bitrate = storedBitrate(read.raw(u"bitrate"_s));
  if (read.failed()) VnLogger::error(kPropertyParseError);
}

QByteArray RdPropertyData::toJson() const {
  QCborMap map;
  map.insert(u"currentFps"_s, fpsNumber(currentFps));
  map.insert(u"currentMouseMode"_s, mouseModeNumber(currentMouseMode));
  map.insert(u"currentDesktopMode"_s, desktopModeNumber(currentDesktopMode));
  map.insert(u"currentFitMode"_s, desktopResolutionTypeIndex(currentFitMode));
  map.insert(u"currentClarity"_s, static_cast<int>(currentClarity));
  map.insert(u"enableDesktopBackground"_s, enableDesktopBackground);
  map.insert(u"currentPlayOtherVoice"_s, currentPlayOtherVoice);
  map.insert(u"currentRenderMode"_s, renderModeNumber(currentRenderMode));
  map.insert(u"automaticRcMute"_s, automaticRcMute);
  map.insert(u"currentPerformanceMode"_s, currentPerformanceMode ? QCborValue(static_cast<int>(*currentPerformanceMode))
                                                                 : QCborValue(QCborValue::Null));
  map.insert(u"currentPerformanceModeisExpanded"_s, currentPerformanceModeisExpanded);
  map.insert(u"currentDisplayWithControl"_s, currentDisplayWithControl);
  map.insert(u"lastWindowWidth"_s, lastWindowWidth);
  map.insert(u"lastWindowHeight"_s, lastWindowHeight);
  map.insert(u"lastImageWidth"_s, lastImageWidth);
  map.insert(u"lastImageHeight"_s, lastImageHeight);
  map.insert(u"lastWindowsOffsetX"_s, lastWindowsOffsetX);
  map.insert(u"lastWindowsOffsetY"_s, lastWindowsOffsetY);
  map.insert(u"lastWindowsGlobalOffsetX"_s, lastWindowsGlobalOffsetX);
  map.insert(u"lastWindowsGlobalOffsetY"_s, lastWindowsGlobalOffsetY);
  map.insert(u"lastDeviceWidth"_s, lastDeviceWidth);
  map.insert(u"lastDeviceHeight"_s, lastDeviceHeight);
  map.insert(u"lastWindowsScale"_s, lastWindowsScale);
  map.insert(u"lastIsFullScreen"_s, lastIsFullScreen);
  map.insert(u"lastIsMax"_s, lastIsMax);
  map.insert(u"lastIsRemoteMobile"_s, lastIsRemoteMobile);
  map.insert(u"lastScreenIndexWindowsSize"_s, screenSizesJson(lastScreenIndexWindowsSize));
  map.insert(u"isOpenAutoUnlock"_s, isOpenAutoUnlock);
  map.insert(u"isOpenBiometricUnlock"_s, isOpenBiometricUnlock);
  map.insert(u"isFirstAutoUnlock"_s, isFirstAutoUnlock);
  map.insert(u"isOpenKvmUnlockPhone"_s, isOpenKvmUnlockPhone);
  map.insert(u"isFirstClickBlackBorder"_s, isFirstClickBlackBorder);
  map.insert(u"enableDesktopBlackBorder"_s, enableDesktopBlackBorder);
  map.insert(u"currentGameMouse"_s, currentGameMouse);
  map.insert(u"isImmerseMode"_s, isImmerseMode);
  map.insert(u"enablePrivacyScreen"_s, enablePrivacyScreen);
  map.insert(u"privacyModeEnum"_s, enumName(privacyModeEnum));
  map.insert(u"currentSendClipboardContent"_s, currentSendClipboardContent);
  map.insert(u"currentAcceptClipboardContent"_s, currentAcceptClipboardContent);
  map.insert(u"isFpsLocked"_s, isFpsLocked);
  map.insert(u"isFolderShare"_s, isFolderShare);
  map.insert(u"isEnableHardDecode"_s, isEnableHardDecode);
  map.insert(u"lastRemoteVirtualScreenCount"_s, lastRemoteVirtualScreenCount);
  map.insert(u"enableHDR"_s, enableHDR);
  map.insert(u"currentRotation"_s, static_cast<int>(currentRotation));
  map.insert(u"currentMouseRotation"_s, static_cast<int>(currentMouseRotation));
  map.insert(u"screenFlowRemotedMouseEnable"_s, screenFlowRemotedMouseEnable);
  map.insert(u"touchScreenModeEnable"_s, touchScreenModeEnable);
  map.insert(u"virtualMouseEnable"_s, virtualMouseEnable);
  map.insert(u"splitScreenEnable"_s, splitScreenEnable);
  map.insert(u"bitrate"_s, bitrate);
  map.insert(u"enableCloudStorage"_s, enableCloudStorage);
  map.insert(u"cloudStoragePermission"_s, enumName(cloudStoragePermission));
  return vn::tool::orderedJson(QCborValue(map));
}

QCborMap RdPropertyData::templateJson(const RemoteTemplateModuleConfig& tpl) const {
  QCborMap map;
  map.insert(u"currentFitMode"_s, tpl.fitMode ? static_cast<int>(*tpl.fitMode) : 1);
  map.insert(u"currentPerformanceMode"_s, tpl.performanceMode ? static_cast<int>(*tpl.performanceMode) : 0);
  map.insert(u"currentClarity"_s, tpl.clarity ? static_cast<int>(*tpl.clarity) : 2);
  map.insert(u"currentFps"_s, tpl.fps ? fpsNumber(*tpl.fps) : 0);
  map.insert(u"currentDesktopMode"_s, tpl.desktopMode ? desktopModeNumber(*tpl.desktopMode) : 0);
  map.insert(u"currentRenderMode"_s, tpl.renderMode ? renderModeNumber(*tpl.renderMode) : 0);
  map.insert(u"enableDesktopBackground"_s, tpl.enableDesktopBackground.value_or(true));
  map.insert(u"currentDisplayWithControl"_s, tpl.resolutionWithControl.value_or(0) == 1);
  map.insert(u"currentPlayOtherVoice"_s, tpl.playRemoteVoice.value_or(false) && !isRemoteAndroid);
  map.insert(u"currentGameMouse"_s, tpl.gameMouse.value_or(false));
  map.insert(u"isImmerseMode"_s, tpl.isImmerseMode.value_or(false));
  map.insert(u"enablePrivacyScreen"_s, tpl.enablePrivacyScreen.value_or(false));
  map.insert(u"privacyModeEnum"_s, enumName(tpl.privacyModeEnum.value_or(PrivacyModeEnum::working)));
  map.insert(u"currentSendClipboardContent"_s, tpl.sendClipboardContent.value_or(true));
  map.insert(u"currentAcceptClipboardContent"_s, tpl.acceptClipboardContent.value_or(true));
  map.insert(u"isFpsLocked"_s, tpl.fpsLock.value_or(false));
  if (tpl.automaticRcMute) map.insert(u"automaticRcMute"_s, *tpl.automaticRcMute);
  map.insert(u"isFolderShare"_s, tpl.folderShare.value_or(false));
  map.insert(u"isEnableHardDecode"_s, tpl.enableHardDecode.value_or(false));
  map.insert(u"lastIsFullScreen"_s, tpl.isFullScreen.value_or(false));
  if (tpl.enableScreenFlowRemotedMouse) {
    map.insert(u"screenFlowRemotedMouseEnable"_s, *tpl.enableScreenFlowRemotedMouse);
  }
  map.insert(u"touchScreenModeEnable"_s, tpl.enableTouchScreenMode.value_or(false));
  map.insert(u"enableCloudStorage"_s, tpl.enableCloudStorage.value_or(false));
  map.insert(u"cloudStoragePermission"_s,
             enumName(tpl.cloudStoragePermissionMode.value_or(CloudStoragePermissionMode::modifyFiles)));
  map.insert(u"splitScreenEnable"_s, tpl.splitScreenEnable.value_or(false));
  if (isKvm) {
    map.insert(u"currentRotation"_s, static_cast<int>(tpl.screenRotation.value_or(BoxRotation::zero)));
    map.insert(u"currentMouseRotation"_s, static_cast<int>(tpl.mouseRotation.value_or(BoxRotation::zero)));
  }
  return map;
}

void RdPropertyData::setDefailtConfigRemoteTpl(const RemoteTemplateModuleConfig& tpl) {
  formJson(QString::fromUtf8(vn::tool::orderedJson(QCborValue(templateJson(tpl)))));
}

bool RdPropertyData::formJsonUser(const QString& text) {
  const std::optional<QCborValue> parsed =
      text.isEmpty() ? std::nullopt : vn::tool::parseOrderedJson(text.toUtf8());
  if (parsed && parsed->isMap()) {
    const PexaMap read(parsed->toMap());
    const std::pair<const char16_t*, bool*> flags[] = {
        {u"enablePrivacyScreenAuto", &enablePrivacyScreenAuto},
        {u"showedSmartZPlaySound", &showedSmartZPlaySound},
        {u"showedSmartZPrivacyScreen", &showedSmartZPrivacyScreen},
        {u"showedSmartZCpuHeight", &showedSmartZCpuHeight},
        {u"showedSmartZImprovePerformace", &showedSmartZImprovePerformace},
        {u"showedSmartZImproveFluency", &showedSmartZImproveFluency},
        {u"showedSmartZDetectBlackBorder", &showedSmartZDetectBlackBorder}};
    for (const auto& [key, target] : flags) {
      *target = read.nullableBoolValue(QString::fromUtf16(key)).value_or(false);
    }
    isShowQuitConfirm = read.nullableBoolValue(u"isShowQuitConfirm"_s).value_or(true);
    isFirstEnableDisplayWithControl = read.nullableBoolValue(u"isFirstEnableDisplayWithControl"_s).value_or(true);
    reconnectAiReport = read.nullableBoolValue(u"reconnectAiReport"_s).value_or(false);
    reconnectEnableRecordVideo = read.nullableBoolValue(u"reconnectEnableRecordVideo"_s).value_or(false);
    reconnectRecordVideoModeEnum =
        memberNamed<RecordVideoEnum>(read.nullableStringValue(u"reconnectRecordVideoModeEnum"_s).value_or(QString()))
            .value_or(RecordVideoEnum::localRecord);
    pendingReconnectRestore = read.nullableBoolValue(u"pendingReconnectRestore"_s).value_or(false);
    reconnectSid = read.nullableStringValue(u"reconnectSid"_s).value_or(QString());
    screenFlowRemotedMouseEnableFirst = read.nullableBoolValue(u"screenFlowRemotedMouseEnableFirst"_s).value_or(true);
  }
  if (!isShowQuitConfirm) {
    isShowQuitConfirm = true;
    return true;
  }
  return false;
}

QByteArray RdPropertyData::toJsonUser() const {
  QCborMap map;
  map.insert(u"enablePrivacyScreenAuto"_s, enablePrivacyScreenAuto);
  map.insert(u"showedSmartZImproveFluency"_s, showedSmartZImproveFluency);
  map.insert(u"showedSmartZDetectBlackBorder"_s, showedSmartZDetectBlackBorder);
  map.insert(u"showedSmartZImprovePerformace"_s, showedSmartZImprovePerformace);
  map.insert(u"showedSmartZCpuHeight"_s, showedSmartZCpuHeight);
  map.insert(u"showedSmartZPrivacyScreen"_s, showedSmartZPrivacyScreen);
  map.insert(u"showedSmartZPlaySound"_s, showedSmartZPlaySound);
  map.insert(u"isShowQuitConfirm"_s, isShowQuitConfirm);
  map.insert(u"isFirstEnableDisplayWithControl"_s, isFirstEnableDisplayWithControl);
  map.insert(u"pendingReconnectRestore"_s, pendingReconnectRestore);
  map.insert(u"reconnectSid"_s, reconnectSid);
  map.insert(u"reconnectAiReport"_s, reconnectAiReport);
  map.insert(u"reconnectEnableRecordVideo"_s, reconnectEnableRecordVideo);
  map.insert(u"reconnectRecordVideoModeEnum"_s, enumName(reconnectRecordVideoModeEnum));
  map.insert(u"screenFlowRemotedMouseEnableFirst"_s, screenFlowRemotedMouseEnableFirst);
  return vn::tool::orderedJson(QCborValue(map));
}

void RdPropertyData::takeReconnectSnapshot(const QString& sid) {
  reconnectAiReport = enableAiReport;
  reconnectEnableRecordVideo = enableRecordVideo;
  reconnectRecordVideoModeEnum = recordVideoModeEnum;
  pendingReconnectRestore = true;
  reconnectSid = sid;
}

void RdPropertyData::clearReconnectSnapshot() {
  reconnectAiReport = false;
  reconnectEnableRecordVideo = false;
  reconnectRecordVideoModeEnum = RecordVideoEnum::localRecord;
  pendingReconnectRestore = false;
  reconnectSid.clear();
}

QList<RDisplaySettingItem> RdPropertyData::_removeDuplicates(const QList<RDisplaySettingItem>& list) {
  QList<RDisplaySettingItem> kept;
  for (auto it = list.crbegin(); it != list.crend(); ++it) {
    if (!kept.contains(*it)) kept.append(*it);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const RDisplaySettingItem& a, const RDisplaySettingItem& b) {
    if (a.hiDPI != b.hiDPI) return a.hiDPI < b.hiDPI;
    if (a.width != b.width) return a.width > b.width;
    return a.height > b.height;
  });
  return kept;
}

int RdPropertyData::_findOriginIndex(const QList<RDisplaySettingItem>& list, const RDisplaySettingItem& item) {
  const int same = static_cast<int>(list.indexOf(item));
  if (same >= 0) return same;
  for (int i = 0; i < list.size(); ++i) {
    if (list.at(i).width == item.width && list.at(i).height == item.height) return i;
  }
  return -1;
}

void RdPropertyData::applyDisplaySettingList(const QList<RDisplaySettingItem>& offered,
                                             const std::optional<RDisplaySettingItem>& originRead,
                                             const std::optional<RDisplaySettingItem>& currentRead) {
  if (!originDisplaySetting) originDisplaySetting = originRead;
  displaySettingList = _removeDuplicates(offered);
  if (originDisplaySetting) {
    const int index = _findOriginIndex(displaySettingList, *originDisplaySetting);
    if (index >= 0) displaySettingList[index].origin = true;
  }
  // The session polls the core for a list only while it has none.
  displaySettingListEmpty = displaySettingList.isEmpty();
  if (displaySettingList.isEmpty()) return;
  currentDisplaySetting = currentRead.value_or(displaySettingList.first());
  for (const RDisplaySettingItem& item : std::as_const(displaySettingList)) {
    maxDisplayPixelSize = std::max(maxDisplayPixelSize, item.maxPixelSize());
  }
  isSupport2K = maxDisplayPixelSize > 1920;
  isSupport4K = maxDisplayPixelSize > 2560;
  isSupport8K = maxDisplayPixelSize > 3840;
}

void RdPropertyData::startWithTemplate(const std::optional<RemoteTemplateModuleConfig>& tpl, bool remoteIsAndroid,
                                       bool kvm) {
  isRemoteAndroid = remoteIsAndroid;
  isKvm = kvm;
  if (kvm) fpsList = {FPSType::fps15, FPSType::fps30};
  remoteTpl = tpl ? *tpl : RemoteTemplateModuleConfig::defaultConfig();
  const RemoteTemplateModuleConfig applied = *remoteTpl;
  setDefailtConfigRemoteTpl(applied);
}

void RdPropertyData::applyPerformanceRules(bool remoteIsLinux, bool noTemplate, bool remoteIsHarmony) {
  if (remoteIsLinux && currentDesktopMode != DesktopMode::game && currentDesktopMode != DesktopMode::quality) {
    currentDesktopMode = DesktopMode::game;
  }
  if (!currentPerformanceMode || noTemplate || remoteIsHarmony) currentPerformanceMode = PerformanceMode::balance;
  switch (*currentPerformanceMode) {
    case PerformanceMode::speed:
      currentClarity = Clarity::hd;
      currentFps = FPSType::fps15;
      break;
    case PerformanceMode::balance:
      currentClarity = Clarity::uhd;
      currentFps = FPSType::fps30;
      break;
    case PerformanceMode::highQuality:
      currentDesktopMode = DesktopMode::realColor;
      currentFps = FPSType::fps30;
      break;
    case PerformanceMode::highPerformance: currentFps = highPerformanceFps(); break;
    case PerformanceMode::custom: break;
  }
  if (currentClarity == Clarity::sd || currentClarity == Clarity::normal) currentClarity = Clarity::hd;
}

std::optional<Clarity> RdPropertyData::checkCurrentClarity() {
  const int size = currentDisplaySetting.maxPixelSize();
  const Clarity before = currentClarity;
  if (currentClarity == Clarity::uhd8k && size <= 3840) currentClarity = Clarity::hf;
  if (currentClarity == Clarity::hf && size <= 2560) currentClarity = Clarity::uhd;
  if (currentClarity == Clarity::uhd && size <= 1920) currentClarity = Clarity::hd;
  if (currentClarity == before) return std::nullopt;
  return currentClarity;
}

FPSType RdPropertyData::maxSupportedFps() const {
  if (fpsList.isEmpty()) return FPSType::fps60;
  FPSType best = fpsList.first();
  for (FPSType fps : fpsList) {
    if (fpsNumber(fps) > fpsNumber(best)) best = fps;
  }
  return best;
}

FPSType RdPropertyData::highPerformanceFps() const {
  return fpsList.contains(FPSType::fps60) ? FPSType::fps60 : maxSupportedFps();
}
