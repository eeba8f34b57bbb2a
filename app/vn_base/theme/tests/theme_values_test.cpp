// The fixed values of the theme: mode names, the 44 roles of both palettes, the named colours and
// the four looks.

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "k_color.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_mode.h"
#include "screen/text_contrast.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// 0xAARRGGBB of a base colour at an opacity, alpha rounded as the palette rounds it.
QRgb at(QRgb rgb, double opacity) { return KColor::withOpacity(rgb, opacity).rgba(); }

}  // namespace

TEST(ThemeModeTest, NamesIndexesAndTextForms) {
  struct Case {
    QString text;
    PexaThemeMode mode;
  };
  // The last four texts are near misses: empty, "null", a capital letter and a leading blank.
  // Names are compared exactly, neither trimmed nor folded to one case, so each of them gives
  // light.
  for (const Case& c : {Case{u"light"_s, PexaThemeMode::light}, Case{u"dark"_s, PexaThemeMode::dark},
                        Case{u"system"_s, PexaThemeMode::system}, Case{u""_s, PexaThemeMode::light},
                        Case{u"null"_s, PexaThemeMode::light}, Case{u"Dark"_s, PexaThemeMode::light},
                        Case{u" dark"_s, PexaThemeMode::light}}) {
    EXPECT_EQ(PexaThemeModes::fromString(c.text), c.mode) << c.text.toStdString();
  }
  EXPECT_EQ(PexaThemeModes::modeName(PexaThemeMode::system), u"system"_s);
  EXPECT_EQ(PexaThemeModes::toString(PexaThemeMode::dark), u"PexaThemeMode.dark"_s);
  EXPECT_EQ(PexaThemeModes::fromIndex(2), PexaThemeMode::system);
  EXPECT_EQ(PexaThemeModes::fromIndex(3), std::nullopt);
  // Together with 3 above, this tests the first value beyond each end of the range 0 to 2.
  EXPECT_EQ(PexaThemeModes::fromIndex(-1), std::nullopt);
}

