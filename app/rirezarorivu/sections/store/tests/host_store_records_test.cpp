// The host store's records read tolerantly from whatever a file holds, and written in order.

#include "account_host_config_model.h"
#include "host_store_fixture.h"
#include "host_store_model.h"

using namespace Qt::Literals::StringLiterals;
using namespace host_store_test;

namespace {

// Lists the keys in the order in which the map holds them. Comparing the result with a list
// therefore checks the order of the written fields and not only their presence.
QStringList keysOf(const QCborMap& map) {
  QStringList keys;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
  return keys;
}

// The parsed result is used without a check, so the text passed in has to be valid JSON whose top
// level is an object.
HostStoreModel storeRecord(const QByteArray& json) {
  return HostStoreModel::fromJson(vn::tool::parseOrderedJson(json)->toMap());
}

// There is no "desktop" in the object, so the desktop part is that of a new record. These are not
// the values that an existing but empty desktop object gives, which the next test covers.
TEST(HostStoreRecordsTest, AnEmptyObjectGivesTheDefaultsOfANewRecord) {
  const HostStoreModel empty = storeRecord("{}");
  EXPECT_EQ(empty.sysName(), u""_s);
  EXPECT_EQ(empty.creditPwd(), u""_s);
  EXPECT_FALSE(empty.hasPersonalCreditKey());
  EXPECT_EQ(empty.visitType(), 0);
  EXPECT_TRUE(empty.isRememberPwd());
  const HostStoreDesktopModel& desktop = empty.desktop();
  EXPECT_EQ(desktop.currentFps, 15);
  EXPECT_EQ(desktop.currentClarity, 2);
  EXPECT_EQ(desktop.fit, DesktopResolutionType::auto_);
  EXPECT_EQ(desktop.currentDesktopMode, DesktopMode::intellect);
  EXPECT_EQ(desktop.currentRenderMode, RenderMode::intellect);
  EXPECT_TRUE(desktop.enableDesktopBackground);
  EXPECT_TRUE(desktop.currentSendClipboardContent);
  // The expected text further down pins the key for this field as "currentAccecpClipboardContent".
  // Files are written with that spelling, so it has to stay as it is.
  EXPECT_TRUE(desktop.currentAcceptClipboardContent);
  for (bool off : {desktop.enablePrivacyScreen, desktop.enablePrivacyScreenAuto, desktop.automaticRcMute,
                   desktop.enableDesktopDiagnosis, desktop.agreeDesktopDiagnosis, desktop.currentPlayOtherVoice,
                   desktop.currentOperateRemoteMouse, desktop.currentSyncClipboardText,
                   desktop.currentClipboardFileTransfer, desktop.cloudRecordRememberSwitch}) {
    EXPECT_FALSE(off);
  }
  EXPECT_FALSE(desktop.currentDisplaySetting.has_value());
  EXPECT_FALSE(desktop.bubbleAnchorPointScale.has_value());
  EXPECT_FALSE(desktop.currentRemoteDesktopProperty.has_value());
  EXPECT_FALSE(empty.remoteFile().lastLocalPath.has_value());
  EXPECT_FALSE(empty.remoteFile().historyRemotePath.has_value());

  // A record writes its keys even while they are empty, and in a fixed order. "personalCreditKey"
  // is among them here, although HostStore leaves it out when it saves a record.
  EXPECT_EQ(keysOf(empty.toJson()),
            (QStringList{u"sysName"_s, u"sysPwd"_s, u"visitPwd"_s, u"visitCode"_s, u"creditPwd"_s,
                         u"personalCreditKey"_s, u"visitType"_s, u"isRememberPwd"_s, u"key"_s, u"desktop"_s,
                         u"remoteFile"_s, u"unlockPwd"_s}));
  // The two optional texts are left out while none is held; the file paths are written as null.
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(empty.desktop().toJson())),
            R"({"fit":1,"currentFps":15,"currentClarity":2,"enablePrivacyScreen":false,)"
            R"("enablePrivacyScreenAuto":false,"automaticRcMute":false,"enableDesktopBackground":true,)"
            R"("enableDesktopDiagnosis":false,"agreeDesktopDiagnosis":false,"currentDesktopMode":2,)"
            R"("currentRenderMode":0,"currentPlayOtherVoice":false,"currentOperateRemoteMouse":false,)"
            R"("currentSyncClipboardText":false,"currentClipboardFileTransfer":false,)"
            R"("currentSendClipboardContent":true,"currentAccecpClipboardContent":true,)"
            R"("currentRemoteDesktopProperty":null,"currentRemoteDesktopPropertyWithoutSyncCheck":null,)"
            R"("cloudRecordRememberSwitch":false})");
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(empty.remoteFile().toJson())),
            R"({"lastLocalPath":null,"lastRemotePath":null,"historyRemotePath":null})");
}

