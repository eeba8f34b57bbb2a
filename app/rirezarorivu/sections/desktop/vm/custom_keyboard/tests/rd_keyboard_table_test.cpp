// The key table: which codes it holds, what each host platform reads on its keys, the glyphs it
// names, and the language of the mouse-button labels.
#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include "icon/pexa_icon_fonts.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "ordered_json.h"
#include "rd_custom_keyboard_vm.h"
#include "rd_keyboard_glyphs.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_list_vm.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const SystemType kKeyboardPlatforms[] = {SystemType::windows, SystemType::linux,   SystemType::macos, SystemType::ios,
                                    SystemType::android, SystemType::harmony, SystemType::kvm,   SystemType::pexaw7};

class RdKeyboardTableTest : public ::testing::Test {
 protected:
  void SetUp() override { RdKeyboardListVM::resetForTesting(); }
  void TearDown() override { RdKeyboardListVM::resetForTesting(); }
};

QString labelOf(qint64 code, SystemType platform) {
  return RdKeyboardListVM::getKeyboardButton(code).keyModel().getPlatformAbbreviatedText(platform).value_or(u"<none>"_s);
}

TEST_F(RdKeyboardTableTest, HoldsExactlyTheKeysOfTheKeyboardAndNoKeypadOrHighFunctionKeys) {
  QSet<qint64> absent{7, 10, 11, 14, 15, 41, 43, 94, 184, 185, 224, 232};
  for (qint64 code = 21; code <= 26; ++code) absent << code;
  for (qint64 code = 28; code <= 31; ++code) absent << code;
  for (qint64 code = 58; code <= 64; ++code) absent << code;
  for (qint64 code = 96; code <= 111; ++code) absent << code;
  for (qint64 code = 124; code <= 144; ++code) absent << code;
  for (qint64 code = 146; code <= 159; ++code) absent << code;
  for (qint64 code = 193; code <= 218; ++code) absent << code;
  const auto& table = RdKeyboardListVM::customKeyboardMap();
  EXPECT_EQ(table.size(), 149u);
  for (qint64 code = 1; code <= 255; ++code) {
    EXPECT_EQ(table.count(code), absent.contains(code) ? 0u : 1u) << code;
  }
  EXPECT_EQ(table.count(0), 0u);
  for (const auto& [code, button] : table) {
    EXPECT_EQ(button.vkCode(), code);
    EXPECT_FALSE(button.width()) << code;
    EXPECT_TRUE(button.keyModel().abbreviatedText) << code;
  }
  const struct {
    qint64 code;
    const char16_t* name;
    const char16_t* label;
  } samples[] = {{42, u"PrtScr", u"PrtScr"},    {44, u"SNAPSHOT", u"PrtScr"}, {19, u"PAUSE", u"Pause"},
                 {179, u"Media Play Pause", u"Pause"}, {145, u"Scroll", u"SceLK"}, {3, u"CANCEL", u"Ctrl + Break"},
                 {47, u"HELP", u"help"},       {189, u"-", u"\u2014"},       {192, u"`", u"~"},
                 {220, u"\\", u"|"},           {222, u"'", u"\""},           {229, u"ProcessKey", u"ProcessKey"},
                 {255, u"DUMMY", u"DUMMY"},     {95, u"Sleep", u"Sleep"},     {123, u"F12", u"F12"},
                 {90, u"Z", u"Z"},             {57, u"9", u"("},             {48, u"0", u")"}};
  for (const auto& sample : samples) {
    const RdKeyboardKeyModel& key = RdKeyboardListVM::getKeyboardButton(sample.code).keyModel();
    EXPECT_EQ(key.text, QString::fromUtf16(sample.name)) << sample.code;
    EXPECT_EQ(key.abbreviatedText, QString::fromUtf16(sample.label)) << sample.code;
  }
}

