#include "common_module_config.h"

#include "config_map_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void putIfPresent(QCborMap& json, const QString& key, const std::optional<bool>& value) {
  if (value) {
    json.insert(key, *value);
  }
}

}  // namespace

CommonModuleConfig CommonModuleConfig::fromJson(const QCborMap& json) {
  using config_map_reader::nullableBool;
  CommonModuleConfig config;
  config.isShowRemoteHiddenFile = nullableBool(json, u"isShowRemoteHiddenFile"_s);
  config.isShowLocalHiddenFile = nullableBool(json, u"isShowLocalHiddenFile"_s);
  config.autoeprivacyscreen = nullableBool(json, u"autoeprivacyscreen"_s);
  config.hideDesktopWallpaper = nullableBool(json, u"hideDesktopWallpaper"_s);
  config.showClientApplicationList = nullableBool(json, u"showClientApplicationList"_s);
  config.hasEverEnabledQflNetwork = nullableBool(json, u"hasEverEnabledQflNetwork"_s);
  config.hasEverEnabledFncMapping = nullableBool(json, u"hasEverEnabledFncMapping"_s);
  config.hasEverTrulyCreatedFncMapping = nullableBool(json, u"hasEverTrulyCreatedFncMapping"_s);
  return config;
}

QCborMap CommonModuleConfig::toJson() const {
  QCborMap json;
  putIfPresent(json, u"isShowLocalHiddenFile"_s, isShowLocalHiddenFile);
  putIfPresent(json, u"isShowRemoteHiddenFile"_s, isShowRemoteHiddenFile);
  putIfPresent(json, u"autoeprivacyscreen"_s, autoeprivacyscreen);
  putIfPresent(json, u"hideDesktopWallpaper"_s, hideDesktopWallpaper);
  putIfPresent(json, u"showClientApplicationList"_s, showClientApplicationList);
  putIfPresent(json, u"hasEverEnabledQflNetwork"_s, hasEverEnabledQflNetwork);
  putIfPresent(json, u"hasEverEnabledFncMapping"_s, hasEverEnabledFncMapping);
  putIfPresent(json, u"hasEverTrulyCreatedFncMapping"_s, hasEverTrulyCreatedFncMapping);
  return json;
}

CommonModuleConfig CommonModuleConfig::copyWith(std::optional<bool> showLocalHiddenFile,
                                                std::optional<bool> showRemoteHiddenFile) const {
  CommonModuleConfig copy = *this;
  if (showLocalHiddenFile) {
    copy.isShowLocalHiddenFile = showLocalHiddenFile;
  }
  if (showRemoteHiddenFile) {
    copy.isShowRemoteHiddenFile = showRemoteHiddenFile;
  }
  return copy;
}