TEST(HostStoreRecordsTest, ADesktopObjectTakesTheMissingKeyDefaults) {
  // Two sets of defaults exist side by side and must not be merged. Without a desktop object the
  // mode is intellect and the clipboard flags are true; with an empty one the mode is game and the
  // flags are false.
  const HostStoreDesktopModel desktop = storeRecord(R"({"desktop":{}})").desktop();
  EXPECT_EQ(desktop.currentDesktopMode, DesktopMode::game);
  EXPECT_FALSE(desktop.currentSendClipboardContent);
  EXPECT_FALSE(desktop.currentAcceptClipboardContent);
  EXPECT_TRUE(desktop.enableDesktopBackground);
  EXPECT_EQ(desktop.currentFps, 15);
  // Anything but an object is a missing desktop: a new record.
  for (const QByteArray& odd : {QByteArray(R"({"desktop":"abc"})"), QByteArray(R"({"desktop":[1]})"),
                                QByteArray(R"({"desktop":null})")}) {
    const HostStoreDesktopModel fresh = storeRecord(odd).desktop();
    EXPECT_EQ(fresh.currentDesktopMode, DesktopMode::intellect) << odd.constData();
    EXPECT_TRUE(fresh.currentSendClipboardContent);
  }
}

TEST(HostStoreRecordsTest, ValuesOfOtherKindsReadByTheTolerantRules) {
  // Numbers in text are read as numbers, so "5" gives quality, and fractions are cut off, so 3.7
  // becomes 3 and gives realColor. An unknown number falls back to auto_ or intellect. For the
  // mode that differs from a missing key: 9 gives intellect, but no key at all gives game.
  const struct {
    QByteArray desktop;
    DesktopResolutionType fit;
    DesktopMode mode;
    RenderMode render;
  } desktopRows[] = {
      {R"({"fit":0})", DesktopResolutionType::origin, DesktopMode::game, RenderMode::intellect},
      {R"({"fit":1,"currentDesktopMode":2})", DesktopResolutionType::auto_, DesktopMode::intellect, RenderMode::intellect},
      {R"({"fit":7,"currentDesktopMode":9,"currentRenderMode":5})", DesktopResolutionType::auto_, DesktopMode::intellect, RenderMode::intellect},
      {R"({"fit":"0","currentDesktopMode":"5","currentRenderMode":2})", DesktopResolutionType::origin, DesktopMode::quality, RenderMode::software},
      {R"({"currentDesktopMode":3.7,"currentRenderMode":1})", DesktopResolutionType::auto_, DesktopMode::realColor, RenderMode::d3D},
  };
  for (const auto& row : desktopRows) {
    SCOPED_TRACE(row.desktop.toStdString());
    // Each row holds only the inner object and is wrapped here, so it passes through the whole
    // record's reading and not just the desktop part's.
    const HostStoreDesktopModel desktop = storeRecord(R"({"desktop":)" + row.desktop + "}").desktop();
    EXPECT_EQ(desktop.fit, row.fit);
    EXPECT_EQ(desktop.currentDesktopMode, row.mode);
    EXPECT_EQ(desktop.currentRenderMode, row.render);
  }
  // The default is stored as 1, so origin is the value that shows whether the field is really
  // written from the enumerator.
  HostStoreDesktopModel origin;
  origin.fit = DesktopResolutionType::origin;
  EXPECT_EQ(origin.toJson().value(u"fit"_s).toInteger(), 0);

  // For the flag, "1" and "true" count as true, while 0 and "yes" count as false; null acts like a
  // missing key and gives the default, true. For the kind, "4" is read as 4 and 2.9 is cut to 2,
  // while "x" and null both give 0.
  const struct {
    QByteArray json;
    bool remember;
    qint64 visitType;
  } rows[] = {{R"({"isRememberPwd":"1","visitType":"4"})", true, 4},
              {R"({"isRememberPwd":0,"visitType":"x"})", false, 0},
              {R"({"isRememberPwd":"yes","visitType":2.9})", false, 2},
              {R"({"isRememberPwd":"true","visitType":null})", true, 0},
              {R"({"isRememberPwd":null})", true, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json.toStdString());
    const HostStoreModel model = storeRecord(row.json);
    EXPECT_EQ(model.isRememberPwd(), row.remember);
    EXPECT_EQ(model.visitType(), row.visitType);
  }
  EXPECT_EQ(storeRecord(R"({"sysName":12})").sysName(), u"12"_s);
  // A history that is not an array reads as none and is not taken for a list of one. Inside an
  // array, an element of another kind is turned into text, so 2 becomes "2".
  EXPECT_FALSE(storeRecord(R"({"remoteFile":{"historyRemotePath":"C:/x"}})").remoteFile().historyRemotePath.has_value());
  EXPECT_EQ(storeRecord(R"({"remoteFile":{"historyRemotePath":["/a",2]}})").remoteFile().historyRemotePath,
            (QStringList{u"/a"_s, u"2"_s}));
}

