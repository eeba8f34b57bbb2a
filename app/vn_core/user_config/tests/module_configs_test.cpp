#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "common_module_config.h"
#include "little_z_module_config.h"
#include "json_test_helpers.h"
#include "ordered_compact_json.h"
#include "remote_template_module_config.h"

using namespace Qt::Literals::StringLiterals;

TEST(RemoteTemplateModuleConfig, AnEmptyTemplateHasOnlyTheFlowMouseFlag) {
  EXPECT_EQ(jsonText(RemoteTemplateModuleConfig::fromJson({}).toJson()),
            R"({"enableScreenFlowRemotedMouse":true})");
  EXPECT_EQ(jsonText(RemoteTemplateModuleConfig::fromJson(parseJsonMap(R"({"enableScreenFlowRemotedMouse":null})")).toJson()),
            R"({"enableScreenFlowRemotedMouse":true})");
  EXPECT_EQ(jsonText(RemoteTemplateModuleConfig::fromJson(parseJsonMap(R"({"enableScreenFlowRemotedMouse":false})")).toJson()),
            R"({"enableScreenFlowRemotedMouse":false})");
}

TEST(RemoteTemplateModuleConfig, ReadsEnumerationsByNameIgnoringCase) {
  const struct {
    const char* key;
    QCborValue input;
    std::optional<QString> written;
  } cases[] = {
      {"fps", u"FPS60"_s, u"fps60"_s},
      {"fps", u"90"_s, std::nullopt},
      {"fps", 60, std::nullopt},
      {"fps", u""_s, std::nullopt},
      {"fps", QCborValue(QCborValue::Null), std::nullopt},
      {"fitMode", u"AUTO"_s, u"auto"_s},
      {"fitMode", u"origin"_s, u"origin"_s},
      {"performanceMode", u"highperformance"_s, u"highPerformance"_s},
      {"clarity", u"UHD8K"_s, u"uhd8k"_s},
      {"desktopMode", u"RealColor"_s, u"realColor"_s},
      {"renderMode", u"d3d"_s, u"d3D"_s},
      {"privacyModeEnum", u"onlyblack"_s, u"onlyBlack"_s},
      {"rcMobileFitMode", u"Origin"_s, u"origin"_s},
      {"rcMobilePerformanceMode", u"QUALITY"_s, u"quality"_s},
      {"rcMobilePerformanceMode", u"highQuality"_s, std::nullopt},
      {"screenRotation", u"oneeighty"_s, u"oneEighty"_s},
      {"mouseRotation", u"TWOSEVENTY"_s, u"twoSeventy"_s},
  };
  for (const auto& c : cases) {
    const QString key = QString::fromLatin1(c.key);
    QCborMap json;
    json.insert(key, c.input);
    const QCborMap written = RemoteTemplateModuleConfig::fromJson(json).toJson();
    if (c.written) {
      EXPECT_EQ(written.value(key).toString(), *c.written) << c.key << " " << jsonText(json);
    } else {
      EXPECT_FALSE(written.contains(key)) << c.key << " " << jsonText(json);
    }
  }
}

TEST(RemoteTemplateModuleConfig, ReadsBoolsAndIntegersTolerantly) {
  const struct {
    const char* key;
    QCborValue input;
    QCborValue written;
  } cases[] = {
      {"fpsLock", true, true},          {"fpsLock", u"1"_s, true},
      {"fpsLock", u"true"_s, true},     {"fpsLock", u"yes"_s, false},
      {"fpsLock", 1, true},             {"fpsLock", 0, false},
      {"fpsLock", QCborMap(), false},   {"splitScreenEnable", 0.5, true},
      {"resolutionWithControl", 1080, 1080},
      {"resolutionWithControl", u"720"_s, 720},
      {"resolutionWithControl", 3.9, 3},
      {"resolutionWithControl", u"abc"_s, 0},
      {"resolutionWithControl", 1e30, 0},
  };
  for (const auto& c : cases) {
    const QString key = QString::fromLatin1(c.key);
    QCborMap json;
    json.insert(key, c.input);
    EXPECT_EQ(RemoteTemplateModuleConfig::fromJson(json).toJson().value(key), c.written)
        << c.key << " " << jsonText(json);
  }
}

TEST(RemoteTemplateModuleConfig, NeverTakesTheCloudStorageSwitchesFromJson) {
  const QCborMap json = parseJsonMap(R"({"enableCloudStorage":true,"cloudStoragePermission":"onlyDownload","fpsLock":true})");
  RemoteTemplateModuleConfig config = RemoteTemplateModuleConfig::fromJson(json);
  EXPECT_EQ(jsonText(config.toJson()), R"({"fpsLock":true,"enableScreenFlowRemotedMouse":true})");

  config.enableCloudStorage = true;
  config.cloudStoragePermissionMode = CloudStoragePermissionMode::onlyDownload;
  EXPECT_EQ(jsonText(config.toJson()),
            R"({"fpsLock":true,"enableScreenFlowRemotedMouse":true,"enableCloudStorage":true,)"
            R"("cloudStoragePermission":"onlyDownload"})");
}

