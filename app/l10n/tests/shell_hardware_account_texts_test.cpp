// Texts of the shell, account and settings, hosts and home, smart hardware, adding devices, web
// views, the companion agent, partner products, ads and the account centre.
#include <gtest/gtest.h>

#include "catalogue_test_support.h"
#include "text_join.h"

using namespace Qt::Literals::StringLiterals;
namespace tables = app_localizations_tables;

namespace {

bool isOneOf(const AppLocalizations* table, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) {
    if (table->localeName() == QStringView(name)) return true;
  }
  return false;
}

TEST(ShellHardwareAccountTexts, EnglishAndChineseRenderings) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  expectRenderings({
      {en.retryAfterSeconds(60), u"Retry in 60s"_s},
      {zh.retryAfterSeconds(60), u"60s后重新获取"_s},
      {en.makesureDeleteGroup(u"A"_s), u"Delete group \"A\"?"_s},
      {zh.makesureDeleteGroup(u"A"_s), u"确认删除「A」分组？"_s},
      {en.makesureDeleteGroup(u"say \"hi\""_s), u"Delete group \"say \"hi\"\"?"_s},
      {en.hardwareBindedDeviceCount(u"2"_s), u"Hosts bound: 2"_s},
      {zh.hardwareBindedDeviceCount(u"2"_s), u"已绑定2台主机"_s},
      {en.hwUnknownError(10), u"Unknown error, code 10"_s},
      {zh.hwUnknownError(10), u"未知错误,错误码 10"_s},
      {en.hwVoltageBreakConfirmHigher(250),
       u"When voltage is above 250V, power will be turned off automatically. Continue?"_s},
      {zh.hwVoltageBreakConfirmHigher(250), u"电压高于 250V 将自动断电，是否继续？"_s},
      {en.editOutletRemarkTitle(3), u"Edit S3 remark"_s},
      {zh.editOutletRemarkTitle(3), u"编辑S3备注"_s},
      {en.upgradeDownloadProgress(u"42"_s), u"Updating 42%"_s},
      {zh.upgradeDownloadProgress(u"42"_s), u"正在更新42%"_s},
      {en.authLoginOnPlatform(QString()), u"Authorize login to  Tarvel"_s},
      {zh.authLoginOnPlatform(u"Mac"_s), u"确认授权登录至Mac版迩晴客户端"_s},
      {en.remoteInProgress(u"File"_s), u" Remote File"_s},
      {zh.remoteInProgress(u"File"_s), u"正在远程File"_s},
      {en.homeMyFastcodeCopy(u"123456789"_s), u"My ID: 123456789"_s},
      {zh.homeMyFastcodeCopy(u"123456789"_s), u"我的识别码：123456789"_s},
      {en.homeMyFastcodeCopy(qint64(1234567890)), u"My ID: 1234567890"_s},
      {en.connectDeviceFailed(u"unknow"_s), u"Failed to connect to device (unknow)"_s},
      {zh.connectDeviceFailed(133), u"连接设备失败(133)"_s},
      {en.visitPwdTips(7), u"Password hint (optional, max 20)"_s},
      {zh.visitPwdTips(7), u"密码提示（选填，最多20字）"_s},
      {en.expiredate(u"2025.01.31"_s), u"Expires 2025.01.31"_s},
      {zh.expiredate(u"2025.01.31"_s), u"2025.01.31到期"_s},
      {en.useRedemptionCode(), u"Use Redemption Code"_s},
      {en.groupCountLimit(20), u"Can create 20 groups only"_s},
      {zh.addRemoteGrantNowTips(u"5"_s),
       u"需授权后可远程该移动设备，是否授权并发起连接？\n本账号最多可同时授权5台移动设备"_s},
      {en.searchSinglePointTip(u"PC-1"_s),
       u"Device management already enabled on PC-1, search temporarily unavailable,"_s},
      {zh.countDownActionOpen(u"1h5m"_s), u"1h5m后开启"_s},
      {en.countDownActionClose(u"1h5m"_s), u"Turn off in 1h5m"_s},
      {zh.connectHostPowerCableToPowerboardSn(2), u"将电脑主机电源线接入插线板 S2 孔"_s},
      {en.makesureBindDevice(u"PC-1"_s), u"Is the PC-1 device bound ?"_s},
      {zh.hwVoltageNoticeHigher(250, u"断电"_s), u"电压≥250V 时，自动断电"_s},
      {en.hwPowerProtectNotice(2000, u"warn"_s), u"When power reaches 2000W, warn automatically"_s},
      {en.hwVoltageTooLowContent(180), u"Voltage must be ≥ low voltage protection value (180V)"_s},
      {zh.deleteHardwareByTypeFailed(u"插座"_s), u"删除插座失败"_s},
      {en.bindMethodSupportedModels(u"J7, H6"_s), u"Supported models: J7, H6"_s},
      {zh.notSupportFuture(u"远程桌面"_s), u"当前版本暂不支持远程桌面"_s},
      {en.linkMethodExisted(en.phoneMethod()),
       u"This phone number is already linked to another Tarvel account. Are you sure you want to switch the link "
       u"to the currently logged-in account?"_s},
  });
  // The field of the hint takes a limit, but every caller means 20 and every text says so.
  for (const AppLocalizations* table : allTables()) {
    EXPECT_EQ(table->visitPwdTips(7), table->visitPwdTips(20)) << table->localeName().toStdString();
    EXPECT_TRUE(table->visitPwdTips(7).contains(u"20"_s)) << table->localeName().toStdString();
  }
}

