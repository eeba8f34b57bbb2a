#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QFile>

#include "../../../../../vn_base/tool/ordered_json.h"
#include "rd_property_data.h"
#include "app_localizations.h"
#include "l10n.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kParseError = u"[rd_property_data] [formJson] failed to parse"_s;

QByteArray goldenText() {
  QFile file(QString::fromUtf8(VN_RD_PROPERTY_GOLDEN));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VN_RD_PROPERTY_GOLDEN;
  return file.readAll().trimmed();
}

class RdPropertyDataTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  vn::test::RecordingLogger log;
};

TEST_F(RdPropertyDataTest, NewRecordWritesTheFiftyThreeKeysInOrder) {
  const RdPropertyData record;
  const QByteArray json = record.toJson();
  EXPECT_EQ(QString::fromUtf8(json).toStdString(), QString::fromUtf8(goldenText()).toStdString());
  const QStringList keys = vn::tool::orderedJsonObjectKeys(json);
  EXPECT_EQ(keys.size(), 53);
  EXPECT_FALSE(keys.contains(u"lastDeviceScale"_s));
}

TEST_F(RdPropertyDataTest, WhatIsWrittenReadsBackEqual) {
  RdPropertyData saved;
  saved.currentFps = FPSType::fps60;
  saved.currentMouseMode = MouseMode::pointer;
  saved.currentDesktopMode = DesktopMode::speed;
  saved.currentFitMode = DesktopResolutionType::origin;
  saved.currentClarity = Clarity::uhd8k;
  saved.currentPerformanceMode = PerformanceMode::custom;
  saved.isEnableHardDecode = false;
  saved.currentRenderMode = RenderMode::software;
  saved.lastWindowWidth = 1234.5;
  saved.lastScreenIndexWindowsSize.insert(2, {800, 600, 780, 580});
  saved.privacyModeEnum = PrivacyModeEnum::onlyBlack;
  saved.cloudStoragePermission = CloudStoragePermissionMode::onlyDownload;
  saved.currentRotation = BoxRotation::twoSeventy;
  saved.bitrate = 1.5;
  RdPropertyData read;
  read.formJson(QString::fromUtf8(saved.toJson()));
  EXPECT_EQ(read.toJson(), saved.toJson());
  EXPECT_EQ(read.currentPerformanceMode, PerformanceMode::custom);
  EXPECT_FALSE(read.isEnableHardDecode);
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(RdPropertyDataTest, StoredNumbersDecodeByTheirRules) {
  const struct {
    const char* json;
    DesktopResolutionType fit;
    DesktopMode desktop;
  } rows[] = {
      {R"({"currentFitMode":0,"currentDesktopMode":-3})", DesktopResolutionType::origin, DesktopMode::game},
      {R"({"currentFitMode":1,"currentDesktopMode":2})", DesktopResolutionType::auto_, DesktopMode::intellect},
      {R"({"currentFitMode":7,"currentDesktopMode":9})", DesktopResolutionType::auto_, DesktopMode::intellect},
      {R"({"currentDesktopMode":3})", DesktopResolutionType::auto_, DesktopMode::realColor},
      {R"({})", DesktopResolutionType::auto_, DesktopMode::game},
  };
  for (const auto& row : rows) {
    RdPropertyData record;
    record.formJson(QString::fromUtf8(row.json));
    EXPECT_EQ(record.currentFitMode, row.fit) << row.json;
    EXPECT_EQ(record.currentDesktopMode, row.desktop) << row.json;
  }
}

TEST_F(RdPropertyDataTest, FrameRateMustBeOffered) {
  RdPropertyData record;
  record.fpsList = {FPSType::fps15, FPSType::fps30};
  record.formJson(u"{\"currentFps\":60}"_s);
  EXPECT_EQ(record.currentFps, FPSType::fps15);
  record.formJson(u"{\"currentFps\":30}"_s);
  EXPECT_EQ(record.currentFps, FPSType::fps30);
}

TEST_F(RdPropertyDataTest, AndroidRemoteNeverRestoresSound) {
  RemoteTemplateModuleConfig tpl;
  tpl.playRemoteVoice = true;
  for (bool android : {false, true}) {
    RdPropertyData stored;
    stored.isRemoteAndroid = android;
    stored.formJson(u"{\"currentPlayOtherVoice\":true}"_s);
    EXPECT_EQ(stored.currentPlayOtherVoice, !android);
    RdPropertyData fromTemplate;
    fromTemplate.isRemoteAndroid = android;
    fromTemplate.setDefailtConfigRemoteTpl(tpl);
    EXPECT_EQ(fromTemplate.currentPlayOtherVoice, !android);
  }
}

TEST_F(RdPropertyDataTest, OnlyTheCustomPresetKeepsSoftwareDecoding) {
  const struct {
    int mode;
    bool hardDecode;
  } rows[] = {{3, true}, {4, false}, {0, true}};
  for (const auto& row : rows) {
    RdPropertyData record;
    record.formJson(u"{\"currentPerformanceMode\":%1,\"isEnableHardDecode\":false}"_s.arg(row.mode));
    EXPECT_EQ(record.isEnableHardDecode, row.hardDecode) << row.mode;
  }
}

TEST_F(RdPropertyDataTest, ScreenSizesKeepOnlyIndexedObjects) {
  RdPropertyData record;
  record.lastScreenIndexWindowsSize.insert(7, {1, 1, 1, 1});
  record.formJson(
      uR"({"lastScreenIndexWindowsSize":{"1":{"lastWindowWidth":900,"lastImageHeight":500.5},"x":{"lastWindowWidth":1},"2":5}})"_s);
  ASSERT_EQ(record.lastScreenIndexWindowsSize.size(), 1);
  EXPECT_EQ(record.lastScreenIndexWindowsSize.value(1), (LastScreenIndexWindowsSize{900, 0, 0, 500.5}));
  record.formJson(u"{\"lastScreenIndexWindowsSize\":[1]}"_s);
  EXPECT_TRUE(record.lastScreenIndexWindowsSize.isEmpty());
}

TEST_F(RdPropertyDataTest, OneBadValueKeepsItsFieldAndTheRestIsRead) {
  RdPropertyData record;
  record.formJson(
      uR"({"currentDesktopMode":4,"currentClarity":9,"lastWindowWidth":640,"currentRotation":"x","bitrate":"2.5","enableHDR":true})"_s);
  EXPECT_EQ(record.currentDesktopMode, DesktopMode::speed);
  EXPECT_EQ(record.currentClarity, Clarity::hd);
  EXPECT_EQ(record.lastWindowWidth, 640);
  EXPECT_EQ(record.currentRotation, BoxRotation::zero);
  EXPECT_EQ(record.bitrate, 2.5);
  EXPECT_TRUE(record.enableHDR);
  EXPECT_EQ(log.matching(kParseError).size(), 1);
}

TEST_F(RdPropertyDataTest, TextsThatAreNoObjectChangeNothing) {
  const struct {
    QString text;
    bool logged;
  } rows[] = {{QString(), false}, {u"[1,2]"_s, false}, {u"\"text\""_s, false}, {u"{not json"_s, true}};
  for (const auto& row : rows) {
    log.clear();
    RdPropertyData record;
    record.currentClarity = Clarity::uhd;
    record.lastWindowWidth = 99;
    const QByteArray before = record.toJson();
    record.formJson(row.text);
    EXPECT_EQ(record.toJson(), before) << row.text.toStdString();
    EXPECT_EQ(log.contains(kParseError), row.logged) << row.text.toStdString();
  }
}

TEST_F(RdPropertyDataTest, LastDeviceScaleIsReadButNeverWritten) {
  RdPropertyData record;
  EXPECT_EQ(record.lastDeviceScale, 1.0);
  record.formJson(u"{\"lastDeviceScale\":2}"_s);
  EXPECT_EQ(record.lastDeviceScale, 2.0);
  EXPECT_FALSE(record.toJson().contains("lastDeviceScale"));
  record.formJson(u"{}"_s);
  EXPECT_EQ(record.lastDeviceScale, 0.0);
}

TEST_F(RdPropertyDataTest, TemplateResetsEveryStoredProperty) {
  RemoteTemplateModuleConfig tpl;
  tpl.clarity = Clarity::uhd;
  tpl.desktopMode = DesktopMode::intellect;
  tpl.fps = FPSType::fps30;
  tpl.resolutionWithControl = 1;
  tpl.screenRotation = BoxRotation::ninety;
  for (bool kvm : {false, true}) {
    RdPropertyData record;
    record.isKvm = kvm;
    record.lastWindowWidth = 500;
    record.bitrate = 3;
    record.isFirstAutoUnlock = false;
    record.setDefailtConfigRemoteTpl(tpl);
    EXPECT_EQ(record.currentClarity, Clarity::uhd);
    EXPECT_EQ(record.currentDesktopMode, DesktopMode::intellect);
    EXPECT_EQ(record.currentFps, FPSType::fps30);
    EXPECT_TRUE(record.currentDisplayWithControl);
    EXPECT_EQ(record.currentPerformanceMode, PerformanceMode::speed);
    EXPECT_TRUE(record.isEnableHardDecode);
    EXPECT_EQ(record.lastWindowWidth, 0);
    EXPECT_EQ(record.bitrate, 1.0);
    EXPECT_TRUE(record.isFirstAutoUnlock);
    EXPECT_TRUE(record.currentSendClipboardContent);
    EXPECT_FALSE(record.isFolderShare);
    EXPECT_EQ(record.currentRotation, kvm ? BoxRotation::ninety : BoxRotation::zero);
  }
}

TEST_F(RdPropertyDataTest, UserPartReadsBackAndMigratesTheQuitConfirmFlag) {
  RdPropertyData saved;
  saved.enablePrivacyScreenAuto = true;
  saved.showedSmartZCpuHeight = true;
  saved.takeReconnectSnapshot(u"sid-7"_s);
  saved.reconnectRecordVideoModeEnum = RecordVideoEnum::cloudRecord;
  RdPropertyData read;
  EXPECT_FALSE(read.formJsonUser(QString::fromUtf8(saved.toJsonUser())));
  EXPECT_EQ(read.toJsonUser(), saved.toJsonUser());
  EXPECT_EQ(read.reconnectSid, u"sid-7"_s);

  RdPropertyData legacy;
  EXPECT_TRUE(legacy.formJsonUser(u"{\"isShowQuitConfirm\":false,\"reconnectRecordVideoModeEnum\":\"tape\"}"_s));
  EXPECT_TRUE(legacy.isShowQuitConfirm);
  EXPECT_EQ(legacy.reconnectRecordVideoModeEnum, RecordVideoEnum::localRecord);
  EXPECT_FALSE(legacy.formJsonUser(u"not json"_s));
  EXPECT_TRUE(log.lines().isEmpty());
}

}  // namespace

