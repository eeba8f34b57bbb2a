/*
 * Checks the rules by which the bubble menu's models decide visibility and text, without creating
 * a widget. Visibility is tried through a table of entries and through a sub-entry changed after
 * its parent was built. Text is tried in steps on one model: fixed text first, then a builder
 * giving nothing, then a builder giving a value. The slider test checks that labels keep their
 * index when a builder yields no text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app_localizations.h"
#include "bubble_menu_group_model.h"
#include "bubble_menu_item_model.h"
#include "bubble_seg_slider_model.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<BubbleMenuItemModel> item(BubbleMenuItemModel model) {
  return std::make_shared<BubbleMenuItemModel>(std::move(model));
}

// Ignores the localizations and returns its captured copy, so a test can tell a builder that
// yields nothing from a builder that isn't set.
BubbleMenuItemModel::TextBuilder gives(std::optional<QString> text) {
  return [text](const AppLocalizations&) { return text; };
}

TEST(BubbleMenuItemModelTest, AnEntryWithASubmenuShowsOnlyWhileASubEntryShows) {
  // A fresh object on each call, so no two cases share a sub-entry.
  const auto hidden = [] { return item({.isShow = false}); };
  struct Case {
    const char* name;
    std::optional<BubbleMenuType> type;
    bool ownFlag;
    BubbleMenuItemList subs;
    bool shown;
  };
  // Its own flag keeps the default, which is shown, but both sub-entries are hidden. A parent that
  // read only the sub-entry's flag, and not its isShown(), would wrongly count it as visible.
  const std::shared_ptr<BubbleMenuItemModel> nestedEmpty =
      item({.type = BubbleMenuType::normal, .subList = {hidden(), hidden()}});
  // For a normal or unset kind with sub-entries, the own flag and at least one shown sub-entry are
  // both needed. An empty list leaves the decision to the flag alone, as does the collapsed kind.
  const Case cases[] = {
      {"three hidden sub-entries", BubbleMenuType::normal, true, {hidden(), hidden(), hidden()}, false},
      {"one of three shown", BubbleMenuType::normal, true, {hidden(), item({}), hidden()}, true},
      {"no kind counts as normal", std::nullopt, true, {hidden()}, false},
      {"own flag wins over shown sub-entries", BubbleMenuType::normal, false, {item({}), item({})}, false},
      {"a sub-entry whose own submenu is empty", BubbleMenuType::normal, true, {nestedEmpty}, false},
      {"no sub-entries", BubbleMenuType::normal, true, {}, true},
      {"other kinds go by their flag", BubbleMenuType::collapsed, true, {hidden()}, true},
  };
  for (const Case& c : cases) {
    const auto model = item({.type = c.type, .isShow = c.ownFlag, .subList = c.subs});
    EXPECT_EQ(model->isShown(), c.shown) << c.name;
  }
  // The owner flips a shared sub-entry in place; the parent follows.
  const auto only = hidden();
  // The parent holds the same object as `only`, so the second check passes only if isShown() works
  // out its answer at each call and caches nothing.
  const auto parent = item({.subList = {only}});
  EXPECT_FALSE(parent->isShown());
  only->isShow = true;
  EXPECT_TRUE(parent->isShown());
}

TEST(BubbleMenuItemModelTest, TextsComeFromTheirBuildersAndFallBackToTheFixedOnes) {
  const AppLocalizations& texts = l10nZh();
  BubbleMenuItemModel model{.title = u"Fixed"_s, .tipText = u"Tip"_s};
  EXPECT_EQ(model.titleDisplay(texts), u"Fixed"_s);
  model.titleBuilder = gives(std::nullopt);
  EXPECT_EQ(model.titleDisplay(texts), u"Fixed"_s) << "a builder giving nothing";
  model.titleBuilder = [](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuExit()); };
  EXPECT_EQ(model.titleDisplay(texts), u"退出"_s);

  // The selected-state tip is the tip the entry was made with unless a builder gives one.
  EXPECT_EQ(model.tipTextDisplay(texts), u"Tip"_s);
  EXPECT_EQ(model.tipTextOnSelectedDisplay(texts), u"Tip"_s);
  model.tipTextOnSelectedBuilder = gives(u"Stop"_s);
  EXPECT_EQ(model.tipTextOnSelectedDisplay(texts), u"Stop"_s);
  // The hover tip doesn't borrow the fixed tip: it is nullopt here although tipText is "Tip".
  EXPECT_EQ(model.hoverTipTextDisplay(texts), std::nullopt);
  model.hoverTipTextBuilder = gives(u"Only in game mode"_s);
  EXPECT_EQ(model.hoverTipTextDisplay(texts), u"Only in game mode"_s);

  BubbleMenuGroupModel option{.optionLabel = u"HD"_s, .value = 2};
  EXPECT_EQ(option.labelDisplay(texts), u"HD"_s);
  option.optionLabelBuilder = gives(std::nullopt);
  EXPECT_EQ(option.labelDisplay(texts), u"HD"_s);
  option.optionLabelBuilder = gives(u"UHD"_s);
  EXPECT_EQ(option.labelDisplay(texts), u"UHD"_s);
}

TEST(BubbleMenuItemModelTest, SliderLabelsKeepTheirPlacesWhenABuilderIsMissing) {
  const BubbleSegSliderModel slider{
      .divisions = 10,
      .min = 0.5,
      .max = 1.5,
      .scaleLabels = {[](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuDesktopBitrateSpeed()); },
                      nullptr, gives(std::nullopt),
                      [](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuDesktopBitrateQuality()); }}};
  const QStringList labels = slider.scaleLabelsDisplay(l10nZh());
  // Fatal on a mismatch, because the indexed reads below need all four labels.
  ASSERT_EQ(labels.size(), 4);
  EXPECT_EQ(labels[0], l10nZh().rdMenuDesktopBitrateSpeed());
  EXPECT_EQ(labels[1], u""_s);
  EXPECT_EQ(labels[2], u""_s);
  EXPECT_EQ(labels[3], l10nZh().rdMenuDesktopBitrateQuality());
  // Without this, the comparison of the first label would also pass if both sides were empty.
  EXPECT_FALSE(labels[0].isEmpty());
}

}  // namespace