TEST(PaletteTest, EveryRoleOfBothPalettes) {
  // The first colour of each pair belongs to the light palette, the second to the dark one. A
  // translucent entry such as at(kWhite, 0.08) has alpha 0.08 * 255 = 20.4, rounded to 20 (0x14).
  // A new role needs a row here and a higher count in both size checks below.
  const QHash<QString, std::pair<QRgb, QRgb>> expected = {
      {u"fill1"_s, {0xFFF7F8FA, at(kWhite, 0.04)}},
      {u"fill2"_s, {0xFFF2F3F5, at(kWhite, 0.08)}},
      {u"fill3"_s, {0xFFE5E6EB, at(kWhite, 0.12)}},
      {u"fill4"_s, {0xFFC9CDD4, at(kWhite, 0.16)}},
      {u"border1"_s, {0xFFF2F3F5, 0xFF2E2E30}},
      {u"border2"_s, {0xFFE5E6EB, 0xFF484849}},
      {u"border3"_s, {0xFFC9CDD4, 0xFF5F5F60}},
      {u"border4"_s, {0xFF7C7D80, 0xFF929293}},
      {u"border5"_s, {0xFFE5E6EB, 0xFF484849}},
      {u"text1"_s, {0xFF1A1A1A, at(kWhite, 0.9)}},
      {u"text2"_s, {0xFF424347, at(kWhite, 0.7)}},
      {u"text3"_s, {0xFF7C7D80, at(kWhite, 0.5)}},
      {u"text4"_s, {0xFF8B8C92, at(kWhite, 0.4)}},
      {u"text5"_s, {0xFFC9CDD4, at(kWhite, 0.3)}},
      {u"white"_s, {kWhite, kWhite}},
      {u"shadow"_s, {at(kWhite, 0.08), at(0xFF000000, 0.08)}},
      {u"popperShadow"_s, {at(0xFF000000, 0.1), at(0xFF000000, 0.5)}},
      {u"bg1"_s, {kWhite, 0xFF121212}},
      {u"bg2"_s, {kWhite, 0xFF17171A}},
      {u"bg3"_s, {0xFFF2F3F5, 0xFF232324}},
      {u"bg4"_s, {kWhite, 0xFF2A2A2B}},
      {u"bg5"_s, {kWhite, 0xFF373739}},
      {u"disable"_s, {0xFFF7F8FA, at(kWhite, 0.04)}},
      {u"primary"_s, {0xFF3773F5, 0xFF3773F5}},
      {u"primaryPressed"_s, {0xFF2252CB, 0xFF2252CB}},
      {u"primaryHover"_s, {0xFF5991F7, 0xFF5991F7}},
      {u"primaryDisabled"_s, {at(0xFF3773F5, 0.3), at(0xFF3773F5, 0.3)}},
      {u"primaryLight"_s, {at(0xFF3773F5, 0.1), at(0xFF3773F5, 0.2)}},
      {u"danger"_s, {0xFFDD3A5F, 0xFFF53661}},
      {u"dangerHover"_s, {0xFFE1597F, 0xFFF53661}},
      {u"dangerDisabled"_s, {at(0xFFDD3A5F, 0.3), at(0xFFDD3A5F, 0.3)}},
      {u"dangerLight"_s, {at(0xFFDD3A5F, 0.1), at(0xFFDD3A5F, 0.1)}},
      {u"dangerFixed"_s, {0xFFDD3A5F, 0xFFDD3A5F}},
      {u"success"_s, {0xFF00B42A, 0xFF00B42A}},
      {u"warning"_s, {0xFFDD6C00, 0xFFDD6C00}},
      {u"warningPressed"_s, {0xFFD25F00, 0xFFD25F00}},
      {u"warningHover"_s, {0xFFC05E00, 0xFFFF9A2E}},
      {u"warningLight"_s, {at(0xFFDD6C00, 0.1), at(0xFFDD6C00, 0.1)}},
      {u"grey1"_s, {0xFFE5E6EB, 0xFFE5E6EB}},
      {u"grey2"_s, {0xFFC9CDD4, 0xFFC9CDD4}},
      {u"grey3"_s, {0xFFA8A9AD, 0xFFA8A9AD}},
      {u"grey4"_s, {0xFF7C7D80, 0xFF7C7D80}},
      {u"white9"_s, {at(kWhite, 0.9), at(kWhite, 0.9)}},
      {u"whiteFixed"_s, {kWhite, kWhite}},
  };
  const PexaThemeExtension light = PexaThemeExtension::light();
  const PexaThemeExtension dark = PexaThemeExtension::dark();
  const auto& roles = PexaThemeExtension::roles();
  ASSERT_EQ(roles.size(), 44);
  QStringList seen;
  // Each entry joins a role's name to a pointer to the member that holds its colour. Reading the
  // colour through that pointer checks the name, the member and the value at once, so a name tied
  // to the wrong member shows up wherever the two colours differ.
  for (const auto& [name, role] : roles) {
    const QString key = QString::fromLatin1(name);
    seen << key;
    // Stops the test for an unknown name, because value() would otherwise return a pair of zeros
    // and report a misleading colour difference.
    ASSERT_TRUE(expected.contains(key)) << name;
    EXPECT_EQ((light.*role).rgba(), expected.value(key).first) << "light " << name;
    EXPECT_EQ((dark.*role).rgba(), expected.value(key).second) << "dark " << name;
  }
  // The size check alone would accept a name listed twice in place of another. 44 different names,
  // each found in a table of 44 rows, mean that no row was left out.
  seen.removeDuplicates();
  EXPECT_EQ(seen.size(), 44);
}

TEST(PaletteTest, TranslucentValuesRoundLikeThePalette) {
  // White at 0.9 is alpha 230, so text1 over the dark page is (232, 232, 232).
  EXPECT_EQ(KColor::darkText1().alpha(), 230);
  // White at 0.08: 0.08 * 255 = 20.4 rounds to 20, which is 0x14. The dark shadow has the same
  // alpha over black.
  EXPECT_EQ(KColor::shadow(), QColor::fromRgba(0x14FFFFFF));
  EXPECT_EQ(KColor::darkShadow(), QColor::fromRgba(0x14000000));
  // The named colour bg5 is fully transparent white, whereas the light palette's role of the same
  // name is opaque white. One cannot stand in for the other.
  EXPECT_EQ(KColor::bg5(), QColor::fromRgba(0x00FFFFFF));
  EXPECT_NE(KColor::bg5(), PexaThemeExtension::light().bg5);
  EXPECT_EQ(KColor::softSelectedBgColor(), QColor::fromRgba(0x40CCCCCC));
  EXPECT_EQ(KColor::hardSelectedOpacityBgColor().rgba(), at(0xFF3773F5, 0.15));
  // This pair and the next are two names for one colour each; a change to one of the names alone
  // fails here.
  EXPECT_EQ(KColor::inputBgFocusColor(), KColor::defaultOpacityBlueColor());
  EXPECT_EQ(KColor::buttonDisabledPrimaryColor(), KColor::pexablueDisabled());
  EXPECT_EQ(KColor::controlConnectColor().rgba(), at(0xFF666D80, 0.5));
  EXPECT_EQ(KColor::desktopBubbleBgColor().rgba(), at(0xFF000000, 0.7));
}