namespace {

RDisplaySettingItem mode(int width, int height, int hiDPI, int color = 32) {
  return RDisplaySettingItem{.width = width, .height = height, .color = color, .hiDPI = hiDPI};
}

TEST(RdDisplaySettingListTest, EqualSettingsKeepTheLaterOneAndSortBySize) {
  RdPropertyData record;
  record.applyDisplaySettingList({mode(1920, 1080, 0, 32), mode(1280, 720, 0), mode(1920, 1080, 0, 16), mode(1440, 900, 1)},
                                 mode(1280, 720, 0), std::nullopt);
  ASSERT_EQ(record.displaySettingList.size(), 3);
  EXPECT_EQ(record.displaySettingList[0].toJson(), mode(1920, 1080, 0, 16).toJson());
  EXPECT_EQ(record.displaySettingList[1], mode(1280, 720, 0));
  EXPECT_TRUE(record.displaySettingList[1].origin);
  EXPECT_EQ(record.displaySettingList[2], mode(1440, 900, 1));
  EXPECT_EQ(record.currentDisplaySetting, mode(1920, 1080, 0));
  EXPECT_EQ(record.maxDisplayPixelSize, 2880);
  EXPECT_TRUE(record.isSupport2K);
  EXPECT_TRUE(record.isSupport4K);
  EXPECT_FALSE(record.isSupport8K);
}

TEST(RdDisplaySettingListTest, OriginFallsBackToTheSameSizeAndASilentCoreChangesNothing) {
  EXPECT_EQ(RdPropertyData::_findOriginIndex({mode(2560, 1440, 0), mode(1920, 1080, 0)}, mode(1920, 1080, 1)), 1);
  EXPECT_EQ(RdPropertyData::_findOriginIndex({mode(2560, 1440, 0)}, mode(1920, 1080, 1)), -1);
  EXPECT_EQ(mode(1600, 1200, 1).maxPixelSize(), 3200);
  EXPECT_EQ(mode(1200, 1200, 0).maxPixelSize(), 1200);

  RdPropertyData record;
  record.currentDisplaySetting = mode(1024, 768, 0);
  record.applyDisplaySettingList({}, std::nullopt, std::nullopt);
  EXPECT_TRUE(record.displaySettingList.isEmpty());
  EXPECT_EQ(record.currentDisplaySetting, mode(1024, 768, 0));
  EXPECT_FALSE(record.isSupport2K);
}

TEST(RdDisplaySettingListTest, SettingTypesCarryTheSideTheyFollow) {
  RDisplaySettingType remote = toRDisplaySettingType(mode(2560, 1440, 1), 3);
  EXPECT_EQ(remote.channelId, 3);
  EXPECT_EQ(remote.followType, RdisplayFollowSettingType::followVnrcDisplay);
  EXPECT_EQ(remote.displaySettingToString(l10n()),
            l10n().rdMenuResolutionWithRemote() + u" 2560 x 1440 (HiDPI)"_s);
  RDisplaySettingType local;
  local.followType = RdisplayFollowSettingType::followVnccDisplay;
  EXPECT_EQ(local.displaySettingToString(l10n()), l10n().rdMenuResolutionWithControl());
  EXPECT_EQ(remote.toRDisplaySettingItem().toJson(), mode(2560, 1440, 1).toJson().replace("\"channelId\":0", "\"channelId\":3"));
  EXPECT_EQ(remote.toString(), u"RDisplaySettingType{width: 2560, height: 1440, color: 32}, followType: RdisplayFollowSettingType.followVnrcDisplay"_s);
}

}  // namespace

