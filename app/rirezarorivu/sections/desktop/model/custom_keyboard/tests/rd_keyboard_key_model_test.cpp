// Key records: their JSON form, the texts and icons each host platform shows, and the faces the
// display configurations make of them.
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <memory>

#include "keyboard_display_config_model.h"
#include "ordered_json.h"
#include "rd_keyboard_key_button_model.h"
#include "rd_keyboard_key_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const SystemType kAllPlatforms[] = {SystemType::windows, SystemType::linux,   SystemType::macos, SystemType::ios,
                                    SystemType::android, SystemType::harmony, SystemType::kvm,   SystemType::pexaw7};

QByteArray jsonOf(const RdKeyboardKeyModel& key) { return vn::tool::orderedJson(QCborValue(key.toJson())); }

std::string describe(const std::optional<QString>& text) { return text ? text->toStdString() : "<none>"; }

TEST(RdKeyboardKeyModelJsonTest, ToJsonWritesTheCodeAndFourteenTextsInOrderWithNulls) {
  RdKeyboardKeyModel escape{.vkCode = 27, .text = u"ESCAPE"_s, .abbreviatedText = u"Esc"_s,
                            .macosAbbreviatedText = u""_s, .icon = PexaIconData(0xE692)};
  EXPECT_EQ(jsonOf(escape),
            QByteArray(R"({"vkCode":27,"text":"ESCAPE","windowsText":null,"macosText":null,"linuxText":null,)"
                       R"("androidText":null,"iosText":null,"harmonyText":null,"abbreviatedText":"Esc",)"
                       R"("windowsAbbreviatedText":null,"macosAbbreviatedText":"","linuxAbbreviatedText":null,)"
                       R"("androidAbbreviatedText":null,"iosAbbreviatedText":null,"harmonyAbbreviatedText":null})"));
  EXPECT_EQ(escape.toJson().size(), 15);
}