TEST(PaletteTest, WarningTextsReadInBothLooksAlsoUnderThePointer) {
  // A warning line and its link ("Update Now") sit on the page, on a card or on the warning's own
  // tint; the link keeps its colour under the pointer only as long as it stays readable.
  const auto over = [](const QColor& top, const QColor& under) {
    // Lays one colour over another channel by channel: top * a + under * (1 - a). An opaque top
    // has a = 1 and comes back unchanged, so bg1 to bg3 pass through as they are and only the tint
    // is mixed. In the dark look the tint's blue is 0 at about 0.1 over 26, which gives 23.
    const double a = top.alphaF();
    return qRgb(qRound(top.red() * a + under.red() * (1 - a)), qRound(top.green() * a + under.green() * (1 - a)),
                qRound(top.blue() * a + under.blue() * (1 - a)));
  };
  // Two looks, two inks and four grounds make 16 checks; the text streamed after the check tells
  // which one failed.
  for (const auto& [look, colors] : {std::pair{"light", PexaThemeExtension::light()},
                                     std::pair{"dark", PexaThemeExtension::dark()}}) {
    for (const auto& [role, ink] : {std::pair{"warning", colors.warning}, std::pair{"warningHover", colors.warningHover}}) {
      for (const auto& [ground, behind] : {std::pair{"bg1", colors.bg1}, std::pair{"bg2", colors.bg2},
                                           std::pair{"bg3", colors.bg3}, std::pair{"warningLight", colors.warningLight}}) {
        // A contrast ratio needs two opaque colours, so the ground is first flattened onto the
        // page colour bg2. The ink goes in through rgb(), which drops alpha; that is exact only
        // while both warning roles are opaque, as they are in the table of roles above. A
        // translucent ink would have to be blended first.
        const QRgb background = over(behind, colors.bg2);
        EXPECT_GE(vn::test::contrastRatio(ink.rgb(), background), vn::test::kMinimumTextContrast)
            << look << ' ' << role << " on " << ground;
      }
    }
  }
}

TEST(ToolkitThemeTest, MainAndSubLooks) {
  const PexaThemeData light = ThemeUtils::getLightTheme();
  const PexaThemeData dark = ThemeUtils::getDarkTheme();
  EXPECT_FALSE(light.isDark);
  EXPECT_TRUE(dark.isDark);
  EXPECT_EQ(light.pageBackground.rgba(), kWhite);
  EXPECT_EQ(dark.pageBackground.rgba(), 0xFF17171Au);
  EXPECT_EQ(light.palette.color(QPalette::Window).rgba(), kWhite);
  EXPECT_EQ(dark.palette.color(QPalette::Window).rgba(), 0xFF17171Au);
  // Compared as whole colours, so the alpha of 230 counts too: the palette keeps the translucent
  // white and not its blend with the page.
  EXPECT_EQ(dark.palette.color(QPalette::WindowText), KColor::darkText1());
  EXPECT_EQ(light.palette.color(QPalette::Text).rgba(), 0xFF1A1A1Au);
  EXPECT_EQ(dark.popupMenuColor.rgba(), 0xFF373739u);
  EXPECT_EQ(light.menuBackground.rgba(), kWhite);
  EXPECT_TRUE(light.popupMenuBelowAnchor);
  EXPECT_EQ(dark.menuVisualDensity, QPointF(0, 0.5));
  EXPECT_EQ(light.splashColor.alpha(), 0);
  EXPECT_EQ(light.extension, PexaThemeExtension::light());
  EXPECT_EQ(dark.extension, PexaThemeExtension::dark());
  EXPECT_EQ(light.fontFamily, u"Microsoft YaHei"_s);
  EXPECT_EQ(light.fontFamilyFallback.size(), 14);
  EXPECT_EQ(light.fontFamilyFallback.first(), u"PingFangSC-Regular"_s);
  EXPECT_EQ(light.fontFamilyFallback.last(), u"noto-fanyi"_s);
  // The main family has to lead the list and the fallbacks follow in their order, since Qt tries
  // the families from front to back.
  EXPECT_EQ(light.font().families().mid(0, 2), (QStringList{u"Microsoft YaHei"_s, u"PingFangSC-Regular"_s}));

  const PexaThemeData subLight = ThemeUtils::getSubLightTheme();
  const PexaThemeData subDark = ThemeUtils::getSubDarkTheme();
  // Page and menu colours stay the toolkit's; the palette object and fonts are the app's.
  EXPECT_FALSE(subLight.pageBackground.isValid());
  EXPECT_FALSE(subDark.popupMenuColor.isValid());
  EXPECT_EQ(subDark.extension, PexaThemeExtension::dark());
  EXPECT_TRUE(subDark.isDark);
  // The exact colour is the toolkit's choice, so only its darkness is tested, on a scale from 0 to
  // 255.
  EXPECT_LT(subDark.palette.color(QPalette::Window).lightness(), 128);
  EXPECT_EQ(subLight.fontFamilyFallback, light.fontFamilyFallback);
  // The fonts and the palette object agree, yet the two looks must stay unequal because their page
  // and menu colours differ.
  EXPECT_NE(subLight, light);
  // Each call builds an equal, new value.
  EXPECT_EQ(ThemeUtils::getDarkTheme(), dark);
}