namespace {

struct StartCase {
  const char* name;
  bool kvm = false;
  bool remoteLinux = false;
  bool noTemplate = true;
  QString stored;
  RDisplaySettingItem display;
  PerformanceMode mode;
  Clarity clarity;
  FPSType fps;
  DesktopMode desktop;
  std::optional<Clarity> preset;
};

TEST(RdPropertyStartTest, PresetsFixFrameRateAndClarityToWhatTheRemoteShows) {
  const StartCase rows[] = {
      {"no template, 2560x1440", false, false, true, {}, {.width = 2560, .height = 1440}, PerformanceMode::balance,
       Clarity::uhd, FPSType::fps30, DesktopMode::game, std::nullopt},
      {"no template, 1920x1080", false, false, true, {}, {.width = 1920, .height = 1080}, PerformanceMode::balance,
       Clarity::hd, FPSType::fps30, DesktopMode::game, Clarity::hd},
      {"linux keeps only game and quality", false, true, false,
       uR"({"currentPerformanceMode":4,"currentDesktopMode":2,"currentClarity":2,"currentFps":30})"_s,
       {.width = 1920, .height = 1080}, PerformanceMode::custom, Clarity::hd, FPSType::fps30, DesktopMode::game,
       std::nullopt},
      {"kvm custom 60 is not offered", true, false, false, uR"({"currentPerformanceMode":4,"currentFps":60})"_s,
       {.width = 1920, .height = 1080}, PerformanceMode::custom, Clarity::hd, FPSType::fps15, DesktopMode::game,
       std::nullopt},
      {"kvm high performance", true, false, false, uR"({"currentPerformanceMode":3})"_s,
       {.width = 1920, .height = 1080}, PerformanceMode::highPerformance, Clarity::hd, FPSType::fps30,
       DesktopMode::game, std::nullopt},
      {"custom 8K on a HiDPI 1080p display", false, false, false,
       uR"({"currentPerformanceMode":4,"currentClarity":5,"currentFps":60})"_s,
       {.width = 1920, .height = 1080, .hiDPI = 1}, PerformanceMode::custom, Clarity::hf, FPSType::fps60,
       DesktopMode::game, Clarity::hf},
      {"custom sd is no longer offered", false, false, false, uR"({"currentPerformanceMode":4,"currentClarity":1})"_s,
       {.width = 2560, .height = 1440}, PerformanceMode::custom, Clarity::hd, FPSType::fps15, DesktopMode::game,
       std::nullopt},
  };
  for (const StartCase& row : rows) {
    SCOPED_TRACE(row.name);
    RdPropertyData record;
    record.startWithTemplate(std::nullopt, false, row.kvm);
    record.formJson(row.stored);
    record.currentDisplaySetting = row.display;
    record.applyPerformanceRules(row.remoteLinux, row.noTemplate, false);
    EXPECT_EQ(record.checkCurrentClarity(), row.preset);
    EXPECT_EQ(record.currentPerformanceMode, row.mode);
    EXPECT_EQ(record.currentClarity, row.clarity);
    EXPECT_EQ(record.currentFps, row.fps);
    EXPECT_EQ(record.currentDesktopMode, row.desktop);
  }
}

TEST(RdPropertyStartTest, TheBuiltInTemplateTurnsOnDecodingBackgroundAndClipboard) {
  RdPropertyData record;
  record.startWithTemplate(std::nullopt, false, false);
  record.applyPerformanceRules(false, true, false);
  EXPECT_EQ(record.currentFitMode, DesktopResolutionType::auto_);
  EXPECT_EQ(record.currentRenderMode, RenderMode::intellect);
  EXPECT_EQ(record.currentMouseMode, MouseMode::touch);
  EXPECT_TRUE(record.isEnableHardDecode);
  EXPECT_TRUE(record.enableDesktopBackground);
  EXPECT_TRUE(record.currentSendClipboardContent);
  EXPECT_TRUE(record.currentAcceptClipboardContent);
  EXPECT_FALSE(record.isInitialized);
}

TEST(RdPropertyStartTest, FrameRateGettersFollowTheOfferedList) {
  RdPropertyData record;
  EXPECT_EQ(record.highPerformanceFps(), FPSType::fps60);
  EXPECT_EQ(record.maxSupportedFps(), FPSType::fps144);
  record.fpsList = {FPSType::fps15, FPSType::fps30};
  EXPECT_EQ(record.highPerformanceFps(), FPSType::fps30);
  record.fpsList.clear();
  EXPECT_EQ(record.maxSupportedFps(), FPSType::fps60);
}

}  // namespace
