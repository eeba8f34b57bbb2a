// Texts of remote control: connect screens, the session with its menus, keyboard and diagnosis,
// files and tools, the controlled side, the security settings and the connect failures.
#include <gtest/gtest.h>

#include "catalogue_test_support.h"

using namespace Qt::Literals::StringLiterals;
namespace tables = app_localizations_tables;

namespace {

// Counts go into the text as they are, with no plural choice and no special zero: 1 gives "1
// attempts left" and 0 gives "0min". Most texts are checked in both languages, so a placeholder
// lost in one of them shows.
TEST(RemoteControlTexts, EnglishAndChineseRenderings) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  // expectRenderings() compares row by row and goes on after a mismatch. A failure is reported at
  // the helper's line, so the printed texts, not the line number, tell which row it was. The
  // action given to powerActionContent() comes from the same table, which keeps the question in
  // one language.
  expectRenderings({
      {en.reConnectFsTip(3), u"Wrong code, 3 attempts left"_s},
      {zh.reConnectFsTip(3), u"验证码错误，还有3次尝试机会"_s},
      {en.reConnectFsTip(1), u"Wrong code, 1 attempts left"_s},
      {en.errorCode(u"12"_s), u"(Error:12)"_s},
      {zh.errorCode(u"12"_s), u"(错误码:12)"_s},
      {en.rdMenuGlobalRouteN(2), u"Global Route 2"_s},
      {zh.rdMenuGlobalRouteN(2), u"全球线路2"_s},
      {en.rdPermKbPeerWaitingTips(u"A"_s, 9), u"Waiting A keyboard/mouse auth (9s)"_s},
      {zh.rdPermKbPeerWaitingTips(u"A"_s, 9), u"正在等待 A 键鼠授权 (9s)"_s},
      {en.hoursMinutes(1, 5), u"1h 5min"_s},
      {zh.hoursMinutes(1, 5), u"1小时5分钟"_s},
      {en.hours(2), u"2h"_s},
      {en.minutes(0), u"0min"_s},
      {zh.minutes(0), u"0分钟"_s},
      {en.remoteGrantDesc(10), u"Authorize specified hosts to remote this device.Modifiable 10 times/quarter."_s},
      {zh.remoteGrantDesc(0), u"授权指定主控发起远控，每季度可修改0次"_s},
      {en.unlock_limit(1), u"Wrong password, 1 attempts remaining"_s},
      {zh.unlock_limit(1), u"密码错误，你还可以尝试1次"_s},
      {en.powerActionContent(en.powerOff()), u"Confirm Remote Shutdown this device?"_s},
      {zh.powerActionContent(zh.powerOff()), u"确认远程关机此设备？"_s},
      {en.limitedChar(30), u"Limit 30 chars"_s},
      {en.combinationKeyModeTip(u"Ctrl+Alt"_s), u"Combination key mode: Select Ctrl+Alt key + keys below for quick output"_s},
      {zh.combinationKeyModeTip(u"Ctrl+Alt"_s), u"组合键模式：选择Ctrl+Alt键+下方按键快捷输出"_s},
      {en.homeMyProjectCodeCopy(u"123 456"_s), u"My projection code: 123 456"_s},
      {zh.homeMyProjectCodeCopy(u"123 456"_s), u"我的投屏码：123 456"_s},
      {zh.alreadyRename(u"a.txt"_s, u"b.txt"_s), u"已将 a.txt 重命名为 b.txt"_s},
  });
}

