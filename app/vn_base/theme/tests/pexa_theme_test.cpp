// The window's theme holder over the real app preferences (a temporary folder): what it loads,
// stores and paints, in the main window and in sub-windows.

#include <QtWidgets/QLabel>

#include "image_theme_extension.h"
#include "theme_config.h"
#include "theme_mode_value.h"
#include "theme_provider.h"
#include "theme_test_support.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

constexpr QRgb kDarkText1OverBg2 = 0xFFE8E8E8;  // white at 0.9 over 0xFF17171A

// Compares each colour channel with a tolerance of 1 and ignores alpha. Blending can round either
// way: white at alpha 230 over blue 0x1A (26) is 26 + 229 * 230 / 255 = 232.55, which may come out
// as 232 or 233.
bool near(QRgb actual, QRgb expected) {
  return std::abs(qRed(actual) - qRed(expected)) <= 1 && std::abs(qGreen(actual) - qGreen(expected)) <= 1 &&
         std::abs(qBlue(actual) - qBlue(expected)) <= 1;
}

class PexaThemeTest : public ThemeStoreTest {};

}  // namespace

TEST_F(PexaThemeTest, FirstStartLoadsDarkLogsItAndStoresTheChoice) {
  // Set to light so that the dark expected below cannot have been taken from the engine's mode.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  ThemeModeNotifier notifier;
  int told = 0;
  QObject::connect(&notifier, &ThemeModeNotifier::changed, [&told] { ++told; });
  awaitTask(notifier.load());
  EXPECT_EQ(notifier.mode(), PexaThemeMode::dark);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(log.contains(u"info:[theme_provider] [load] current theme mode is: PexaThemeMode.dark"_s));
  // Nothing stored leaves the engine's mode as it was; the window starts from it.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);

  PexaTheme* theme = mainTheme(PexaThemeConfig::currentThemeMode());
  EXPECT_EQ(theme->mode(), PexaThemeMode::dark);
  // With nothing stored, the holder writes its start mode into both fields; dark is index 1.
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":1,"default_theme_mode":1})"_s));
  const auto [page, text] = probe->grabRoles();
  EXPECT_EQ(page, 0xFF17171Au);
  EXPECT_TRUE(near(text, kDarkText1OverBg2)) << std::hex << text;
  EXPECT_EQ(root->palette().color(QPalette::Window).rgba(), 0xFF17171Au);
  EXPECT_EQ(root->font().families().first(), ThemeUtils::fontFamily());
}

TEST_F(PexaThemeTest, SetLightFromDarkRepaintsSavesAndKeepsTheDefault) {
  store(uR"({"theme_mode":1,"default_theme_mode":1})"_s);
  PexaTheme* theme = mainTheme(PexaThemeMode::dark);
  root->show();
  QList<PexaThemeMode> told;
  QList<QRgb> pageWhenTold;
  // Listeners of the mode read the new look: web pages build their addresses from the palette.
  QObject::connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, [&, this](PexaThemeMode mode) {
    told << mode;
    // Taken inside the listener: if the palette were switched only after the signal, this would
    // record the dark page and the check below would fail.
    pageWhenTold << probe->palette().color(QPalette::Window).rgba();
  });
  // The count starts here, so whatever loading did to it does not matter and only the writes of
  // setLight are measured.
  const int writesBefore = writes;

  EXPECT_TRUE(awaitTask(PexaThemeFunction::setLight(probe)));
  EXPECT_EQ(told, QList<PexaThemeMode>{PexaThemeMode::light});
  EXPECT_EQ(pageWhenTold, QList<QRgb>{0xFFFFFFFFu});
  EXPECT_EQ(PexaThemeConfig::currentThemeMode(), PexaThemeMode::light);
  // Only theme_mode moves to 0; the default keeps the 1 it was stored with.
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":0,"default_theme_mode":1})"_s));
  const auto [page, text] = probe->grabRoles();
  EXPECT_EQ(page, 0xFFFFFFFFu);
  EXPECT_EQ(text, 0xFF1A1A1Au);
  EXPECT_EQ(writes, writesBefore + 1);

  // Already the stored mode: nothing written, nothing told.
  EXPECT_FALSE(awaitTask(theme->setLight()));
  EXPECT_EQ(writes, writesBefore + 1);
  EXPECT_EQ(told.size(), 1);
}