TEST(HostStoreRecordsTest, DisplaySettingAndToolbarPositionAreTextsReadOnlyWhenNotEmpty) {
  EXPECT_FALSE(storeRecord(R"({"desktop":{"currentDisplaySetting":""}})").desktop().currentDisplaySetting.has_value());
  HostStoreDesktopModel desktop;
  desktop.currentDisplaySetting = RDisplaySettingItem{.width = 1920, .height = 1080, .color = 32, .screenIndex = 1, .channelId = 2, .origin = true};
  desktop.bubbleAnchorPointScale = BubbleAnchorPointScale{0.5, 0.25};
  desktop.currentRemoteDesktopProperty = u"{\"p\":1}"_s;
  const QCborMap json = desktop.toJson();
  // The setting is stored as a text inside the record and not as a nested object, so a reader has
  // to parse it a second time.
  EXPECT_TRUE(json.value(u"currentDisplaySetting"_s).isString());
  // The two optional texts have a fixed place once they are held: skipping fit, currentFps and
  // currentClarity leaves them as the next two keys.
  EXPECT_EQ(keysOf(json).mid(3, 2), (QStringList{u"currentDisplaySetting"_s, u"bubbleAnchorPointScale"_s}));
  // Reading the written map back checks both directions at once, and the fields compared were
  // given values that differ from the zeros of an unreadable setting.
  const HostStoreDesktopModel back = HostStoreDesktopModel::fromJson(json);
  ASSERT_TRUE(back.currentDisplaySetting.has_value());
  EXPECT_EQ(back.currentDisplaySetting->channelId, 2);
  EXPECT_TRUE(back.currentDisplaySetting->origin);
  EXPECT_EQ(back.bubbleAnchorPointScale, (BubbleAnchorPointScale{0.5, 0.25}));
  EXPECT_EQ(back.currentRemoteDesktopProperty, u"{\"p\":1}"_s);
  // A display text that is not an object still gives a setting: all zeros.
  const auto odd = storeRecord(R"({"desktop":{"currentDisplaySetting":"abc"}})").desktop().currentDisplaySetting;
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->width, 0);
}

using HostStoreCipherTest = HostStoreTest;

