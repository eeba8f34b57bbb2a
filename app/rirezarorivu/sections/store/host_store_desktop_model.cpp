#include "host_store_desktop_model.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

HostStoreDesktopModel HostStoreDesktopModel::fromJson(const QCborMap& map) {
  const PexaMap json(map);
  HostStoreDesktopModel model;
  model.fit = desktopResolutionTypeFromIndex(json.nullableIntValue(u"fit"_s).value_or(1));
  model.currentFps = json.nullableIntValue(u"currentFps"_s).value_or(15);
  model.currentClarity = json.nullableIntValue(u"currentClarity"_s).value_or(2);
  if (const QString display = json.safeStringValue(u"currentDisplaySetting"_s); !display.isEmpty()) {
    model.currentDisplaySetting = RDisplaySettingItem::fromJson(display);
  }
  if (const QString bubble = json.safeStringValue(u"bubbleAnchorPointScale"_s); !bubble.isEmpty()) {
    model.bubbleAnchorPointScale = BubbleAnchorPointScale::fromJson(bubble);
  }
  model.enablePrivacyScreen = json.safeBoolValue(u"enablePrivacyScreen"_s);
  model.enablePrivacyScreenAuto = json.safeBoolValue(u"enablePrivacyScreenAuto"_s);
  model.automaticRcMute = json.safeBoolValue(u"automaticRcMute"_s);
  model.enableDesktopBackground = json.nullableBoolValue(u"enableDesktopBackground"_s).value_or(true);
  model.enableDesktopDiagnosis = json.safeBoolValue(u"enableDesktopDiagnosis"_s);
  model.agreeDesktopDiagnosis = json.safeBoolValue(u"agreeDesktopDiagnosis"_s);
  model.currentDesktopMode = desktopModeFromNumber(json.nullableIntValue(u"currentDesktopMode"_s).value_or(1));
  model.currentRenderMode = renderModeFromNumber(json.safeIntValue(u"currentRenderMode"_s));
  model.currentPlayOtherVoice = json.safeBoolValue(u"currentPlayOtherVoice"_s);
  model.currentOperateRemoteMouse = json.safeBoolValue(u"currentOperateRemoteMouse"_s);
  model.currentSyncClipboardText = json.safeBoolValue(u"currentSyncClipboardText"_s);
  model.currentClipboardFileTransfer = json.safeBoolValue(u"currentClipboardFileTransfer"_s);
  model.currentSendClipboardContent = json.safeBoolValue(u"currentSendClipboardContent"_s);
  model.currentAcceptClipboardContent = json.safeBoolValue(u"currentAccecpClipboardContent"_s);
  model.currentRemoteDesktopProperty = json.nullableStringValue(u"currentRemoteDesktopProperty"_s);
  model.currentRemoteDesktopPropertyWithoutSyncCheck =
      json.nullableStringValue(u"currentRemoteDesktopPropertyWithoutSyncCheck"_s);
  model.cloudRecordRememberSwitch = json.safeBoolValue(u"cloudRecordRememberSwitch"_s);
  return model;
}

namespace {

QCborValue optionalText(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(nullptr);
}

}  // namespace

QCborMap HostStoreDesktopModel::toJson() const {
  QCborMap map;
  map.insert(u"fit"_s, desktopResolutionTypeIndex(fit));
  map.insert(u"currentFps"_s, currentFps);
  map.insert(u"currentClarity"_s, currentClarity);
  if (currentDisplaySetting) {
    map.insert(u"currentDisplaySetting"_s, QString::fromUtf8(currentDisplaySetting->toJson()));
  }
  if (bubbleAnchorPointScale) {
    map.insert(u"bubbleAnchorPointScale"_s, QString::fromUtf8(bubbleAnchorPointScale->toJson()));
  }
  map.insert(u"enablePrivacyScreen"_s, enablePrivacyScreen);
  map.insert(u"enablePrivacyScreenAuto"_s, enablePrivacyScreenAuto);
  map.insert(u"automaticRcMute"_s, automaticRcMute);
  map.insert(u"enableDesktopBackground"_s, enableDesktopBackground);
  map.insert(u"enableDesktopDiagnosis"_s, enableDesktopDiagnosis);
  map.insert(u"agreeDesktopDiagnosis"_s, agreeDesktopDiagnosis);
  map.insert(u"currentDesktopMode"_s, desktopModeNumber(currentDesktopMode));
  map.insert(u"currentRenderMode"_s, renderModeNumber(currentRenderMode));
  map.insert(u"currentPlayOtherVoice"_s, currentPlayOtherVoice);
  map.insert(u"currentOperateRemoteMouse"_s, currentOperateRemoteMouse);
  map.insert(u"currentSyncClipboardText"_s, currentSyncClipboardText);
  map.insert(u"currentClipboardFileTransfer"_s, currentClipboardFileTransfer);
  map.insert(u"currentSendClipboardContent"_s, currentSendClipboardContent);
  map.insert(u"currentAccecpClipboardContent"_s, currentAcceptClipboardContent);
  map.insert(u"currentRemoteDesktopProperty"_s, optionalText(currentRemoteDesktopProperty));
  map.insert(u"currentRemoteDesktopPropertyWithoutSyncCheck"_s,
             optionalText(currentRemoteDesktopPropertyWithoutSyncCheck));
  map.insert(u"cloudRecordRememberSwitch"_s, cloudRecordRememberSwitch);
  return map;
}
