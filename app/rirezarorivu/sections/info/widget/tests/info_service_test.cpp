// The service card's reading of the guide, and the card signed out.
#include <QtCore/QCborArray>
#include <QtWidgets/QWidget>

#include <memory>

#include <gtest/gtest.h>

#include "icon/pexa_icons.h"
#include "info_service.h"
#include "locale_settings_controller.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The features come in as a plain QCborValue, not a map, so that the tests can also pass a list or
// a text where a map belongs.
QCborMap guideWith(const QCborValue& features) {
  return {{u"guide_title"_s, QCborMap{{u"en"_s, u"Team plan"_s}, {u"zh_cn"_s, u"团队版"_s}}},
          {u"highlight_features"_s, features}};
}

TEST(InfoServiceGuide, FeaturesTakeTheirGlyphsByPosition) {
  const QCborMap features{{u"en"_s, QCborArray{u"Devices"_s, u"HD"_s, u"Files"_s}},
                          {u"icon"_s, QCborArray{u"a"_s, u"b"_s}}};
  const ProductFeatureInfo info = InfoService::getServiceInfo(guideWith(features), u"en"_s);
  EXPECT_EQ(info.title, u"Team plan"_s);
  ASSERT_EQ(info.items.size(), 3);
  EXPECT_EQ(info.items[0].glyphName, u"a"_s);
  EXPECT_EQ(info.items[1].glyphName, u"b"_s);
  // The glyph list ends after two names, so the third feature keeps its text and gets an empty
  // glyph name, which leads to the default icon.
  EXPECT_EQ(info.items[2].glyphName, u""_s);
  EXPECT_EQ(info.items[2].icon, PexaIcons::getIcon(QString())) << "the default glyph";
  EXPECT_EQ(InfoService::getServiceInfo(guideWith(features), u"zh_cn"_s).title, u"团队版"_s);
}

// Whatever is wrong with the shape, the result is one item with an empty text and the default
// glyph, not an empty list, so a caller finds at least one item in these cases.
TEST(InfoServiceGuide, EntriesOfAnotherShapeReadAsMissing) {
  struct Row {
    const char* name;
    QCborMap guide;
  };
  const Row rows[] = {
      {"no highlight_features", QCborMap{{u"guide_title"_s, QCborMap{{u"en"_s, u"T"_s}}}}},
      {"highlight_features a list", guideWith(QCborArray{u"x"_s})},
      {"the language entry a number", guideWith(QCborMap{{u"en"_s, 5}, {u"icon"_s, 7}})},
      {"not even a map", QCborMap{{u"guide_title"_s, QCborArray{}}, {u"highlight_features"_s, u"x"_s}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProductFeatureInfo info = InfoService::getServiceInfo(row.guide, u"en"_s);
    ASSERT_EQ(info.items.size(), 1);
    EXPECT_EQ(info.items[0].text, u""_s);
    EXPECT_EQ(info.items[0].icon, PexaIcons::getIcon(QString()));
  }
  // Elements that are not texts keep their text form.
  const ProductFeatureInfo mixed =
      InfoService::getServiceInfo(guideWith(QCborMap{{u"en"_s, QCborArray{3, u"x"_s, QCborMap{}}}}), u"en"_s);
  // An element without a text form still holds its place: 3 becomes "3" and the map becomes "", so
  // the positions that pair texts with glyphs do not shift.
  ASSERT_EQ(mixed.items.size(), 3);
  EXPECT_EQ(mixed.items[0].text, u"3"_s);
  EXPECT_EQ(mixed.items[2].text, u""_s);
}

TEST(InfoServiceCard, SignedOutShowsNoPlanAndTheBuiltInGuide) {
  // Declared before `root`, so it is destroyed after it: the theme is a child of `root` and was
  // given this object's address. The bus address leads nowhere, and the light mode is set
  // outright.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget root;
  root.resize(320, 640);
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
  // The locale is set before the card is built, because its texts are read right after
  // construction without a rebuild.
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"ja"_s));
  InfoService& card = *new InfoService(&root);
  EXPECT_EQ(card.planText(), u""_s);
  EXPECT_EQ(card.expiryText(), u""_s);
  EXPECT_EQ(card.titleText(), u"Free plan benefits"_s) << "Japanese reads the English entry";
  EXPECT_EQ(card.shownInfo().items.size(), 3);
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"zh"_s));
  // The card built under Japanese is told to read its texts again after the switch to Chinese.
  card.rebuild();
  EXPECT_EQ(card.titleText(), u"免费版权益"_s);
  // Laid out, the card is not an empty box: the guide's texts take room.
  card.resize(288, card.sizeHint().height());
  EXPECT_GT(card.sizeHint().height(), 60);
}

}  // namespace
