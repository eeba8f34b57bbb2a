/*
 * Checks the text catalogue from the caller's side: which table a locale gets, how arguments enter
 * a text, which wordings are fixed, and which asset paths and image addresses some keys return.
 * Cases read single tables through tables::en() and its siblings, or loop over allTables() where a
 * rule holds for every language. No case creates a text scope, and the getter case depends on
 * that, because it expects the fallback used without one. The image host is changed through
 * ScopedInstallSettings, which removes its environment variable when its block ends.
 */
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <functional>

#include "app_localizations_delegate.h"
#include "app_localizations_en.h"
#include "app_localizations_zh.h"
#include "catalogue_test_support.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;
namespace tables = app_localizations_tables;

namespace {

// Script plays no part in the choice: "zh_Hant" alone gets the Simplified table and "zh_Hant_TW"
// the Traditional one, because of TW. Hong Kong and Macau get Simplified too. Replaced codes are
// read first, so "in" reaches the Indonesian table.
TEST(CatalogueLookup, ChoosesTheTableOfTheCanonicalLanguage) {
  struct Case {
    QString locale;
    QString localeName;
  };
  const Case cases[] = {
      {u"en"_s, u"en"_s},    {u"en_GB"_s, u"en"_s},       {u"in"_s, u"id"_s},      {u"id_ID"_s, u"id"_s},
      {u"ja"_s, u"ja"_s},    {u"ko_KR"_s, u"ko"_s},       {u"th"_s, u"th"_s},      {u"vi"_s, u"vi"_s},
      {u"zh"_s, u"zh"_s},    {u"zh_CN"_s, u"zh"_s},       {u"zh_TW"_s, u"zh_TW"_s}, {u"zh_Hant_TW"_s, u"zh_TW"_s},
      {u"zh_HK"_s, u"zh"_s}, {u"zh_MO"_s, u"zh"_s},       {u"zh_Hant"_s, u"zh"_s},
  };
  for (const Case& c : cases) {
    // One locale goes through the support check, the free lookup and the delegate's loader, which
    // must agree on the table.
    const Locale locale = Locale::fromString(c.locale);
    EXPECT_TRUE(AppLocalizations::delegate.isSupported(locale)) << c.locale.toStdString();
    EXPECT_EQ(lookupAppLocalizations(locale).localeName(), c.localeName) << c.locale.toStdString();
    EXPECT_EQ(AppLocalizations::delegate.load(locale).localeName(), c.localeName) << c.locale.toStdString();
  }
  EXPECT_FALSE(AppLocalizations::delegate.shouldReload(AppLocalizations::delegate));
}

TEST(CatalogueLookup, UnsupportedLanguagesAreRefusedWithTheGeneratorHint) {
  // The lookup has no fallback of its own: "fr" throws here, while LocalizationScope resolves it
  // to English before it asks for a table. The empty text is refused in the same way.
  for (const QString& text : {u"iw"_s, u"he_IL"_s, u"fr"_s, u"xx"_s, QString()}) {
    const Locale locale = Locale::fromString(text);
    EXPECT_FALSE(AppLocalizations::delegate.isSupported(locale)) << text.toStdString();
    EXPECT_THROW(lookupAppLocalizations(locale), UnsupportedLocaleError) << text.toStdString();
  }
  try {
    lookupAppLocalizations(Locale::fromString(u"iw"_s));
    // Reached only when nothing was thrown; without it a lookup that quietly returned a table
    // would pass this part.
    FAIL() << "iw must be refused";
  } catch (const UnsupportedLocaleError& error) {
    // The message names the canonical code, so asking for "iw" reports "he". Only the beginning is
    // compared, which leaves room for more text after it.
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(u"AppLocalizations.delegate failed to load unsupported locale \"he\". This is "
                                u"likely an issue with the localizations generation tool."_s))
        << error.what();
  }
}