TEST_F(PexaThemeTest, StoredRecordsAndWhatTheyRead) {
  struct Case {
    QVariant stored;
    std::optional<PexaThemePreferences> read;
  };
  using P = PexaThemePreferences;
  // Each row pairs a stored value with the mode and default mode it must give. The word "x" is no
  // number and counts as 0, light; the text "2" counts as 2, system; 1.9 is cut to 1, dark. One
  // index out of range spoils the whole record, even beside a good one. The last two rows hold a
  // number and a map where a text is expected.
  const Case cases[] = {
      {uR"({"theme_mode":"x","default_theme_mode":1})"_s, P{PexaThemeMode::light, PexaThemeMode::dark}},
      {uR"({"theme_mode":2})"_s, P{PexaThemeMode::system, PexaThemeMode::system}},
      {uR"({"default_theme_mode":0})"_s, P{PexaThemeMode::dark, PexaThemeMode::light}},
      {uR"({"theme_mode":"2","default_theme_mode":1.9})"_s, P{PexaThemeMode::system, PexaThemeMode::dark}},
      {uR"([1,2])"_s, P{PexaThemeMode::dark, PexaThemeMode::dark}},
      {uR"({"theme_mode":7})"_s, std::nullopt},
      {uR"({"theme_mode":-1})"_s, std::nullopt},
      {uR"({"theme_mode":0,"default_theme_mode":3})"_s, std::nullopt},
      {u"{"_s, std::nullopt},
      {u""_s, std::nullopt},
      {QVariant(5), std::nullopt},
      {QVariantMap{{u"theme_mode"_s, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message. The map has no text form, so its trace is as empty as
    // that of the empty text.
    SCOPED_TRACE(c.stored.toString().toStdString());
    store(c.stored);
    EXPECT_EQ(awaitTask(PexaThemePreferences::fromPrefs()), c.read);
  }
}

TEST_F(PexaThemeTest, AnUnusableRecordFallsBackToDarkAndIsReplaced) {
  store(uR"({"theme_mode":7,"default_theme_mode":0})"_s);
  EXPECT_EQ(awaitTask(PexaTheme::getThemeModeFromCache()), std::nullopt);
  PexaTheme* theme = mainTheme(PexaThemeMode::dark);
  EXPECT_EQ(theme->mode(), PexaThemeMode::dark);
  // The old record is replaced as a whole: its valid default of 0 is not rescued, and both fields
  // take the start mode, 1.
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":1,"default_theme_mode":1})"_s));
}

TEST_F(PexaThemeTest, AStoredModeWinsOverTheStartModeOnceLoaded) {
  store(uR"({"theme_mode":0,"default_theme_mode":1})"_s);
  // Reading the cache also has an effect, checked on the next line: it sets the engine's current
  // mode to the stored one.
  EXPECT_EQ(awaitTask(PexaTheme::getThemeModeFromCache()), PexaThemeMode::light);
  EXPECT_EQ(PexaThemeConfig::currentThemeMode(), PexaThemeMode::light);
  // Set after the cache read above, so only the holder's own read is held back and the state
  // before it ends can be observed. For the same reason the holder is built directly: mainTheme()
  // would wait until the preference is loaded.
  readDelayMs = 50;
  auto* theme = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              PexaThemeMode::dark, false);
  // Until the read ends the explicit mode shows.
  EXPECT_EQ(theme->mode(), PexaThemeMode::dark);
  EXPECT_EQ(probe->grabRoles().first, 0xFF17171Au);
  ASSERT_TRUE(vn::test::waitUntil([theme] { return theme->preferencesLoaded(); }, 5000));
  EXPECT_EQ(theme->mode(), PexaThemeMode::light);
  EXPECT_EQ(theme->modeChangeNotifier().value(), PexaThemeMode::light);
  EXPECT_EQ(probe->grabRoles().first, 0xFFFFFFFFu);
  // A usable record is only read; loading it must not write it back.
  EXPECT_EQ(writes, 0);
}

TEST_F(PexaThemeTest, AChangeBeforeTheFirstLoadEndsSharesItsRead) {
  store(uR"({"theme_mode":1,"default_theme_mode":1})"_s);
  // Long enough for setLight() to start while the holder's first read is still pending. The change
  // must wait for that read rather than start one of its own.
  readDelayMs = 200;
  auto* theme = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              PexaThemeMode::dark, false);
  EXPECT_FALSE(theme->preferencesLoaded());
  EXPECT_TRUE(awaitTask(theme->setLight()));
  // Give a second read, if there were one, time to end last.
  vn::test::waitUntil([] { return false; }, 400);
  EXPECT_EQ(reads, 1);
  // The record read at the start says dark. If its result were applied after the change, it would
  // put dark back over the user's light.
  EXPECT_EQ(theme->mode(), PexaThemeMode::light);
  EXPECT_EQ(theme->preferences()->mode, PexaThemeMode::light);
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":0,"default_theme_mode":1})"_s));
  EXPECT_EQ(probe->grabRoles().first, 0xFFFFFFFFu);
}

TEST_F(PexaThemeTest, AChoiceDuringTheFirstStartsReadIsAChangeAgainstTheStartMode) {
  readDelayMs = 200;
  auto* theme = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              PexaThemeMode::dark, false);
  // Nothing is stored here, so the choice is measured against the start mode: dark to light is a
  // change and yields true. The start mode also becomes the stored default, hence the 1 in the
  // record below.
  EXPECT_TRUE(awaitTask(theme->setLight()));
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(theme->mode(), PexaThemeMode::light);
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":0,"default_theme_mode":1})"_s));
}