TEST_F(HostStoreCipherTest, SecretsAreKeptAsTheCoresCipherText) {
  HostStoreModel model = storeRecord("{}");
  model.setSysPwd(u"sys-secret"_s);
  model.setVisitPwd(u"visit-secret"_s);
  model.setVisitCode(u"123456"_s);
  model.setKey(u"987654321"_s);
  // The whole record is searched as one text, so a secret is noticed under whatever key it might
  // appear.
  const QByteArray text = vn::tool::orderedJson(QCborValue(model.toJson()));
  for (const QByteArray& secret : {QByteArray("sys-secret"), QByteArray("visit-secret"), QByteArray("123456"),
                                   QByteArray("987654321")}) {
    EXPECT_FALSE(text.contains(secret)) << secret.constData();
  }
  // The reverse way: the new record is given only the stored form, and its getters have to bring
  // back the plain values.
  const HostStoreModel back = HostStoreModel::fromJson(model.toJson());
  EXPECT_EQ(back.sysPwd(), u"sys-secret"_s);
  EXPECT_EQ(back.visitPwd(), u"visit-secret"_s);
  EXPECT_EQ(back.visitCode(), u"123456"_s);
  // Empty values are stored empty, without the cipher.
  model.setVisitPwd(u""_s);
  EXPECT_EQ(model.toJson().value(u"visitPwd"_s).toString(), u""_s);

  // A stored text the core cannot decipher reads as nothing; a key is still known to be there.
  const HostStoreModel undecipherable = storeRecord(R"({"sysPwd":"zz","personalCreditKey":"zz"})");
  // One null is scripted for each of the two getters that follow. The question whether a key
  // exists does not depend on deciphering it, so it is still answered with true.
  ASSERT_TRUE(scriptCore(u"Decrypt"_s, QJsonArray{QJsonValue(), QJsonValue()}));
  EXPECT_EQ(undecipherable.sysPwd(), u""_s);
  EXPECT_EQ(undecipherable.personalCreditKey(), u""_s);
  EXPECT_TRUE(undecipherable.hasPersonalCreditKey());
}

TEST(AccountHostConfigModelTest, ServerLinesAreIntegersAndZeroRemoves) {
  // The input mixes kinds on purpose: "2" reads as 2, 3.9 is cut to 3, and "1" counts as true for
  // the flag. The array given for the fast codes is not a map, so it reads as empty and the code
  // "1" has no line.
  AccountHostConfigModel config = AccountHostConfigModel::fromJson(vn::tool::parseOrderedJson(
      R"({"serverLineByRemoteId":{"123":"2","456":3.9},"serverLineByFastCode":[1],"cloudRecordSettingCloseConfirm":"1"})")
                                                                       ->toMap());
  EXPECT_EQ(config.serverLineByRemoteId(u"123"_s), 2);
  EXPECT_EQ(config.serverLineByRemoteId(u"456"_s), 3);
  EXPECT_EQ(config.serverLineByRemoteId(u"789"_s), 0);
  EXPECT_EQ(config.serverLineByFastCode(u"1"_s), 0);
  EXPECT_TRUE(config.cloudRecordSettingCloseConfirm);
  EXPECT_EQ(config.currentRemoteDesktopProperty, u""_s);
  // Setting 0 takes the entry for "123" out, so the written text below has only "456", with the
  // cut value 3 and not the 3.9 that was read.
  config.setServerLineByRemoteId(u"123"_s, 0);
  config.setServerLineByFastCode(u"k9"_s, 4);
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(config.toJson())),
            R"({"currentRemoteDesktopProperty":"","serverLineByRemoteId":{"456":3},"serverLineByFastCode":{"k9":4},"cloudRecordSettingCloseConfirm":true})");
  // An empty configuration still writes its four keys, with empty maps and not null.
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(AccountHostConfigModel::fromJson({}).toJson())),
            R"({"currentRemoteDesktopProperty":"","serverLineByRemoteId":{},"serverLineByFastCode":{},"cloudRecordSettingCloseConfirm":false})");
}

}  // namespace
