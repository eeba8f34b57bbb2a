// The language and theme blocks through their real widgets: the nine entries and which one is
// current, the menu and the list form handing a choice to the locale controller, and a theme
// choice reported, told to the sub-windows before it applies, and written as base/res.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "app_language_widget.h"
#include "app_localizations_delegate.h"
#include "checkbox/pexa_radio.h"
#include "display_language_widget.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "theme_change_widget.h"
#include "theme_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;
using vn::sections::LanguageType;

namespace {

TEST(DisplayLanguageModelTest, NineEntriesInOrderAndTheCurrentOneForEachState) {
  const QList<LanguageModel> list = getLanguagesList();
  const AppLocalizations& en = app_localizations_tables::en();
  QStringList shown;
  for (const LanguageModel& entry : list) shown << entry.shownText(en);
  EXPECT_EQ(shown, (QStringList{u"Follow system"_s, u"简体中文"_s, u"繁體中文"_s, u"English"_s, u"한국어"_s, u"ไทย"_s,
                                u"Tiếng Việt"_s, u"日本語"_s, u"Bahasa Indonesia"_s}));
  EXPECT_EQ(list.first().languageType, LanguageType::lang_follow_system);
  EXPECT_EQ(list.first().shownText(l10nZh()), l10nZh().themeSystem());

  struct Case {
    const char* what;
    LanguageState state;
    LanguageType expected;
  };
  const Case cases[] = {
      {"following the system", {true, Locale(u"en")}, LanguageType::lang_follow_system},
      {"no locale yet", {false, std::nullopt}, LanguageType::lang_zh_CN},
      {"Traditional Chinese", {false, Locale(u"zh", u"TW")}, LanguageType::lang_zh_TW},
      {"English of another country", {false, Locale(u"en", u"GB")}, LanguageType::lang_en_US},
      {"a locale of no row", {false, Locale(u"fr")}, LanguageType::lang_zh_CN},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(getCurrentLanguage(row.state).languageType, row.expected);
  }
  EXPECT_EQ(getCurrentLanguage(LanguageState{false, Locale(u"fr")}).shownText(en), u"简体中文"_s);
}

class DisplayLanguageWidgetTest : public vn::kit::test::KitTest {
 protected:
  void TearDown() override {
    PexaPopupMenu::dismissAllOverlays();
    KitTest::TearDown();
  }
  DisplayLanguageWidget::Services services() {
    DisplayLanguageWidget::Services fake;
    fake.state = [this] { return state; };
    fake.changeLocale = [this](LanguageType type) { chosen << type; };
    fake.listen = {};
    return fake;
  }
  static QList<PexaPopupMenuItem*> menuItems(PexaPopupMenu* menu) {
    return menu->menuPanel() != nullptr ? menu->menuPanel()->findChildren<PexaPopupMenuItem*>() : QList<PexaPopupMenuItem*>{};
  }

  LanguageState state;
  QList<LanguageType> chosen;
};

TEST_F(DisplayLanguageWidgetTest, TheFieldOpensTheMenuBelowItWithTheCurrentEntryMarkedAndAChoiceClosesIt) {
  state = {true, std::nullopt};
  root()->resize(600, 560);
  auto* block = new DisplayLanguageWidget(false, services(), root());
  block->setGeometry(20, 20, 400, 140);
  showRoot();
  EXPECT_EQ(block->fieldText(), l10nZh().themeSystem());

  click(block->field());
  ASSERT_TRUE(vn::test::waitUntil([&] { return block->menu()->isShown(); }, 2000));
  QList<PexaPopupMenuItem*> items = menuItems(block->menu());
  ASSERT_EQ(items.size(), 9);
  EXPECT_TRUE(items.first()->options().selected);
  for (qsizetype i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i]->options().selected) << i;
  // Right below the field, as wide as it, at most 300 high.
  const QRect field(block->field()->mapTo(root(), QPoint()), block->field()->size());
  const QRect panel(block->menu()->menuPanel()->mapTo(root(), QPoint()), block->menu()->menuPanel()->size());
  EXPECT_NEAR(panel.top(), field.bottom() + 1 + 4, 2);
  EXPECT_NEAR(panel.width(), DisplayLanguageWidget::kFieldWidth, 2);
  EXPECT_LE(panel.height(), DisplayLanguageWidget::kMenuMaxHeight + 2);

  // English: the menu closes and the controller is asked.
  items[3]->options().onTap();
  EXPECT_EQ(chosen, QList<LanguageType>{LanguageType::lang_en_US});
  EXPECT_TRUE(vn::test::waitUntil([&] { return !block->menu()->isShown(); }, 2000));