TEST(RemoteTemplateModuleConfig, DefaultConfigWritesEveryKeyInOrder) {
  EXPECT_EQ(jsonText(RemoteTemplateModuleConfig::defaultConfig().toJson()),
            R"({"fitMode":"auto","performanceMode":"speed","clarity":"hd","fps":"fps15",)"
            R"("fpsLock":false,"desktopMode":"game","renderMode":"intellect","enableHardDecode":true,)"
            R"("enableDesktopBackground":true,"forwardChannel":false,"resolutionWithControl":0,)"
            R"("remoteMouse":false,"gameMouse":false,"isImmerseMode":false,"folderShare":false,)"
            R"("storageMapping":false,"enablePrivacyScreen":false,"privacyModeEnum":"working",)"
            R"("automaticRcMute":false,"playRemoteVoice":false,"sendClipboardContent":true,)"
            R"("acceptClipboardContent":true,"rcMobileFitMode":"auto","rcMobilePerformanceMode":"speed",)"
            R"("rcMobileEnablePrivacyScreen":false,"rcMobileForwardChannel":false,)"
            R"("screenRotation":"zero","mouseRotation":"zero","isFullScreen":false,)"
            R"("enableScreenFlowRemotedMouse":true,"enableCloudStorage":false,)"
            R"("cloudStoragePermission":"modifyFiles","enableTouchScreenMode":false,)"
            R"("splitScreenEnable":false})");
}

TEST(RemoteTemplateModuleConfig, ADefaultTemplateReadBackLosesOnlyTheCloudKeys) {
  RemoteTemplateModuleConfig expected = RemoteTemplateModuleConfig::defaultConfig();
  const QCborMap written = expected.toJson();
  expected.enableCloudStorage.reset();
  expected.cloudStoragePermissionMode.reset();
  EXPECT_EQ(jsonText(RemoteTemplateModuleConfig::fromJson(written).toJson()), jsonText(expected.toJson()));
}

TEST(CommonModuleConfig, WritesOnlyThePresentFlagsInItsOrder) {
  EXPECT_EQ(jsonText(CommonModuleConfig::fromJson({}).toJson()), "{}");
  const QCborMap json = parseJsonMap(R"({"hasEverTrulyCreatedFncMapping":true,"hasEverEnabledFncMapping":"1",)"
                              R"("hasEverEnabledQflNetwork":0,"showClientApplicationList":"true",)"
                              R"("hideDesktopWallpaper":false,"autoeprivacyscreen":true,)"
                              R"("isShowRemoteHiddenFile":false,"isShowLocalHiddenFile":true,"other":1})");
  EXPECT_EQ(jsonText(CommonModuleConfig::fromJson(json).toJson()),
            R"({"isShowLocalHiddenFile":true,"isShowRemoteHiddenFile":false,"autoeprivacyscreen":true,)"
            R"("hideDesktopWallpaper":false,"showClientApplicationList":true,)"
            R"("hasEverEnabledQflNetwork":false,"hasEverEnabledFncMapping":true,)"
            R"("hasEverTrulyCreatedFncMapping":true})");
}

TEST(CommonModuleConfig, CopyWithReplacesOnlyTheGivenHiddenFileFlags) {
  CommonModuleConfig config = CommonModuleConfig::fromJson(
      parseJsonMap(R"({"isShowLocalHiddenFile":false,"isShowRemoteHiddenFile":false,"hideDesktopWallpaper":true})"));
  const CommonModuleConfig local = config.copyWith(true);
  EXPECT_EQ(local.isShowLocalHiddenFile, true);
  EXPECT_EQ(local.isShowRemoteHiddenFile, false);
  EXPECT_EQ(local.hideDesktopWallpaper, true);
  const CommonModuleConfig remote = config.copyWith(std::nullopt, true);
  EXPECT_EQ(remote.isShowLocalHiddenFile, false);
  EXPECT_EQ(remote.isShowRemoteHiddenFile, true);
}

TEST(LittleZModuleConfig, WritesAllFourKeysWithNullForAbsent) {
  EXPECT_EQ(jsonText(LittleZModuleConfig::fromJson({}).toJson()),
            R"({"aichat.type":"","aichat.openai.baseurl":null,"aichat.openai.apikey":null,)"
            R"("aichat.openai.model":null})");
  const QCborMap json = parseJsonMap(R"({"aichat.type":"openai","aichat.openai.baseurl":"https://h/v1",)"
                              R"("aichat.openai.apikey":"k","aichat.openai.model":"m"})");
  EXPECT_EQ(jsonText(LittleZModuleConfig::fromJson(json).toJson()),
            R"({"aichat.type":"openai","aichat.openai.baseurl":"https://h/v1",)"
            R"("aichat.openai.apikey":"k","aichat.openai.model":"m"})");
}

TEST(OrderedCompactJson, KeepsInsertionOrderAndEscapesTexts) {
  QCborMap inner;
  inner.insert(u"z"_s, 1);
  inner.insert(u"a"_s, 2.5);
  QCborMap map;
  map.insert(u"text"_s, u"q\"u\\o\nte 中"_s);
  map.insert(u"inner"_s, inner);
  map.insert(u"list"_s, QCborArray{true, QCborValue(QCborValue::Null), -3});
  EXPECT_EQ(orderedCompactJson(map).toStdString(),
            "{\"text\":\"q\\\"u\\\\o\\nte 中\",\"inner\":{\"z\":1,\"a\":2.5},\"list\":[true,null,-3]}");
}