TEST(ShellHardwareAccountTexts, KeptExactly) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  expectRenderings({
      {en.switchAccount(), u"Switch "_s},
      {zh.switchAccount(), u"切换账号"_s},
      {en.phoneLink(), u"Phone Number: "_s},
      {zh.phoneLink(), u"手机绑定："_s},
      {en.wechatLink(), u"WeChat: "_s},
      {zh.wechatLink(), u"微信绑定："_s},
      {zh.firmware(), u"固件版本"_s},
      {en.firmware(), u"Firmware"_s},
      {zh.rdMenuColorNormal(), u"色彩稍弱"_s},
      {en.identityVerifyContactCS(), u"Unable to verify? Please <?link?>"_s},
      {zh.identityVerifyContactCS(), u"无法验证？请<?link?>"_s},
      {tables::zhTw().simConnectNetErrorReasonOneDetail(), u"瞭解詳情"_s},
  });
  EXPECT_TRUE(en.noFoundNearDevice().endsWith(u','));
  EXPECT_TRUE(zh.noFoundNearDevice().endsWith(u'，'));
  EXPECT_TRUE(zh.searchSinglePointTip(u"PC"_s).endsWith(u'，'));
  EXPECT_EQ(en.w8PossibleReasonDes().count(u"\r\n"_s), 2);
  EXPECT_EQ(zh.w8PossibleReasonDes().count(u"\r\n"_s), 2);
  EXPECT_EQ(en.exitAccountTips().count(u"PexaNabbit"_s), 1);
  EXPECT_TRUE(en.addFsTitleTip3().startsWith(u"<?addFsTitleTip3Warning?>"_s));
  for (const AppLocalizations* table : {&en, &zh}) {
    const std::string name = table->localeName().toStdString();
    EXPECT_EQ(table->networkAnomalyTips().count(u'\n'), 1) << name;
    EXPECT_EQ(table->addToDevicesFailedReason().count(u'\n'), 2) << name;
    EXPECT_TRUE(table->certVerifyFailedDesc().contains(u'\n')) << name;
  }
}

