#include "remote_template_module_config.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "config_map_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace remote_template_fields {

// Walks the fields in their JSON order with their keys; one list for reading and writing.
template <typename Config, typename Visitor>
void forEach(Config& c, Visitor&& visit) {
  visit(u"fitMode"_s, c.fitMode);
  visit(u"performanceMode"_s, c.performanceMode);
  visit(u"clarity"_s, c.clarity);
  visit(u"fps"_s, c.fps);
  visit(u"fpsLock"_s, c.fpsLock);
  visit(u"desktopMode"_s, c.desktopMode);
  visit(u"renderMode"_s, c.renderMode);
  visit(u"enableHardDecode"_s, c.enableHardDecode);
  visit(u"enableDesktopBackground"_s, c.enableDesktopBackground);
  visit(u"forwardChannel"_s, c.forwardChannel);
  visit(u"resolutionWithControl"_s, c.resolutionWithControl);
  visit(u"remoteMouse"_s, c.remoteMouse);
  visit(u"gameMouse"_s, c.gameMouse);
  visit(u"isImmerseMode"_s, c.isImmerseMode);
  visit(u"folderShare"_s, c.folderShare);
  visit(u"storageMapping"_s, c.storageMapping);
  visit(u"enablePrivacyScreen"_s, c.enablePrivacyScreen);
  visit(u"privacyModeEnum"_s, c.privacyModeEnum);
  visit(u"automaticRcMute"_s, c.automaticRcMute);
  visit(u"playRemoteVoice"_s, c.playRemoteVoice);
  visit(u"sendClipboardContent"_s, c.sendClipboardContent);
  visit(u"acceptClipboardContent"_s, c.acceptClipboardContent);
  visit(u"rcMobileFitMode"_s, c.rcMobileFitMode);
  visit(u"rcMobilePerformanceMode"_s, c.rcMobilePerformanceMode);
  visit(u"rcMobileEnablePrivacyScreen"_s, c.rcMobileEnablePrivacyScreen);
  visit(u"rcMobileForwardChannel"_s, c.rcMobileForwardChannel);
  visit(u"screenRotation"_s, c.screenRotation);
  visit(u"mouseRotation"_s, c.mouseRotation);
  visit(u"isFullScreen"_s, c.isFullScreen);
  visit(u"enableScreenFlowRemotedMouse"_s, c.enableScreenFlowRemotedMouse);
  visit(u"enableCloudStorage"_s, c.enableCloudStorage);
  visit(u"cloudStoragePermission"_s, c.cloudStoragePermissionMode);
  visit(u"enableTouchScreenMode"_s, c.enableTouchScreenMode);
  visit(u"splitScreenEnable"_s, c.splitScreenEnable);
}

template <typename T>
using FieldType = typename std::decay_t<T>::value_type;

}  // namespace remote_template_fields

RemoteTemplateModuleConfig RemoteTemplateModuleConfig::fromJson(const QCborMap& json) {
  RemoteTemplateModuleConfig config;
  remote_template_fields::forEach(config, [&json](const QString& key, auto& field) {
    using T = remote_template_fields::FieldType<decltype(field)>;
    if constexpr (std::is_same_v<T, bool>) {
      field = config_map_reader::nullableBool(json, key);
    } else if constexpr (std::is_same_v<T, int>) {
      const std::optional<qint64> number = config_map_reader::nullableInt(json, key);
      constexpr qint64 lowest = std::numeric_limits<int>::min();
      constexpr qint64 highest = std::numeric_limits<int>::max();
      field = number ? std::optional<int>(static_cast<int>(std::clamp(*number, lowest, highest)))
                     : std::nullopt;
    } else {
      field = config_map_reader::nullableEnum<T>(json, key);
    }
  });
  // The cloud-storage switches are the host's own, never taken from a saved template.
  config.enableCloudStorage.reset();
  config.cloudStoragePermissionMode.reset();
  if (!config.enableScreenFlowRemotedMouse) {
    config.enableScreenFlowRemotedMouse = true;
  }
  return config;
}

RemoteTemplateModuleConfig RemoteTemplateModuleConfig::defaultConfig() {
  RemoteTemplateModuleConfig c;
  c.fitMode = DesktopResolutionType::auto_;
  c.performanceMode = PerformanceMode::speed;
  c.clarity = Clarity::hd;
  c.fps = FPSType::fps15;
  c.fpsLock = false;
  c.desktopMode = DesktopMode::game;
  c.renderMode = RenderMode::intellect;
  c.enableHardDecode = true;
  c.enableDesktopBackground = true;
  c.forwardChannel = false;
  c.resolutionWithControl = 0;
  c.remoteMouse = false;
  c.gameMouse = false;
  c.isImmerseMode = false;
  c.folderShare = false;
  c.storageMapping = false;
  c.enablePrivacyScreen = false;
  c.privacyModeEnum = PrivacyModeEnum::working;
  c.automaticRcMute = false;
  c.playRemoteVoice = false;
  c.sendClipboardContent = true;
  c.acceptClipboardContent = true;
  c.rcMobileFitMode = DesktopResolutionType::auto_;
  c.rcMobilePerformanceMode = MobileImageQuality::speed;
  c.rcMobileEnablePrivacyScreen = false;
  c.rcMobileForwardChannel = false;
  c.screenRotation = BoxRotation::zero;
  c.mouseRotation = BoxRotation::zero;
  c.isFullScreen = false;
  c.enableScreenFlowRemotedMouse = true;
  c.enableCloudStorage = false;
  c.cloudStoragePermissionMode = CloudStoragePermissionMode::modifyFiles;
  c.enableTouchScreenMode = false;
  c.splitScreenEnable = false;
  return c;
}

QCborMap RemoteTemplateModuleConfig::toJson() const {
  QCborMap json;
  remote_template_fields::forEach(*this, [&json](const QString& key, const auto& field) {
    using T = remote_template_fields::FieldType<decltype(field)>;
    if (!field) {
      return;
    }
    if constexpr (std::is_same_v<T, bool>) {
      json.insert(key, *field);
    } else if constexpr (std::is_same_v<T, int>) {
      json.insert(key, static_cast<qint64>(*field));
    } else {
      json.insert(key, enumName(*field));
    }
  });
  return json;
}
