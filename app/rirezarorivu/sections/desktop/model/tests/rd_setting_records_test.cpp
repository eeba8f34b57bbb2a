/*
 * Pins how the setting enums convert to and from numbers, names, sizes and labels, and how
 * RDisplaySettingItem is written to and read from JSON. Stored settings hold these numbers and
 * names, so a changed value would make an existing text read back as another choice. Unknown input
 * is handled in two ways: some conversions fall back to a fixed member, others return nullopt. The
 * tests are tables and direct calls with no shared state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "r_display_setting_item.h"
#include "rd_setting_enums.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// For desktop modes 0, 9 and -1 lie outside 1 to 5 and fall back to intellect. Render modes fall
// back to intellect as well, and resolution types to auto_.
TEST(RdSettingEnumsTest, StoredNumbersReadBackAndUnknownNumbersFallBack) {
  const struct {
    qint64 number;
    DesktopMode mode;
  } modes[] = {{1, DesktopMode::game},    {2, DesktopMode::intellect}, {3, DesktopMode::realColor},
               {4, DesktopMode::speed},   {5, DesktopMode::quality},   {0, DesktopMode::intellect},
               {9, DesktopMode::intellect}, {-1, DesktopMode::intellect}};
  for (const auto& row : modes) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(desktopModeFromNumber(row.number), row.mode);
  }
  for (DesktopMode mode : {DesktopMode::game, DesktopMode::intellect, DesktopMode::realColor,
                           DesktopMode::speed, DesktopMode::quality}) {
    // Going out and back again fails if two of these modes share a number or if the two directions
    // disagree.
    EXPECT_EQ(desktopModeFromNumber(desktopModeNumber(mode)), mode);
  }
  EXPECT_EQ(renderModeFromNumber(1), RenderMode::d3D);
  EXPECT_EQ(renderModeFromNumber(2), RenderMode::software);
  EXPECT_EQ(renderModeFromNumber(5), RenderMode::intellect);
  EXPECT_EQ(renderModeNumber(RenderMode::software), 2);
  EXPECT_EQ(desktopResolutionTypeFromIndex(0), DesktopResolutionType::origin);
  EXPECT_EQ(desktopResolutionTypeFromIndex(1), DesktopResolutionType::auto_);
  EXPECT_EQ(desktopResolutionTypeFromIndex(7), DesktopResolutionType::auto_);
  EXPECT_EQ(toString(DesktopMode::game), u"DesktopMode.game"_s);
  // The member has a trailing underscore because auto is a C++ keyword; the text form leaves it
  // out.
  EXPECT_EQ(toString(DesktopResolutionType::auto_), u"DesktopResolutionType.auto"_s);
}

TEST(RDisplaySettingItemTest, JsonTextRoundTripsAndBadTextGivesANewItem) {
  RDisplaySettingItem item;
  item.width = 2560;
  item.height = 1440;
  item.color = 32;
  item.hiDPI = 1;
  item.origin = true;
  item.screenIndex = 1;
  item.channelId = 3;
  const QByteArray json = item.toJson();
  // The text is compared exactly, so key order and the lack of spaces are part of the format. A
  // QJsonObject would sort the keys by name, which this order does not follow.
  EXPECT_EQ(json, R"({"width":2560,"height":1440,"color":32,"hiDPI":1,"origin":true,"isSplitScreen":false,"screenIndex":1,"channelId":3})");
  EXPECT_EQ(RDisplaySettingItem::fromJson(QString::fromUtf8(json)).toJson(), json);

  // An empty text, a text that is not JSON, an array and a bare number: none is a JSON object, so
  // each gives an item with default values.
  for (const QString& bad : {u""_s, u"abc"_s, u"[1,2]"_s, u"7"_s}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_EQ(RDisplaySettingItem::fromJson(bad).toJson(), RDisplaySettingItem().toJson());
  }
  // Numbers as texts and reals are read, as hand-edited or older files hold them.
  const RDisplaySettingItem lenient =
      RDisplaySettingItem::fromJson(uR"({"width":"1920","height":1080.6,"color":16,"hiDPI":true})"_s);
  EXPECT_EQ(lenient.width, 1920);
  // 1080.6 is cut down to 1080, not rounded to 1081.
  EXPECT_EQ(lenient.height, 1080);
  EXPECT_EQ(lenient.color, 16);
  // The JSON value true is no number: not a HiDPI mode.
  EXPECT_EQ(lenient.hiDPI, 0);
}

// The limited flag starts at fps60 for frame rates and at uhd, 2560x1440, for clarities; the
// entries below those are free of it.
TEST(RdSettingEnumsTest, FrameRatesAndClaritiesCarryTheirNumbersAndSizes) {
  const struct {
    FPSType fps;
    int number;
    bool limited;
  } rates[] = {{FPSType::fps15, 15, false}, {FPSType::fps30, 30, false}, {FPSType::fps60, 60, true},
               {FPSType::fps144, 144, true}};
  for (const auto& row : rates) {
    EXPECT_EQ(fpsNumber(row.fps), row.number);
    EXPECT_EQ(fpsFromNumber(row.number), row.fps);
    EXPECT_EQ(crossBorderLimited(row.fps), row.limited);
  }
  // A rate with no member gives nullopt, unlike the desktop modes, which fall back.
  EXPECT_FALSE(fpsFromNumber(45).has_value());
  EXPECT_EQ(fpsLabel(FPSType::fps60), u"60"_s + l10n().rdMenuFps());

  const struct {
    Clarity clarity;
    int width, height;
    const char16_t* mode;
    bool limited;
  } clarities[] = {{Clarity::normal, 640, 480, u"480P", false}, {Clarity::sd, 1280, 720, u"720P", false},
                   {Clarity::hd, 1920, 1080, u"1080P", false},  {Clarity::uhd, 2560, 1440, u"2K", true},
                   {Clarity::hf, 3840, 2160, u"4K", true},      {Clarity::uhd8k, 7680, 4320, u"8K", true}};
  for (const auto& row : clarities) {
    EXPECT_EQ(clarityWidth(row.clarity), row.width);
    EXPECT_EQ(clarityHeight(row.clarity), row.height);
    EXPECT_EQ(clarityMode(row.clarity), QString::fromUtf16(row.mode));
    EXPECT_EQ(crossBorderLimited(row.clarity), row.limited);
  }
  EXPECT_EQ(clarityLabel(Clarity::hf), u"4K"_s);
  // The hd label comes from the translations, while the hf label is the plain mode text "4K".
  EXPECT_EQ(clarityLabel(Clarity::hd), l10n().rdMenuClarityHD());
  EXPECT_EQ(clarityLabel(std::nullopt), QString());
  // The list leaves out normal and sd, although both still convert to sizes and mode texts.
  EXPECT_EQ(clarityList(), (QList<Clarity>{Clarity::hd, Clarity::uhd, Clarity::hf, Clarity::uhd8k}));
}

TEST(RdSettingEnumsTest, NamesAndLabelsFollowTheMembersNumbers) {
  EXPECT_EQ(desktopModeNameSelf(DesktopMode::intellect), l10n().smartDynamics());
  EXPECT_EQ(desktopModeNameSelf(DesktopMode::game), l10n().gameOptimization());
  EXPECT_EQ(desktopModeNameSelf(DesktopMode::quality), l10n().imageQualityOptimization());
  EXPECT_EQ(renderModeName(1), l10n().d3DRendering());
  // Takes a raw number, and 7 matches no mode, so the name is that of the automatic choice.
  EXPECT_EQ(renderModeName(7), l10n().intelligentlyChooseTheBest());
  EXPECT_EQ(renderModeLabel(RenderMode::software), l10n().softwareAcceleration());
  EXPECT_EQ(performanceModeLabel(PerformanceMode::highPerformance), l10n().rdMenuDeskTopPerformanceModeHigh());
  EXPECT_EQ(performanceModeToolTips(PerformanceMode::highPerformance), l10n().rdMenuDeskTopPerformanceModeHighTips());
  EXPECT_FALSE(performanceModeToolTips(PerformanceMode::custom).has_value());
  EXPECT_EQ(mouseModeNumber(MouseMode::pointer), 1);
  // The number counts quarter turns: 3 x 90 = 270. A fourth turn is not wrapped round to 0 but
  // gives nullopt.
  EXPECT_EQ(boxRotationFromNumber(3), BoxRotation::twoSeventy);
  EXPECT_FALSE(boxRotationFromNumber(4).has_value());
  EXPECT_EQ(toString(PerformanceMode::highQuality), u"PerformanceMode.highQuality"_s);
  EXPECT_EQ(toString(FPSType::fps144), u"FPSType.fps144"_s);
}

// The whole name has to match apart from case, so "gaming" is not taken for game. A null text and
// an absent one both give nullopt.
TEST(RdSettingEnumsTest, ParserMatchesNamesIgnoringCase) {
  const struct {
    std::optional<QString> text;
    std::optional<DesktopMode> mode;
  } rows[] = {{u"GAME"_s, DesktopMode::game}, {u"realcolor"_s, DesktopMode::realColor},
              {QString(), std::nullopt},     {std::nullopt, std::nullopt},
              {u"gaming"_s, std::nullopt}};
  for (const auto& row : rows) {
    EXPECT_EQ(EnumParser::parseOrNull<DesktopMode>(row.text), row.mode) << row.text.value_or(u"<none>"_s).toStdString();
  }
  EXPECT_EQ(EnumParser::parseOrDefault(RecordVideoEnum::localRecord, std::nullopt), RecordVideoEnum::localRecord);
  // The default only supplies the enum type here, since the text matches cloudRecord despite its
  // capital C.
  EXPECT_EQ(EnumParser::parseOrDefault(RecordVideoEnum::localRecord, u"CloudRecord"_s), RecordVideoEnum::cloudRecord);
}

}  // namespace