// Screens build one line from several keys; the pieces carry the blanks and joints between them.
TEST(ShellHardwareAccountTexts, JoinedPiecesReadAsOneLine) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  expectRenderings({
      {en.phoneLink() + en.notBind(), u"Phone Number: Not Bound"_s},
      {zh.phoneLink() + zh.notBind(), u"手机绑定：未绑定"_s},
      {vn::l10n::joinWords(en.localeName(), en.cancel(), en.countDown()), u"Cancel Countdown"_s},
      {vn::l10n::joinWords(zh.localeName(), zh.cancel(), zh.countDown()), u"取消倒计时"_s},
      {vn::l10n::joinWords(tables::zhTw().localeName(), u"取消"_s, u"倒數計時"_s), u"取消倒數計時"_s},
      {vn::l10n::joinWords(tables::ja().localeName(), u"タイマー"_s, u"削除"_s), u"タイマー削除"_s},
      {vn::l10n::joinWords(tables::ko().localeName(), u"예약"_s, u"삭제"_s), u"예약 삭제"_s},
      {vn::l10n::joinWords(en.localeName(), QString(), en.timing()), u"Timer"_s},
      {zh.powerOnSendingOrder1() + zh.powerOnSendingOrder2(), u"正在发送开机指令，设备上线约2分钟，请稍后..."_s},
      {zh.simConnectNetErrorReasonOne() + zh.simConnectNetErrorReasonOneDetail() + zh.simConnectNetErrorReasonTwo(),
       u"1.硬件中的SIM卡未激活或无流量 了解详情\n2.当前硬件所在位置信号较差，请稍后尝试"_s},
  });
  // The install guides continue each Chinese title tip with the install step, whose client name
  // (from the third character) and the account words of the login step (sixth to ninth) the add
  // page emphasises by position.
  for (const QString& title : {zh.addPCTieleTip(), zh.addMobileTitleTip(), zh.addAndroidTitleTip()}) {
    EXPECT_TRUE(title.endsWith(u'并')) << title.toStdString();
  }
  EXPECT_TRUE(zh.installAppTip().mid(2).startsWith(u"迩晴"_s));
  EXPECT_EQ(zh.loginTip().mid(5, 4), u"当前账号"_s);
}

// Where each language puts the value: the caller passes it and the table decides.
TEST(ShellHardwareAccountTexts, EveryLanguagePlacesTheValueWhereItsGrammarNeedsIt) {
  const QString action = u"@ACTION@"_s;
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    const bool numberFirst = isOneOf(table, {u"zh", u"zh_TW", u"ja", u"ko"});
    const QString retry = table->retryAfterSeconds(60);
    EXPECT_EQ(retry.startsWith(u"60"_s), numberFirst) << name << ": " << retry.toStdString();
    EXPECT_TRUE(retry.contains(u"60"_s)) << name;

    const QString login = table->authLoginOnPlatform(u"@P@"_s);
    if (isOneOf(table, {u"ja", u"ko"})) {
      EXPECT_TRUE(login.startsWith(u"@P@"_s)) << name;
    } else if (isOneOf(table, {u"id", u"th", u"vi"})) {
      EXPECT_TRUE(login.endsWith(u"@P@"_s)) << name;
    }

    const QString bound = table->hardwareBindedDeviceCount(u"@N@"_s);
    EXPECT_EQ(bound.startsWith(u"@N@"_s), isOneOf(table, {u"ja", u"ko"})) << name;
    // English counts in a label ("Hosts bound: 2"), so no plural form of "host" is needed.
    EXPECT_EQ(bound.endsWith(u"@N@"_s), isOneOf(table, {u"en"})) << name;

    const QString cable = table->connectHostPowerCableToPowerboardSn(7);
    EXPECT_EQ(cable.endsWith(u'7'), isOneOf(table, {u"id"})) << name << ": " << cable.toStdString();

    const bool actionLast = isOneOf(table, {u"id", u"ja", u"ko", u"vi", u"zh", u"zh_TW"});
    for (const QString& notice : {table->hwVoltageNoticeHigher(250, action), table->hwVoltageNoticeLower(180, action),
                                  table->hwCurrentNoticeHigher(10, action), table->hwCurrentNoticeLower(1, action),
                                  table->hwPowerProtectNotice(2000, action)}) {
      EXPECT_EQ(notice.endsWith(action), actionLast) << name << ": " << notice.toStdString();
      EXPECT_TRUE(notice.contains(action)) << name;
    }
    if (isOneOf(table, {u"ja", u"ko"})) {
      EXPECT_FALSE(table->notSupportFuture(u"@F@"_s).endsWith(u"@F@"_s)) << name;
      EXPECT_FALSE(table->notSupportControlPlatform(u"@S@"_s).endsWith(u"@S@"_s)) << name;
    }
  }
}