TEST_F(PexaThemeTest, AWriteTheStoreRefusesYieldsFalseAndIsLogged) {
  store(uR"({"theme_mode":0,"default_theme_mode":1})"_s);
  PexaTheme* theme = mainTheme(PexaThemeMode::dark);
  // An assertion that stops the test: with a mode other than light, the setDark() below might be
  // no change at all and return false without ever trying to write.
  ASSERT_EQ(theme->mode(), PexaThemeMode::light);
  SharedPreferencesUtils::setStoreEnabled(false);
  // An EXPECT, not an ASSERT: a failed ASSERT would leave the test here, before the next line
  // opens the store again.
  EXPECT_FALSE(awaitTask(theme->setDark()));
  SharedPreferencesUtils::setStoreEnabled(true);
  EXPECT_EQ(stored(), QVariant(uR"({"theme_mode":0,"default_theme_mode":1})"_s));
  EXPECT_TRUE(log.contains(u"warning:[pexa_theme_preferences] [save] the preference store is not open"_s));
}

TEST_F(PexaThemeTest, SubWindowsFollowTheirExplicitModeAndStoreNothing) {
  // A sub-window may be started with a mode text that names no mode; "null" becomes light, and the
  // checks below rely on that start.
  auto* theme = new PexaTheme(root.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                              PexaThemeModes::fromString(u"null"_s), true);
  root->show();
  int changes = 0;
  QObject::connect(theme, &PexaTheme::themeChanged, [&changes] { ++changes; });
  EXPECT_EQ(theme->mode(), PexaThemeMode::light);
  EXPECT_EQ(probe->grabRoles(), std::make_pair(QRgb(0xFFFFFFFF), QRgb(0xFF1A1A1A)));

  // Goes through the lookup from the probe instead of the pointer at hand, so it also proves that
  // the holder on the parent is found.
  PexaTheme::of(probe).setExplicitMode(PexaThemeMode::dark);
  EXPECT_EQ(changes, 1);
  const auto [page, text] = probe->grabRoles();
  EXPECT_EQ(page, 0xFF17171Au);
  EXPECT_TRUE(near(text, kDarkText1OverBg2));
  // The same mode again changes nothing.
  theme->setExplicitMode(PexaThemeMode::dark);
  EXPECT_EQ(changes, 1);
  // The chosen-mode notifier belongs to the user's choice, not to what the main window sends.
  EXPECT_EQ(theme->modeChangeNotifier().value(), PexaThemeMode::light);
  // Gives a stray read or write time to happen before the counters are compared with 0.
  vn::test::waitUntil([] { return false; }, 50);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(writes, 0);
}

TEST_F(PexaThemeTest, LookupsWithoutAThemeAndTheDarkModeAnswer) {
  QWidget alone;
  EXPECT_EQ(PexaTheme::maybeOf(&alone), nullptr);
  try {
    PexaTheme::of(&alone);
    // Reached only if of() did not throw; without it a silent return would pass the test.
    FAIL() << "no error";
  } catch (const PexaThemeError& error) {
    EXPECT_STREQ(error.what(), "PexaTheme.of() called with a context that does not contain PexaTheme.");
  }
  // With no holder above the widget, isDarkMode answers from the engine's mode, so it has to
  // follow both values.
  for (const PexaThemeMode mode : {PexaThemeMode::dark, PexaThemeMode::light}) {
    PexaThemeConfig::setCurrentThemeMode(mode);
    EXPECT_EQ(ThemeUtils::isDarkMode(&alone), mode == PexaThemeMode::dark);
  }
  // Following the system without a theme: the widget's own palette decides.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::system);
  QPalette darkPalette = alone.palette();
  darkPalette.setColor(QPalette::Window, Qt::black);
  alone.setPalette(darkPalette);
  EXPECT_TRUE(ThemeUtils::isDarkMode(&alone));

  // A theme is found through the parents, also from a window of its own (a popup).
  new PexaTheme(root.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::dark,
                true);
  // The popup flag makes the label a window of its own, but its parent is still the probe, so the
  // walk upwards reaches the holder on the root. The parent also deletes it.
  auto* popup = new QLabel(probe, Qt::Popup);
  EXPECT_EQ(PexaTheme::maybeOf(popup), PexaTheme::current());
  EXPECT_TRUE(ThemeUtils::isDarkMode(popup));
  EXPECT_EQ(ImageThemeExtension::share().skinLoading(popup), u"assets/images/extend_sreen_loading_dark.gif"_s);
  PexaTheme::of(popup).setExplicitMode(PexaThemeMode::light);
  EXPECT_EQ(ImageThemeExtension::share().skinLoading(popup), u"assets/images/extend_sreen_loading.gif"_s);
  // This holder is the engine's root theme, as checked above through current(), so the lookup
  // without a widget follows its switch to light as well.
  EXPECT_EQ(PexaThemeFunction::currentTheme(), PexaThemeExtension::light());
}