TEST(RdKeyboardKeyModelJsonTest, FromJsonTakesWhateverIsThereAndInventsNothing) {
  struct Case {
    const char* what;
    QVariantMap map;
    qint64 code;
    std::optional<QString> text;
    std::optional<QString> abbreviated;
  } cases[] = {
      {"a code that is no number", {{u"vkCode"_s, u"x"_s}}, 0, std::nullopt, std::nullopt},
      {"no code at all", {{u"text"_s, u"A"_s}}, 0, u"A"_s, std::nullopt},
      {"only a code", {{u"vkCode"_s, 65}}, 65, std::nullopt, std::nullopt},
      {"a text of another type", {{u"vkCode"_s, 66}, {u"text"_s, 12}}, 66, u"12"_s, std::nullopt},
      {"a null text", {{u"vkCode"_s, 67}, {u"abbreviatedText"_s, QVariant::fromValue(nullptr)}}, 67, std::nullopt,
       std::nullopt},
      {"an empty map", {}, 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RdKeyboardKeyModel key = RdKeyboardKeyModel::fromJson(c.map);
    EXPECT_EQ(key.vkCode, c.code);
    EXPECT_EQ(key.text, c.text);
    EXPECT_EQ(key.abbreviatedText, c.abbreviated);
    EXPECT_FALSE(key.windowsText || key.macosText || key.macosAbbreviatedText);
  }
  // The stored text of a shortcut's key reads the same way.
  const RdKeyboardKeyModel fromText =
      RdKeyboardKeyModel::fromJson(QJsonDocument::fromJson(R"({"vkCode":"x","text":null,"iosText":"i"})").object());
  EXPECT_EQ(fromText.vkCode, 0);
  EXPECT_FALSE(fromText.text);
  EXPECT_EQ(fromText.iosText, u"i"_s);
  // A key of only a code has an empty face: neither text shows, there is no icon.
  const RdKeyboardKeyButtonModel bare(
      std::make_shared<const RdKeyboardKeyModel>(RdKeyboardKeyModel::fromJson(QVariantMap{{u"vkCode"_s, 65}})));
  const KeyboardDisplayContent face = bare.getDisplayContentForLook(false, SystemType::windows);
  EXPECT_FALSE(face.text1);
  EXPECT_FALSE(face.text2);
  EXPECT_FALSE(face.shouldShowText1());
  EXPECT_FALSE(face.shouldShowText2());
  EXPECT_FALSE(face.shouldShowIcon());
}

TEST(RdKeyboardKeyModelJsonTest, ARoundTripKeepsCodeAndTextsAndLosesTheIcons) {
  const RdKeyboardKeyModel key{.vkCode = 91,
                               .text = u"Win"_s,
                               .macosText = u""_s,
                               .abbreviatedText = u"Win"_s,
                               .macosAbbreviatedText = u"Cmd"_s,
                               .harmonyAbbreviatedText = u"\u2318"_s,
                               .icon = PexaIconData(0xE692),
                               .macosIcon = PexaIconData(0xE7B3),
                               .selectedIcon = PexaIconData(0xE692)};
  const RdKeyboardKeyModel back = RdKeyboardKeyModel::fromJson(key.toJson());
  RdKeyboardKeyModel withoutIcons = key;
  withoutIcons.icon = withoutIcons.macosIcon = withoutIcons.selectedIcon = PexaIconData();
  EXPECT_EQ(back, withoutIcons);
  EXPECT_TRUE(back.icon.isNull());
  // Read back from JSON the key shows its short label only, the icon being gone.
  const KeyboardDisplayContent face = RdKeyboardKeyButtonModel(std::make_shared<const RdKeyboardKeyModel>(back))
                                          .getDisplayContentForLook(false, SystemType::macos);
  EXPECT_FALSE(face.shouldShowIcon());
  EXPECT_EQ(face.text1, u"Cmd"_s);
}

TEST(RdKeyboardKeyModelPlatformTest, EachPlatformReadsItsOwnFieldsAndTheOthersTheGenericOnes) {
  const RdKeyboardKeyModel key{.vkCode = 1,
                               .text = u"generic"_s,
                               .windowsText = u"win"_s,
                               .macosText = u"mac"_s,
                               .linuxText = u"linux"_s,
                               .androidText = u"android"_s,
                               .iosText = u"ios"_s,
                               .harmonyText = u"harmony"_s,
                               .abbreviatedText = u"gen"_s,
                               .windowsAbbreviatedText = u"w"_s,
                               .macosAbbreviatedText = u"m"_s,
                               .linuxAbbreviatedText = u"l"_s,
                               .androidAbbreviatedText = u"a"_s,
                               .iosAbbreviatedText = u"i"_s,
                               .harmonyAbbreviatedText = u"h"_s};
  const struct {
    SystemType platform;
    const char16_t* text;
    const char16_t* abbreviated;
  } cases[] = {{SystemType::windows, u"win", u"w"},        {SystemType::linux, u"linux", u"l"},
               {SystemType::macos, u"mac", u"m"},          {SystemType::ios, u"ios", u"i"},
               {SystemType::android, u"android", u"a"},    {SystemType::harmony, u"harmony", u"h"},
               {SystemType::kvm, u"generic", u"gen"},      {SystemType::pexaw7, u"generic", u"gen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.platform).toStdString());
    EXPECT_EQ(key.getPlatformText(c.platform), QString::fromUtf16(c.text));
    EXPECT_EQ(key.getPlatformAbbreviatedText(c.platform), QString::fromUtf16(c.abbreviated));
    EXPECT_EQ(key.getTextBySource(c.platform, KeyboardTextSource::text), QString::fromUtf16(c.text));
    EXPECT_EQ(key.getTextBySource(c.platform, KeyboardTextSource::abbreviatedText), QString::fromUtf16(c.abbreviated));
  }
}

TEST(RdKeyboardKeyModelPlatformTest, ShortLabelsFallBackToTheNameAndAnEmptyTextHidesItsSlot) {
  struct Case {
    const char* what;
    RdKeyboardKeyModel key;
    SystemType platform;
    std::optional<QString> abbreviated;
  } cases[] = {
      {"platform label", {.text = u"MENU"_s, .abbreviatedText = u"Alt"_s, .macosAbbreviatedText = u"Opt"_s},
       SystemType::macos, u"Opt"_s},
      {"generic label", {.text = u"MENU"_s, .abbreviatedText = u"Alt"_s, .macosAbbreviatedText = u"Opt"_s},
       SystemType::linux, u"Alt"_s},
      {"no label: the platform name", {.text = u"A"_s, .macosText = u"Mac A"_s}, SystemType::macos, u"Mac A"_s},
      {"no label: the name", {.text = u"A"_s, .macosText = u"Mac A"_s}, SystemType::windows, u"A"_s},
      {"nothing at all", {}, SystemType::windows, std::nullopt},
      {"an empty label stays empty", {.text = u"A"_s, .windowsAbbreviatedText = u""_s}, SystemType::windows, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.key.getPlatformAbbreviatedText(c.platform), c.abbreviated) << describe(c.key.getPlatformAbbreviatedText(c.platform));
    const KeyboardDisplayContent face =
        RdKeyboardKeyButtonModel(std::make_shared<const RdKeyboardKeyModel>(c.key)).getDisplayContentForLook(false, c.platform);
    EXPECT_EQ(face.text1, c.abbreviated);
    EXPECT_EQ(face.shouldShowText1(), c.abbreviated && !c.abbreviated->isEmpty());
  }
}

TEST(RdKeyboardKeyModelPlatformTest, IconsFollowLookSelectionAndPlatformInTheirOrder) {
  const PexaIconData generic(0xE001), genericDark(0xE002), mac(0xE003), macDark(0xE004), selected(0xE005),
      selectedDark(0xE006);
  const RdKeyboardKeyModel full{.icon = generic, .darkIcon = genericDark, .macosIcon = mac, .macosDarkIcon = macDark,
                                .selectedIcon = selected, .selectedDarkIcon = selectedDark};
  const RdKeyboardKeyModel plain{.icon = generic, .darkIcon = genericDark, .macosIcon = mac};
  const struct {
    const char* what;
    const RdKeyboardKeyModel* key;
    bool dark;
    bool isSelected;
    SystemType platform;
    PexaIconData expected;
  } cases[] = {
      {"dark selected", &full, true, true, SystemType::macos, selectedDark},
      {"dark selected without a dark selected icon", &plain, true, true, SystemType::macos, mac},
      {"dark", &full, true, false, SystemType::macos, macDark},
      {"dark without a dark platform icon", &plain, true, false, SystemType::macos, mac},
      {"light selected", &full, false, true, SystemType::macos, selected},
      {"light", &full, false, false, SystemType::macos, mac},
      // The generic dark icon serves only the generic platforms.
      {"dark Windows host without Windows icons", &full, true, false, SystemType::windows, generic},
      {"dark KVM host", &full, true, false, SystemType::kvm, genericDark},
      {"light pexaw7 host", &full, false, false, SystemType::pexaw7, generic},
      {"no icon anywhere", nullptr, false, false, SystemType::windows, PexaIconData()},
  };
  const RdKeyboardKeyModel none;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RdKeyboardKeyModel& key = c.key != nullptr ? *c.key : none;
    EXPECT_EQ(key.getPlatformIconForLook(c.dark, c.isSelected, c.platform), c.expected);
  }
}

TEST(RdKeyboardKeyButtonModelTest, CopiesReplaceOnlyWhatIsGivenAndFacesFollowTheirConfiguration) {
  auto key = std::make_shared<const RdKeyboardKeyModel>(
      RdKeyboardKeyModel{.vkCode = 49, .text = u"1"_s, .abbreviatedText = u"!"_s, .icon = PexaIconData(0xE692)});
  const RdKeyboardKeyButtonModel button(key, 63.5, std::nullopt, 1.5);
  const RdKeyboardKeyButtonModel kept = button.copyWith(std::nullopt);
  EXPECT_EQ(kept.width(), 63.5);
  EXPECT_EQ(kept.iconRotation(), 1.5);
  EXPECT_EQ(kept.sharedKeyModel(), key);
  const RdKeyboardKeyButtonModel dual =
      button.copyWith(100, KeyboardDisplayConfigModel::dualTextDisplayConfig());
  EXPECT_EQ(dual.width(), 100);
  EXPECT_EQ(dual.iconRotation(), 1.5);

  const struct {
    const char* what;
    RdKeyboardKeyButtonModel button;
    bool icon;
    std::optional<QString> text1;
    std::optional<QString> text2;
  } cases[] = {
      {"default face: icon and short label", button, true, u"!"_s, std::nullopt},
      {"key cap: name, shifted symbol above it", dual, false, u"1"_s, u"!"_s},
      {"icon only", button.copyWith(std::nullopt, KeyboardDisplayConfigModel::iconOnlyDisplayConfig()), true,
       std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyboardDisplayContent face = c.button.getDisplayContentForLook(false, SystemType::windows);
    EXPECT_EQ(face.shouldShowIcon(), c.icon);
    EXPECT_EQ(face.text1, c.text1);
    EXPECT_EQ(face.text2, c.text2);
  }
  EXPECT_TRUE(KeyboardDisplayConfigModel::dualTextDisplayConfig().reverseOrder);
  EXPECT_EQ(KeyboardDisplayConfigModel::dualTextDisplayConfig().text1Style,
            KeyboardDisplayConfigModel::_defaultTextStyle());
  KeyboardDisplayConfigModel sideways = KeyboardDisplayConfigModel::defaultDisplayConfig();
  sideways.layoutDirection = KeyboardLayoutDirection::horizontal;
  const KeyboardDisplayConfigModel resized = sideways.copyWith(12);
  EXPECT_EQ(resized.iconSize, 12);
  EXPECT_EQ(resized.layoutDirection, KeyboardLayoutDirection::vertical);
  EXPECT_EQ(resized.showText1, sideways.showText1);
}

TEST(RdKeyboardKeyButtonModelTest, EveryPlatformGetsAFaceWithoutAKeyModel) {
  // A button made without a key keeps an empty key rather than a null one.
  const RdKeyboardKeyButtonModel empty(nullptr);
  for (SystemType platform : kAllPlatforms) {
    EXPECT_EQ(empty.vkCode(), 0);
    EXPECT_FALSE(empty.getDisplayContentForLook(true, platform).shouldShowText1());
  }
}

}  // namespace