TEST(RemoteControlTexts, PlaceholderOrderAndRepeats) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  // Both arguments are texts, so the compiler accepts them in the wrong order and only the
  // rendering shows it. The number of uses differs by language: for "60fps" and "4K" the Chinese
  // tip shows 4K twice, the English one once.
  expectRenderings({
      {zh.rdMenu4KClarityDesTip(u"60fps"_s, u"4K"_s), u"60fps最高仅支持4K画质，已自动切换至4K"_s},
      {en.rdMenu4KClarityDesTip(u"60fps"_s, u"4K"_s), u"60fps supports up to 4K, switched"_s},
      {zh.rdMenu4KFpsDesTip(u"8K"_s, u"30fps"_s), u"8K画质最高仅支持30fps，已自动切换至30fps"_s},
      {en.pleaseInputPasswordTips(u"Linux"_s), u"Linux system password"_s},
      {zh.pleaseInputPasswordTips(u"Linux"_s), u"输入对方Linux系统密码"_s},
      {zh.pleaseInputAccountTips(u"Linux"_s), u"输入对方Linux系统账户"_s},
      {en.pleaseInputWindowAccountTips(u"Linux"_s), u"Windows system / Microsoft account"_s},
      {en.currentUseServiceVipForwardChannel(u"VIP"_s), u"Using VIP channel"_s},
      {zh.currentUseServiceVipForwardChannel(u"VIP"_s), u"你正在使用VIP通道"_s},
      {zh.rdMenuClaritySupportTip(u"8K"_s, u"4K"_s), u"设备不支持8K画质，已自动调整至4K画质"_s},
      {en.askInterrupt(u"Alice"_s, u"File"_s), u"Disconnect Alice's File?"_s},
  });
  // The Windows hints take the system name only to share the callers' shape; no language shows it.
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    EXPECT_FALSE(table->pleaseInputWindowAccountTips(u"Linux"_s).contains(u"Linux"_s)) << name;
    EXPECT_FALSE(table->pleaseInputWindowPasswordTips(u"Linux"_s).contains(u"Linux"_s)) << name;
    // The general hint is the opposite case: it must name the system it was given.
    EXPECT_TRUE(table->pleaseInputPasswordTips(u"Linux"_s).contains(u"Linux"_s)) << name;
    // The same-looking local and remote frame-rate tips still name both rates everywhere.
    const QString local = table->rdMenuLocalFpsSupportTip(u"144fps"_s, u"60fps"_s);
    // The first condition is needed because indexOf() answers -1 for a missing text, and -1 would
    // count as lying before "60fps". If "60fps" is missing instead, the second condition fails, so
    // both rates must be present and in order.
    EXPECT_TRUE(local.indexOf(u"144fps"_s) >= 0 && local.indexOf(u"144fps"_s) < local.indexOf(u"60fps"_s)) << name;
  }
  // Every language tells this device's limit from the peer's; the English local tip once blamed the
  // remote device for a limit of this one.
  EXPECT_NE(en.rdMenuLocalFpsSupportTip(u"a"_s, u"b"_s), en.rdMenuRemoteFpsSupportTip(u"a"_s, u"b"_s));
  // Both tips get the same two arguments, so what tells them apart is the wording at the start:
  // this device or the other one.
  EXPECT_TRUE(zh.rdMenuLocalFpsSupportTip(u"a"_s, u"b"_s).startsWith(u"当前设备"_s));
  EXPECT_TRUE(zh.rdMenuRemoteFpsSupportTip(u"a"_s, u"b"_s).startsWith(u"对方设备"_s));
}

