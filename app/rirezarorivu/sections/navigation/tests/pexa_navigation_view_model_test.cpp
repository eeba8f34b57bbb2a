#include <gtest/gtest.h>

#include "destination_handler_type.h"
#include "pexa_navigation_type.h"
#include "pexa_navigation_view_model.h"

using namespace Qt::StringLiterals;

namespace {

using T = DestinationHandlerType;

QList<T> types(const QList<PexaNavigationDestinationModel>& list) {
  QList<T> out;
  for (const auto& m : list) out.append(m.handlerType);
  return out;
}

NavigationConditions domestic() { return {}; }

TEST(PexaNavigationViewModelTest, MainListsHoldTheOrderGlyphsAndTheDividerAfterMcp) {
  const auto drawer = PexaNavigationViewModel::drawerDestinations(domestic());
  const auto pure = PexaNavigationViewModel::pureDestinations(domestic());
  const QList<T> expected{T::home, T::device, T::hardware, T::projection, T::toolkit, T::nabbit, T::tarvelMCP,
                          T::pexaActivityVorn};
  EXPECT_EQ(types(drawer), expected);
  EXPECT_EQ(types(pure), expected);
  const QList<int> glyphs{0xE734, 0xE69B, 0xE695, 0xE7B6, 0xE69C, 0xE7C0, 0xE7E4, 0xE7A7};
  for (int i = 0; i < drawer.size(); ++i) {
    EXPECT_EQ(drawer[i].icon.codePoint(), glyphs[i]) << i;
    EXPECT_EQ(drawer[i].selectedIcon, drawer[i].icon) << i;
    EXPECT_EQ(drawer[i].showDivider, drawer[i].handlerType == T::tarvelMCP) << i;
    EXPECT_FALSE(drawer[i].tooltip.has_value()) << i;
    // The collapsed list carries the expanded label as its tooltip.
    EXPECT_EQ(pure[i].tooltip, std::optional<QString>(drawer[i].label)) << i;
  }
}

TEST(PexaNavigationViewModelTest, ConditionsDecideWhatIsOffered) {
  struct Row {
    const char* name;
    NavigationConditions conditions;
    QList<T> main;
    QList<T> trailing;
  };
  NavigationConditions oldWindows;
  oldWindows.showNabbit = false;
  oldWindows.showTarvelMCP = false;
  NavigationConditions international;
  international.international = true;
  international.showNabbit = false;
  international.showPexaVorn = false;
  const QList<Row> rows{
      {"domestic", domestic(),
       {T::home, T::device, T::hardware, T::projection, T::toolkit, T::nabbit, T::tarvelMCP, T::pexaActivityVorn},
       {T::newVersionFound, T::enterprise, T::setup}},
      {"below Windows 10", oldWindows,
       {T::home, T::device, T::hardware, T::projection, T::toolkit, T::pexaActivityVorn},
       {T::newVersionFound, T::enterprise, T::setup}},
      {"international", international,
       {T::home, T::device, T::hardware, T::projection, T::tarvelMCP, T::navigationProfile},
       {T::newVersionFound, T::setup}},
  };
  for (const Row& row : rows) {
    const auto drawer = PexaNavigationViewModel::drawerDestinations(row.conditions);
    EXPECT_EQ(types(drawer), row.main) << row.name;
    EXPECT_EQ(types(PexaNavigationViewModel::trailingDestinations(row.conditions)), row.trailing) << row.name;
    int dividers = 0;
    for (const auto& m : drawer) dividers += m.showDivider ? 1 : 0;
    // Without the MCP entry its divider goes too.
    EXPECT_EQ(dividers, row.main.contains(T::tarvelMCP) ? 1 : 0) << row.name;
  }
}

TEST(PexaNavigationViewModelTest, LabelsAreTheTextsOfTheCurrentLanguage) {
  const auto drawer = PexaNavigationViewModel::drawerDestinations(domestic());
  const auto pure = PexaNavigationViewModel::pureDestinations(domestic());
  const auto trailing = PexaNavigationViewModel::trailingDestinations(domestic());
  ASSERT_EQ(drawer.size(), 8);
  // The test process runs in the build's default language, Simplified Chinese.
  EXPECT_EQ(drawer[0].label, u"远程协助"_s);
  EXPECT_EQ(drawer[1].label, u"设备"_s);
  EXPECT_EQ(drawer[5].label, u"PexaNabbit"_s);
  EXPECT_EQ(pure[6].label, u"MCP"_s);
  ASSERT_EQ(trailing.size(), 3);
  EXPECT_EQ(trailing[2].label, u"设置"_s);
  EXPECT_EQ(trailing[0].icon.codePoint(), 0xE765);
  EXPECT_EQ(trailing[1].icon.codePoint(), 0xE6B4);
  EXPECT_EQ(trailing[2].icon.codePoint(), 0xE69A);
}

TEST(DestinationHandlerTypeTest, AnalyticsLabelsOfTheChosenDestinations) {
  const QList<std::pair<T, QString>> rows{
      {T::home, u"导航_首页"_s},          {T::device, u"导航_设备"_s},
      {T::projection, u"导航_投屏"_s},    {T::toolkit, u"导航_工具包"_s},
      {T::nabbit, u"导航_Nabbit"_s},      {T::tarvelMCP, u"导航_迩晴MCP"_s},
      {T::pexaActivityVorn, u"导航_泓岚"_s}, {T::newVersionFound, u"导航_发现新版本"_s},
      {T::enterprise, u"导航_下载企业版"_s}, {T::setup, u"导航_设置"_s},
      {T::none, QString()},                {T::navigationProfile, QString()},
  };
  for (const auto& [type, label] : rows) EXPECT_EQ(destinationAnalyticsLabel(type), label) << destinationHandlerTypeName(type).toStdString();
  EXPECT_FALSE(destinationAnalyticsLabel(T::hardware).isEmpty());
}

TEST(PexaNavigationTypeTest, KeysReadBackAndAnythingElseIsTheDrawer) {
  for (auto type : {PexaNavigationType::pure, PexaNavigationType::rail, PexaNavigationType::drawer}) {
    EXPECT_EQ(pexaNavigationTypeFromKey(pexaNavigationTypeKey(type)), type);
  }
  EXPECT_EQ(pexaNavigationTypeKey(PexaNavigationType::rail), u"rail"_s);
  for (const QString& bad : {QString(), u"Rail"_s, u"x"_s, u" pure"_s}) {
    EXPECT_EQ(pexaNavigationTypeFromKey(bad), PexaNavigationType::drawer) << bad.toStdString();
  }
  EXPECT_EQ(pexaNavigationRailWidth(PexaNavigationType::drawer), 180);
  EXPECT_EQ(pexaNavigationRailWidth(PexaNavigationType::pure), 66);
  EXPECT_EQ(pexaNavigationRailWidth(PexaNavigationType::rail), 66);
}

}  // namespace