TEST_F(RdKeyboardTableTest, CodesOutsideTheTableGetANewNamedButtonEachTime) {
  const RdKeyboardKeyButtonModel first = RdKeyboardListVM::getKeyboardButton(96);
  const RdKeyboardKeyButtonModel second = RdKeyboardListVM::getKeyboardButton(96);
  EXPECT_EQ(first.vkCode(), 96);
  EXPECT_EQ(first.keyModel().text, u"VK_96"_s);
  EXPECT_EQ(first.keyModel().abbreviatedText, u"VK_96"_s);
  EXPECT_TRUE(first.keyModel().icon.isNull());
  EXPECT_FALSE(first.displayConfig());
  EXPECT_NE(first.sharedKeyModel(), second.sharedKeyModel());
  EXPECT_EQ(RdKeyboardListVM::customKeyboardMap().count(96), 0u) << "not added";
  // Keys of the table are shared, not copied.
  EXPECT_EQ(RdKeyboardListVM::getKeyboardButton(65).sharedKeyModel(),
            RdKeyboardListVM::getKeyboardButton(65).sharedKeyModel());
  EXPECT_EQ(RdKeyboardListVM::getKeyboardButton(-5).keyModel().text, u"VK_-5"_s);
}

TEST_F(RdKeyboardTableTest, ModifierLabelsAndGlyphsFollowTheHostPlatform) {
  for (SystemType platform : kKeyboardPlatforms) {
    SCOPED_TRACE(toString(platform).toStdString());
    const bool mac = platform == SystemType::macos;
    for (qint64 alt : {18, 164, 165}) EXPECT_EQ(labelOf(alt, platform), mac ? u"Opt"_s : u"Alt"_s) << alt;
    for (qint64 win : {91, 92}) {
      EXPECT_EQ(labelOf(win, platform), mac ? u"Cmd"_s : RdKeyboardListVM::getKeyboardButton(win).keyModel().text);
      const PexaIconData icon =
          RdKeyboardListVM::getKeyboardButton(win).keyModel().getPlatformIconForLook(false, false, platform);
      EXPECT_EQ(icon, mac ? RdKeyboardGlyphs::command() : RdKeyboardGlyphs::windowsLogo()) << win;
    }
    EXPECT_EQ(labelOf(162, platform), u"Ctrl"_s);
    EXPECT_EQ(labelOf(160, platform), u"Shift"_s);
  }
  EXPECT_EQ(labelOf(91, SystemType::windows), u"Win"_s);
  // The default shortcuts use Command on a Mac.
  EXPECT_EQ(RdCustomKeyboardVM::getCmdOrCtrlKeyModel(SystemType::macos)->vkCode, 91);
  EXPECT_EQ(RdCustomKeyboardVM::getCmdOrCtrlKeyModel(SystemType::linux)->vkCode, 17);
  EXPECT_EQ(RdCustomKeyboardVM::getCmdOrAltKeyModel(SystemType::macos)->vkCode, 91);
  EXPECT_EQ(RdCustomKeyboardVM::getCmdOrAltKeyModel(SystemType::windows)->vkCode, 18);
  EXPECT_EQ(RdCustomKeyboardVM::getCmdOrAltKeyModel(SystemType::kvm)->vkCode, 18);
}