// Callers build one line from several keys, so the pieces carry their own blanks or none.
TEST(RemoteControlTexts, JoinedPiecesReadAsOneLine) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  // remindOfDelFile() takes either a finished file name or a count joined with bitchFile(). The
  // English piece begins with a blank, so "3" becomes "3 file(s)/folder(s)", while the Chinese
  // piece follows the number directly. Labels such as control() carry no blank at either end,
  // hence "ControllerVersion"; adding one to a piece would change each line built from it.
  expectRenderings({
      {en.remindOfDelFile(u"3"_s + en.bitchFile()), u"Delete 3 file(s)/folder(s)? Cannot recover after deletion"_s},
      {zh.remindOfDelFile(u"3"_s + zh.bitchFile()), u"确定要删除3个文件/文件夹吗？删除后将无法恢复"_s},
      {en.remindOfDelFile(u"a.txt"_s), u"Delete a.txt? Cannot recover after deletion"_s},
      {en.control() + en.version(), u"ControllerVersion"_s},
      {en.client() + en.service(), u"ClientSystem"_s},
      {en.control() + u"IP"_s, u"ControllerIP"_s},
      {zh.control() + zh.version(), u"主控端版本"_s},
  });
  // The request lines follow the peer's name directly: English needs the blank, Chinese none.
  for (const QString& request : {en.requestingTempControl(), en.requestingTransferFile(),
                                 en.requestingControlComputer(u"CMD"_s)}) {
    // Exactly one blank is required: none would glue the sentence to the name, two would leave a
    // gap.
    EXPECT_TRUE(request.startsWith(u' ') && !request.startsWith(u"  "_s)) << request.toStdString();
  }
  for (const QString& request : {zh.requestingTempControl(), zh.requestingTransferFile(),
                                 zh.requestingControlComputer(u"CMD"_s)}) {
    EXPECT_FALSE(request.startsWith(u' ')) << request.toStdString();
  }
  // The joined line as a user reads it, with the blank coming from the text and not from the
  // caller.
  EXPECT_EQ(u"Alice"_s + en.requestingTempControl(), u"Alice is requesting control."_s);
  // The first-authorisation line puts this piece right after the app's name.
  EXPECT_TRUE(en.controlCreditFirstAutoAuthorization().startsWith(u", "_s));
  // Chinese starts with its full-width comma and needs no blank, so the English ", " must not be
  // copied into it.
  EXPECT_TRUE(zh.controlCreditFirstAutoAuthorization().startsWith(u"，"_s));
}

TEST(RemoteControlTexts, KeptExactly) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& zh = tables::zh();
  // Several pairs differ in more than language, so one text cannot be worked out from the other.
  // trueColor() names 4:4:4 only in Chinese, and the mouse texts name a mouse in English but
  // announce a finished switch in Chinese. Units such as "KB/s" stay the same in both.
  expectRenderings({
      // Spelt right: the source table's "Privcay" was a slip a user reads, not a name.
      {en.privacySettings(), u"Privacy Settings"_s},
      {tables::ja().privacySettings(), u"プライバシー設定"_s},
      {en.trueColor(), u"True Color"_s},
      {zh.trueColor(), u"真彩4:4:4"_s},
      {en.unitSpeed(), u"KB/s"_s},
      {zh.unitSpeed(), u"KB/s"_s},
      {en.controlClientMouse(), u"Local Mouse"_s},
      {zh.controlClientMouse(), u"已切换到主控端鼠标"_s},
      {en.beControlledClientMouse(), u"Remote Mouse"_s},
      {zh.beControlledClientMouse(), u"已切换到被控端鼠标"_s},
      {zh.rdMenuPrivacyScreenWorking(), u"隐私屏显示\"正在操作中\""_s},
      {zh.sysFileTip(), u"所选文件包含不可传输系统级"_s},
      {en.fileTransferringTip(1), u"1 files pending"_s},
      {en.rdMenuLocalFpsSupportTip(u"144fps"_s, u"60fps"_s), u"This device's performance does not support 144fps, switched to 60fps"_s},
      {en.rdMenuRemoteFpsSupportTip(u"144fps"_s, u"60fps"_s), u"Remote device does not support 144fps, switched to 60fps"_s},
      {zh.pasteOperation(), u"粘贴"_s},
      {tables::vi().pasteOperation(), u"dán"_s},
  });
  // The blank after the dots is part of the Chinese text, so a clean-up that trims line ends would
  // break it; the English text has no blank at its end.
  EXPECT_TRUE(zh.rdMenuTouchScreenModeOpenTips().endsWith(u"... "_s));
  EXPECT_TRUE(zh.rdMenuTouchScreenModeCloseTips().endsWith(u"... "_s));
  EXPECT_FALSE(en.rdMenuTouchScreenModeOpenTips().endsWith(u' '));
  // Only English and Chinese are held to these counts. A count of 1 means two lines and 2 means
  // three; where the breaks fall is not checked.
  for (const AppLocalizations* table : {&en, &zh}) {
    const std::string name = table->localeName().toStdString();
    EXPECT_EQ(table->theOtherWillControlYourDevice().count(u'\n'), 1) << name;
    EXPECT_EQ(table->twoWayAudioOtherBusy().count(u'\n'), 1) << name;
    EXPECT_EQ(table->bindCreditPls().count(u'\n'), 1) << name;
    EXPECT_EQ(table->commonMsgDisconnected1().count(u'\n'), 2) << name;
  }
}