  // The controller changed the language: the field follows, and the menu marks English.
  state = {false, Locale(u"en")};
  block->refresh();
  EXPECT_EQ(block->fieldText(), u"English"_s);
  click(block->field());
  ASSERT_TRUE(vn::test::waitUntil([&] { return block->menu()->isShown(); }, 2000));
  items = menuItems(block->menu());
  ASSERT_EQ(items.size(), 9);
  EXPECT_TRUE(items[3]->options().selected);
  EXPECT_FALSE(items.first()->options().selected);
}

TEST_F(DisplayLanguageWidgetTest, TheListFormChecksTheCurrentRowAndATapChooses) {
  state = {false, Locale(u"fr")};
  root()->resize(400, 500);
  auto* block = new DisplayLanguageWidget(true, services(), root());
  block->setGeometry(0, 0, 400, 9 * DisplayLanguageWidget::kRowHeight);
  showRoot();
  ASSERT_EQ(block->rows().size(), 9);
  EXPECT_EQ(block->rows()[2]->height(), DisplayLanguageWidget::kRowHeight);
  click(block->rows()[2]);
  EXPECT_EQ(chosen, QList<LanguageType>{LanguageType::lang_zh_TW});
  // A locale of no row shows Simplified Chinese as current: its row carries the check mark.
  EXPECT_TRUE(shows(block->rows()[1], 0xFF3773F5));
  EXPECT_FALSE(shows(block->rows()[2], 0xFF3773F5));
  EXPECT_FALSE(shows(block->rows()[0], 0xFF3773F5));
}

TEST_F(DisplayLanguageWidgetTest, TheAppCellShowsTheCurrentLanguageAndATapOpensTheLanguagePage) {
  state = {true, std::nullopt};
  QStringList pushed;
  AppLanguageWidget::Services fake;
  fake.state = [this] { return state; };
  fake.push = [&](QWidget*, const QString& route) { pushed << route; };
  root()->resize(400, 60);
  auto* cell = new AppLanguageWidget(std::move(fake), root());
  cell->setGeometry(0, 0, 400, 52);
  showRoot();
  EXPECT_EQ(cell->valueText(), l10nZh().themeSystem());
  state = {false, Locale(u"ja")};
  cell->refresh();
  EXPECT_EQ(cell->valueText(), u"日本語"_s);
  click(cell);
  EXPECT_EQ(pushed, QStringList{u"/appDisplayLanguage"_s});
}

// What the theme block did, in order.
struct ThemeLog {
  QStringList calls;
  ThemeChangeWidget::Services services() {
    ThemeChangeWidget::Services fake;
    fake.sendToSubWindows = [this](const QCborMap& payload, const QString& method) {
      calls << method + u" "_s + payload.value(u"themeMode"_s).toString();
    };
    fake.applyTheme = [this](PexaThemeMode mode, const QWidget*) { calls << u"apply "_s + PexaThemeModes::modeName(mode); };
    fake.setConfigToService = [this](const QString& key, const QString& section, const QString& value) {
      calls << u"config "_s + section + u"/"_s + key + u"="_s + value;
      return true;
    };
    fake.track = [this](const QString& page, const QString& action, const QString& value) {
      calls << u"track "_s + page + u" "_s + action + u" "_s + value;
    };
    return fake;
  }
};

class ThemeChangeWidgetTest : public vn::kit::test::KitTest {};

TEST_F(ThemeChangeWidgetTest, AChoiceIsReportedWrittenThenToldToSubWindowsAndAppliedAndARepeatDoesNothing) {
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  ThemeLog log;
  root()->resize(420, 200);
  auto* block = new ThemeChangeWidget(false, log.services(), root());
  block->setGeometry(0, 0, 400, 180);
  showRoot();
  EXPECT_EQ(block->selectedValue(), u"light"_s);
  ASSERT_EQ(block->radios().size(), 2);
  EXPECT_TRUE(block->radios()[0]->isChosen());
  EXPECT_EQ(block->previews()[1]->size(), QSize(150, 100));

  click(block->previews()[1]);
  EXPECT_EQ(log.calls, (QStringList{u"track 设置_常规 背景主题 暗黑模式"_s, u"config base/res=0"_s,
                                    u"changeThemeMode dark"_s, u"apply dark"_s}));
  EXPECT_TRUE(block->radios()[1]->isChosen());
  EXPECT_FALSE(block->radios()[0]->isChosen());

  // The selected choice again, by preview or by radio: nothing at all.
  log.calls.clear();
  click(block->previews()[1]);
  click(block->radios()[1]);
  EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(u", "_s).toStdString();

  click(block->radios()[0]);
  EXPECT_EQ(log.calls, (QStringList{u"track 设置_常规 背景主题 明亮模式"_s, u"config base/res=1"_s,
                                    u"changeThemeMode light"_s, u"apply light"_s}));
  // The radio keeps its label through the rebuilds.
  EXPECT_NE(block->radios()[0]->findChild<QLabel*>(), nullptr);
}

}  // namespace