TEST(CatalogueRenderings, MethodsJoinTheirPiecesAndArguments) {
  const AppLocalizations& en = tables::en();
  const AppLocalizations& ja = tables::ja();
  struct Case {
    QString actual;
    QString expected;
  };
  // Some methods take an argument they do not show: the limit reads 5 although 7 is passed, and
  // the Japanese ip() and mac() drop theirs. The English ip() adds its argument without a
  // separator, so an empty one leaves just "IP". keyboardName() accepts a text or a number.
  const Case cases[] = {
      {en.seamlessStartCountLimit(7), u"Supports opening up to 5 apps on remote devices simultaneously"_s},
      {en.confirmDelete(1200), u"Confirm to delete the selected 1200 items?"_s},
      {en.creditQrRejectButton(9), u"Deny (9s)"_s},
      {en.serviceDownReconnectingInSeconds(30), u"Service error, reconnecting in 30s"_s},
      {ja.ip(u"x"_s), u"IP:"_s},
      {ja.mac(u"x"_s), u"MAC:"_s},
      {en.ip(QString()), u"IP"_s},
      {en.ip(u"10.0.0.7"_s), u"IP10.0.0.7"_s},
      {en.keyboardName(u"Ctrl"_s), u"Ctrl key"_s},
      {en.keyboardName(5), u"5 key"_s},
      {en.towWayAudioPeerWaitingTips(u"Alice"_s, 12), u"Waiting Alice to accept (12s)"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Every language shows both arguments, whole numbers in plain decimal.
TEST(CatalogueRenderings, EveryLanguageShowsItsArguments) {
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    // Digit grouping would break this: "1,200" does not contain "1200".
    EXPECT_TRUE(table->confirmDelete(1200).contains(u"1200"_s)) << name;
    const QString waiting = table->towWayAudioPeerWaitingTips(u"Alice"_s, 12);
    EXPECT_TRUE(waiting.contains(u"Alice"_s) && waiting.contains(u"12"_s)) << name;
    // A negative count is neither clamped nor refused; its sign must reach the text.
    EXPECT_TRUE(table->creditQrRejectButton(-3).contains(u"-3"_s)) << name;
  }
}

TEST(CatalogueRenderings, EveryLanguageStatesTheFixedLimitWhateverTheArgument) {
  for (const AppLocalizations* table : allTables()) {
    // Equal texts for 7 and 5 show that the argument has no influence; the next check then finds
    // the fixed 5 in the text made with 7.
    EXPECT_EQ(table->seamlessStartCountLimit(7), table->seamlessStartCountLimit(5)) << table->localeName().toStdString();
    EXPECT_TRUE(table->seamlessStartCountLimit(7).contains(u'5')) << table->localeName().toStdString();
  }
}

TEST(CatalogueTexts, MarkersLineBreaksAndEdgesAreKeptExactly) {
  const AppLocalizations& en = tables::en();
  // The two pieces enclose a link, so each keeps one bracket and the blank on its outer side.
  // Trimming a piece or moving a bracket would spoil the joined line.
  EXPECT_EQ(en.creditApplyRefuseManageLinkStart(), u"Go to ["_s);
  EXPECT_EQ(en.creditApplyRefuseManageLinkEnd(), u"] to remove untrusted device"_s);
  EXPECT_EQ(en.ifBrowserNotRespond(), u"If the browser is not responding, please "_s);
  EXPECT_EQ(en.rdMenuDesktopModeTip(),
            u"Smart: Balanced quality and speed for daily use\nGame: FPS and quality for gamers\nFast: Smooth "
            u"speed for fluency\nQuality: High image quality\nTrue Color 4:4:4: Best color accuracy"_s);
  EXPECT_EQ(en.proceedImmediately(), u"Go Now"_s);
  for (const AppLocalizations* table : allTables()) {
    const std::string name = table->localeName().toStdString();
    const QString agreement = table->readUserAgreementAndPrivacyPolicy();
    // The markers are matched literally, so a translation may move them within the sentence but
    // must not translate or reformat them.
    EXPECT_TRUE(agreement.contains(u"<?userAgreement?>"_s)) << name;
    EXPECT_TRUE(agreement.contains(u"<?privacyPolicy?>"_s)) << name;
    // Four breaks make five lines, one per mode, as in the English text above.
    EXPECT_EQ(table->rdMenuDesktopModeTip().count(u'\n'), 4) << name;
  }
}

TEST(CatalogueTexts, TheEnglishTextsOfTheSharedKitKeys) {
  const AppLocalizations& en = tables::en();
  EXPECT_EQ(en.themeSystem(), u"Follow system"_s);
  EXPECT_EQ(en.save(), u"Save"_s);
  EXPECT_EQ(en.addDesktopShortcut(), u"Add desktop shortcut"_s);
  EXPECT_EQ(en.minimize(), u"Minimize"_s);
  EXPECT_EQ(en.maximize(), u"Maximize"_s);
  EXPECT_EQ(en.enterFullScreen(), u"Enter full screen"_s);
  EXPECT_EQ(en.exitFullScreen(), u"Exit full screen"_s);
  EXPECT_EQ(tables::zh().themeSystem(), u"跟随系统"_s);
}

// Reading a text hands out the table's static characters; nothing is copied or allocated.
TEST(CatalogueTexts, PlainTextsAreStaticData) {
  const AppLocalizationsEn first;
  const AppLocalizationsEn second;
  // Addresses are compared, not characters. Texts built anew on each call would be equal but lie
  // at different addresses, since both temporaries live until the comparison is done.
  EXPECT_EQ(first.save().constData(), second.save().constData());
  EXPECT_EQ(first.save().constData(), tables::en().save().constData());
  // For a text the Traditional table does not override, it hands out the very characters of the
  // Simplified one.
  EXPECT_EQ(tables::zhTw().minimize().constData(), tables::zh().minimize().constData());
}

TEST(CatalogueTables, TraditionalTableOverridesOnlyItsOwnTexts) {
  const AppLocalizations& zh = tables::zh();
  const AppLocalizations& zhTw = tables::zhTw();
  EXPECT_EQ(zhTw.localeName(), u"zh_TW"_s);
  EXPECT_EQ(zhTw.minimize(), u"最小化"_s);
  EXPECT_EQ(zhTw.minimize(), zh.minimize());
  EXPECT_EQ(zh.save(), u"保存"_s);
  EXPECT_EQ(zhTw.save(), u"儲存"_s);
  // The Traditional table derives from the Simplified one; this inheritance supplies each text it
  // does not override.
  EXPECT_NE(dynamic_cast<const AppLocalizationsZh*>(&zhTw), nullptr);
}

// A table built directly keeps the name it was given, in canonical spelling: "zh-hk" becomes
// "zh_HK". The lookup differs, as it answers zh_HK with the shared table named "zh".
TEST(CatalogueTables, NamesAreStoredInCanonicalForm) {
  EXPECT_EQ(AppLocalizationsEn().localeName(), u"en"_s);
  EXPECT_EQ(AppLocalizationsEn(u"EN-gb"_s).localeName(), u"en_GB"_s);
  EXPECT_EQ(AppLocalizationsZh(u"zh-hk"_s).localeName(), u"zh_HK"_s);
  EXPECT_EQ(AppLocalizationsZhTw().localeName(), u"zh_TW"_s);
  QStringList names;
  for (const AppLocalizations* table : allTables()) names << table->localeName();
  EXPECT_EQ(names, (QStringList{u"en"_s, u"id"_s, u"ja"_s, u"ko"_s, u"th"_s, u"vi"_s, u"zh"_s, u"zh_TW"_s}));
}

// Without a scope the getters fall back to Simplified Chinese, not to the English a scope picks
// for unknown languages. Only of() reports the absence, with a null pointer. A scope still alive
// from elsewhere would make this case fail.
TEST(CatalogueGetters, SimplifiedChineseWhileNoScopeExists) {
  EXPECT_EQ(l10n().localeName(), u"zh"_s);
  EXPECT_EQ(getLocalizations(nullptr).localeName(), u"zh"_s);
  EXPECT_EQ(l10nZh().localeName(), u"zh"_s);
  EXPECT_EQ(AppLocalizations::of(nullptr), nullptr);
}

// Simplified, Traditional and one form for the other languages: Korean, Thai and Vietnamese get
// the English picture. launchPlomvet() marks the language in the file name, with no mark for
// Simplified, while the image addresses mark it in the folder.
TEST(CataloguePathKeys, ThreeFormsPerKey) {
  EXPECT_EQ(tables::zh().launchPlomvet(), u"assets/images/launch_plomvet@3x.png"_s);
  EXPECT_EQ(tables::zhTw().launchPlomvet(), u"assets/images/launch_plomvet@3x_zh_TW.png"_s);
  EXPECT_EQ(tables::ko().launchPlomvet(), u"assets/images/launch_plomvet@3x_en.png"_s);
  EXPECT_TRUE(tables::zhTw().creditImage().endsWith(u"/vornic/client/mainyard/assets/webp/l10n/zh_TW/credit.webp"_s));
  EXPECT_TRUE(tables::zh().creditImage().endsWith(u"/l10n/zh/credit.webp"_s));
  EXPECT_TRUE(tables::th().creditImage().endsWith(u"/l10n/en/credit.webp"_s));
  EXPECT_TRUE(tables::zhTw().sensitiveProcessImage().endsWith(u"/l10n/zh_TW/sensitive_process.webp"_s));
  EXPECT_TRUE(tables::vi().sensitiveProcessImage().endsWith(u"/l10n/en/sensitive_process.webp"_s));
}

TEST(CataloguePathKeys, EveryNamedAssetIsInstalledBesideTheProgram) {
  // Only keys that name files on disk belong in this list; creditImage() and its like return web
  // addresses, which QFile would not find.
  const std::function<QString(const AppLocalizations&)> keys[] = {
      [](const AppLocalizations& t) { return t.launchPlomvet(); },
      [](const AppLocalizations& t) { return t.hardwarePowerOff(); },
      [](const AppLocalizations& t) { return t.w8Novide0(); },
  };
  for (const AppLocalizations* table : allTables()) {
    for (const auto& key : keys) {
      // The keys are relative paths, so the program's folder is put in front. Languages that share
      // a picture check the same file again, so one missing file can be reported several times.
      const QString path = QString::fromUtf8(VN_PROGRAM_DIR) + u'/' + key(*table);
      EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
  }
}

// The image host is an installation setting, read when the text is, not built into the tables.
TEST(CataloguePathKeys, ImageHostComesFromTheInstallationSettings) {
  EXPECT_TRUE(tables::en().creditImage().startsWith(u"https://127.0.0.1:18443/vornic/"_s))
      << tables::en().creditImage().toStdString();
  QString image;
  QString sensitive;
  {
    // Both texts must be read inside this block, because the setting ends with it; the comparison
    // afterwards works on the stored results. The host is given without a closing slash, as the
    // text continues with "/vornic".
    const ScopedInstallSettings settings("[l10n]\nimage_host=https://images.vornic.invalid\n");
    image = tables::zhTw().creditImage();
    sensitive = tables::en().sensitiveProcessImage();
  }
  EXPECT_EQ(image, u"https://images.vornic.invalid/vornic/client/mainyard/assets/webp/l10n/zh_TW/credit.webp"_s);
  EXPECT_EQ(sensitive,
            u"https://images.vornic.invalid/vornic/client/mainyard/assets/webp/l10n/en/sensitive_process.webp"_s);
}

}  // namespace