TEST(ShellHardwareAccountTexts, EveryLanguageKeepsTheFixedFacts) {
  const QString copyright = tables::en().copyRihtGlobal(2025);
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    EXPECT_EQ(table->w8Name(), u"W0.8"_s) << name;
    EXPECT_EQ(table->copyRihtGlobal(2025), copyright) << name;
    EXPECT_TRUE(table->copyRiht(2031).contains(u"2031"_s)) << name;
    EXPECT_TRUE(table->adNotRemindTime().contains(u'7')) << name;
    EXPECT_TRUE(table->hwVoltageBottomHint().contains(u"250"_s)) << name;
    EXPECT_TRUE(table->hwCurrentBottomHint().contains(u"10"_s)) << name;
    EXPECT_TRUE(table->windowLimitTip().contains(u'3')) << name;
    EXPECT_TRUE(table->folderShareDesc().contains(u'4')) << name;
    // Three lines, each ended by a carriage return and a line break, never by a bare break.
    const QString reasons = table->w8PossibleReasonDes();
    EXPECT_EQ(reasons.count(u"\r\n"_s), 2) << name;
    EXPECT_EQ(reasons.count(u'\n'), 2) << name;
    // The second reason is shown right after the link of the first, on a line of its own.
    EXPECT_TRUE(table->simConnectNetErrorReasonTwo().startsWith(u'\n')) << name;

    // The consent line carries exactly the two link markers, in the order the language needs.
    const QString consent = table->iReadUserAgreementAndPrivacyPolicy();
    EXPECT_EQ(consent.count(u"<?userAgreement?>"_s), 1) << name;
    EXPECT_EQ(consent.count(u"<?privacyPolicy?>"_s), 1) << name;
    EXPECT_EQ(consent.count(u"<?"_s), 2) << name;
    EXPECT_EQ(consent.count(u"?>"_s), 2) << name;
    EXPECT_EQ(table->identityVerifyContactCS().count(u"<?link?>"_s), 1) << name;
  }
}

// Links, picture addresses and the hotline are the distributor's, not the tables'.
TEST(ShellHardwareAccountTexts, AddressesAndTheHotlineComeFromTheInstallationSettings) {
  const ScopedInstallSettings settings(
      "[l10n]\nimage_host=https://images.vornic.invalid\ndownload_short_link=https://s.vornic.invalid/d\n"
      "download_short_link_overseas=https://s.vornic.invalid/intl\n[account_centre]\nhotline_phone=400-123-4567\n");
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    EXPECT_TRUE(table->homeMyFastcodeCopy3().endsWith(u"https://s.vornic.invalid/d"_s)) << name;
    EXPECT_TRUE(table->homeMyFastcodeCopy3Overseas().endsWith(u"https://s.vornic.invalid/intl"_s)) << name;
    EXPECT_TRUE(table->appMergeFeature().startsWith(u"https://images.vornic.invalid/"_s)) << name;
    EXPECT_EQ(table->vipAftersaleshotlinePhone(), u"400-123-4567"_s) << name;
  }
  EXPECT_NE(tables::zh().appMergeFeature(), tables::en().appMergeFeature());
}

}  // namespace
