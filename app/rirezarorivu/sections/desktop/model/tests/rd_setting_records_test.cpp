#include <gtest/gtest.h>

#include "r_display_setting_item.h"
#include "rd_setting_enums.h"

using namespace Qt::Literals::StringLiterals;

namespace {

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
  EXPECT_EQ(toString(DesktopResolutionType::auto_), u"DesktopResolutionType.auto"_s);
}

TEST(RDisplaySettingItemTest, JsonTextRoundTripsAndBadTextGivesANewItem) {
  RDisplaySettingItem item;
  item.width = 2560;
  item.height = 1440;
  item.colour = 32;
  item.highDpi = true;
  item.origin = true;
  item.screenIndex = 1;
  item.channelId = 3;
  const QByteArray json = displaySettingToJson(item);
  EXPECT_EQ(json, R"({"width":2560,"height":1440,"color":32,"hiDPI":1,"origin":true,"isSplitScreen":false,"screenIndex":1,"channelId":3})");
  EXPECT_EQ(displaySettingFromJson(QString::fromUtf8(json)), item);

  for (const QString& bad : {u""_s, u"abc"_s, u"[1,2]"_s, u"7"_s}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_EQ(displaySettingFromJson(bad), RDisplaySettingItem());
  }
  // Numbers as texts and reals are read, as hand-edited or older files hold them.
  const RDisplaySettingItem lenient =
      displaySettingFromJson(uR"({"width":"1920","height":1080.6,"color":16,"hiDPI":"0"})"_s);
  EXPECT_EQ(lenient.width, 1920);
  EXPECT_EQ(lenient.height, 1080);
  EXPECT_EQ(lenient.colour, 16);
  EXPECT_FALSE(lenient.highDpi);
}

}  // namespace