TEST(ToolkitThemeTest, TooltipLooks) {
  const PexaTooltipTheme dark = ThemeUtils::getTooltipTheme(true);
  const PexaTooltipTheme light = ThemeUtils::getTooltipTheme(false);
  // In both looks the fill has the value of the role bg5 and the border that of border2, as listed
  // in the table of roles above.
  EXPECT_EQ(dark.fill.rgba(), 0xFF373739u);
  EXPECT_EQ(light.fill.rgba(), kWhite);
  EXPECT_EQ(dark.borderColor.rgba(), 0xFF484849u);
  EXPECT_EQ(light.borderColor.rgba(), 0xFFE5E6EBu);
  EXPECT_EQ(dark.textColor, KColor::darkText1());
  EXPECT_EQ(light.textColor.rgba(), 0xFF1A1A1Au);
  EXPECT_EQ(light.shadowColor.rgba(), at(0xFF000000, 0.1));
  EXPECT_EQ(light.shadowOffset, QPointF(0, 2));
  EXPECT_EQ(light.padding, QMargins(8, 2, 8, 3));
  EXPECT_EQ(light.cornerRadius, 4);
  EXPECT_EQ(light.fontPixelSize, 14);
  EXPECT_DOUBLE_EQ(light.lineHeightFactor, 1.375);
  EXPECT_EQ(light.verticalOffset, 16);
  EXPECT_FALSE(light.preferBelow);
  // A look carries the tooltip of its own brightness, and the sub-window looks use the same two
  // tooltips as the main ones.
  EXPECT_EQ(ThemeUtils::getLightTheme().tooltip, light);
  EXPECT_EQ(ThemeUtils::getSubDarkTheme().tooltip, dark);
}

namespace {

// The family of the face each run of `text` is shaped with in `font`.
QStringList shapingFamilies(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  // The layout has no glyph runs until a line has been created between beginLayout and endLayout.
  // A single line without a set width is enough for these short texts.
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  // The raw font of a run is the face really used after fallback, while QFont::family() would only
  // repeat the name asked for. The list keeps one entry per run, so comparing two lists also
  // compares where the text changes its face.
  for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
  return families;
}

}  // namespace

// Text that no themed root reaches (a widget measured before it joins one, a pop-up of its own)
// is shaped with the looks' faces: with the platform's default font, Chinese text came from the
// Japanese face of the CJK font, in its glyph forms, and that face stayed loaded beside the one the
// looks name.
TEST(ToolkitThemeTest, TextOutsideAThemedRootTakesTheLooksFaces) {
  const QFont before = QApplication::font();
  // The application font belongs to the whole process. The guard puts it back on every way out,
  // also when the ASSERT in the loop ends the test early, so that later tests do not inherit it.
  const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
  // Comes before the label and the plain QFont() are made, since both start from the application's
  // font.
  ThemeUtils::installApplicationFont();
  const QFont looks = ThemeUtils::getLightTheme().font();
  QLabel outside;
  // Chinese alone, Latin alone and a mixture; the mixture also covers the change from one script
  // to the other within a line.
  for (const QString& text : {u"远程设备"_s, u"Remote Device"_s, u"远程 Device 设备"_s}) {
    SCOPED_TRACE(text.toStdString());
    const QStringList themed = shapingFamilies(text, looks);
    // Two empty lists are equal, so without this check a text that was not shaped at all would
    // pass both comparisons.
    ASSERT_FALSE(themed.isEmpty());
    EXPECT_EQ(shapingFamilies(text, outside.font()), themed);
    EXPECT_EQ(shapingFamilies(text, QFont()), themed);
  }
}