TEST_F(RdKeyboardTableTest, FacesOfTheSpecialKeys) {
  const struct {
    qint64 code;
    bool icon;
    double iconSize;
    std::optional<double> rotation;
    std::optional<QString> text1;
    std::optional<QString> text2;
  } cases[] = {
      {1, true, 16, std::nullopt, std::nullopt, std::nullopt},
      {8, true, 12, std::nullopt, std::nullopt, std::nullopt},
      {37, true, 8, std::nullopt, std::nullopt, std::nullopt},
      {38, true, 8, 1.5707963267948966, std::nullopt, std::nullopt},
      {39, true, 8, 3.141592653589793, std::nullopt, std::nullopt},
      {40, true, 8, -1.5707963267948966, std::nullopt, std::nullopt},
      {49, false, 16, std::nullopt, u"1"_s, u"!"_s},
      {219, false, 16, std::nullopt, u"["_s, u"{"_s},
      {27, false, 16, std::nullopt, u"Esc"_s, std::nullopt},
      {91, true, 16, std::nullopt, u"Win"_s, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const RdKeyboardKeyButtonModel button = RdKeyboardListVM::getKeyboardButton(c.code);
    const KeyboardDisplayContent face = button.getDisplayContentForLook(false, SystemType::windows);
    EXPECT_EQ(face.shouldShowIcon(), c.icon);
    EXPECT_EQ(face.config.iconSize, c.iconSize);
    EXPECT_EQ(button.iconRotation(), c.rotation);
    EXPECT_EQ(face.text1, c.text1);
    EXPECT_EQ(face.text2, c.text2);
  }
  // The mouse buttons show another picture while selected.
  const RdKeyboardKeyModel& left = RdKeyboardListVM::getKeyboardButton(1).keyModel();
  EXPECT_EQ(left.getPlatformIconForLook(false, true, SystemType::windows), RdKeyboardGlyphs::mouseLeftSelected());
  EXPECT_EQ(left.getPlatformIconForLook(true, false, SystemType::windows), RdKeyboardGlyphs::mouseLeft());
}

TEST_F(RdKeyboardTableTest, TheEscapeKeyWritesItsFifteenMembers) {
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(RdKeyboardListVM::getKeyboardButton(27).keyModel().toJson())),
            QByteArray(R"({"vkCode":27,"text":"ESCAPE","windowsText":null,"macosText":null,"linuxText":null,)"
                       R"("androidText":null,"iosText":null,"harmonyText":null,"abbreviatedText":"Esc",)"
                       R"("windowsAbbreviatedText":null,"macosAbbreviatedText":null,"linuxAbbreviatedText":null,)"
                       R"("androidAbbreviatedText":null,"iosAbbreviatedText":null,"harmonyAbbreviatedText":null})"));
}

TEST_F(RdKeyboardTableTest, EveryGlyphTheTableNamesIsInTheIconFonts) {
  int named = 0;
  for (const auto& [code, button] : RdKeyboardListVM::customKeyboardMap()) {
    const RdKeyboardKeyModel& key = button.keyModel();
    for (const PexaIconData& icon : {key.icon, key.macosIcon, key.selectedIcon}) {
      if (icon.isNull()) continue;
      ++named;
      EXPECT_TRUE(PexaIconFonts::hasGlyph(icon))
          << code << " names U+" << std::hex << std::uppercase << icon.codePoint() << " of "
          << icon.fontFamily().toStdString();
    }
  }
  EXPECT_EQ(named, 15);  // the mouse keys and their selected pictures, backspace, the arrows, both Win keys twice
}

TEST_F(RdKeyboardTableTest, MouseLabelsKeepTheLanguageOfTheTablesFirstUse) {
  LocalizationScope scope(vn::l10n::Locale::fromString(u"en"_s));
  EXPECT_EQ(labelOf(1, SystemType::windows), u"Left Mouse Button"_s);
  scope.setLocale(vn::l10n::Locale::fromString(u"zh"_s));
  EXPECT_EQ(labelOf(1, SystemType::windows), u"Left Mouse Button"_s);
  EXPECT_EQ(labelOf(2, SystemType::windows), u"Right Mouse Button"_s);
  // A table made now speaks the new language.
  RdKeyboardListVM::resetForTesting();
  EXPECT_EQ(labelOf(2, SystemType::windows), u"\u9f20\u6807\u53f3\u952e"_s);
}

TEST(RdKeyboardHostPlatformTest, TheHostRecordsPlatformDecidesAndNoHostIsWindows) {
  const struct {
    const char* os;
    SystemType expected;
  } cases[] = {{"Windows 11", SystemType::windows}, {"Darwin", SystemType::macos}, {"Linux", SystemType::linux},
               {"iOS", SystemType::ios},            {"Android", SystemType::android},
               {"OpenHarmony", SystemType::harmony}, {"PexaKVM", SystemType::kvm},
               {"pexaw7", SystemType::pexaw7},       {"BeOS", SystemType::windows}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os);
    const QByteArray json = QByteArray(R"({"remote_id":"7","info":{"os":")") + c.os + R"("}})";
    const std::shared_ptr<VNHost> host = VNHost::fromRemotesJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()));
    ASSERT_TRUE(host);
    EXPECT_EQ(rdKeyboardPlatformOf(host.get()), c.expected);
  }
  EXPECT_EQ(rdKeyboardPlatformOf(nullptr), SystemType::windows);
}

}  // namespace