// Facts of the situation that every language states the same way.
TEST(RemoteControlTexts, EveryLanguageKeepsTheFixedFacts) {
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    // Korean alone writes Option with a capital, so the expected text is chosen by the table's
    // name. The other key names below are the same in every language.
    EXPECT_EQ(table->optionKey(), table->localeName() == u"ko"_s ? u"Option(⌥)"_s : u"option(⌥)"_s) << name;
    EXPECT_EQ(table->windowsKey(), u"Windows"_s) << name;
    EXPECT_EQ(table->ctrlKey(), u"Ctrl"_s) << name;
    EXPECT_EQ(table->altKey(), u"Alt"_s) << name;
    EXPECT_EQ(table->controlKey(), u"control(⌃)"_s) << name;
    EXPECT_EQ(table->commandKey(), u"command(⌘)"_s) << name;
    // The method names do not tell the text: rdMenuClarityUHD() shows 2K and rdMenuClarityHF()
    // shows 4K.
    EXPECT_EQ(table->rdMenuClarityUHD(), u"2K"_s) << name;
    EXPECT_EQ(table->rdMenuClarityHF(), u"4K"_s) << name;
    EXPECT_EQ(table->rdMenuClarityUHD8K(), u"8K"_s) << name;
    EXPECT_TRUE(table->openGameTips().contains(u"Shift+Alt+Enter"_s)) << name;
    EXPECT_TRUE(table->closeGameTips().contains(u"Shift+Alt+Enter"_s)) << name;
    // From here on only the presence of a number is checked, since the sentence around it differs
    // by language. The search is for a substring, so "120" would satisfy "20" as well. A changed
    // limit or version has to be changed in all eight tables together.
    EXPECT_TRUE(table->look_error().contains(u"20"_s)) << name;
    EXPECT_TRUE(table->shortcutMaxCombination().contains(u'4')) << name;
    EXPECT_TRUE(table->rdMenuSplitScreenCountLimit().contains(u'5')) << name;
    EXPECT_TRUE(table->rdMenuRemoteVirtualScreenCountLimit().contains(u'3')) << name;
    EXPECT_TRUE(table->controlCreditIngCheckVersion().contains(u"16.3"_s)) << name;
    EXPECT_TRUE(table->controlCreditIngCheckVersion().contains(u"15.5.2"_s)) << name;
    EXPECT_TRUE(table->extendScreenScanTips().contains(u"15.5.5"_s)) << name;
  }
}

// The picture of the extended screen lives on the image host of the installation, one per language.
TEST(RemoteControlTexts, ExtendedScreenPictureIsOnTheInstallationsImageHost) {
  // Must stay alive until the last check: the host is read each time a text is, so an address read
  // after it would carry the build's own host.
  const ScopedInstallSettings settings("[l10n]\nimage_host=https://images.vornic.invalid\n");
  for (const AppLocalizations* table : allTables()) {
    const QString address = table->extendScreenImage();
    EXPECT_TRUE(address.startsWith(u"https://images.vornic.invalid/"_s)) << address.toStdString();
    EXPECT_TRUE(address.endsWith(u".webp"_s)) << address.toStdString();
  }
  // Both addresses have the same host here, so a difference can only come from the rest of the
  // path. Simplified is held apart from English, and Traditional from Simplified; the remaining
  // languages are not compared with one another.
  EXPECT_NE(tables::zh().extendScreenImage(), tables::en().extendScreenImage());
  EXPECT_NE(tables::zhTw().extendScreenImage(), tables::zh().extendScreenImage());
}

}  // namespace
