/*
 * Builds each kind of bubble menu item and checks its layout, colours and what a click, hover or
 * drag reports. Most tests go through make(), which wraps a model in a BubbleMenuItem and finds
 * the inner widget with kind(); others build the inner widget directly and hand it to own(). Taps,
 * values, hovers and closes land in the fixture's members through the callbacks. Since a choice
 * can rebuild an item, tests flush the deferred deletes and look the inner widget up again before
 * they go on. Delays and animations follow a manual clock.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <memory>
#include <vector>

#include "bubble_ink_cell_p.h"
#include "bubble_menu_item_buttons.h"
#include "bubble_menu_item_screen_layout.h"
#include "bubble_menu_item_segment.h"
#include "bubble_menu_item_slider.h"
#include "icon/glyph_icon.h"
#include "item/bubble_menu_item.h"
#include "kit/kit_theme.h"
#include "manual_time_source.h"
#include "model/desktop/r_desktop_property.h"
#include "overlay_test_support.h"
#include "r_display_setting_item.h"
#include "slider/pexa_default_value_slider.h"
#include "slider/pexa_shaped_slider.h"
#include "switch/pexa_switch.h"
#include "time_source.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Model = BubbleMenuItemModel;
using Option = BubbleMenuGroupModel;

// QRgb is in ARGB order, so the leading FF makes it opaque; colours compared with it through
// rgba() have to match in alpha too.
constexpr QRgb kBlue = 0xFF3773F5;

// Sends the event straight to the widget, which needs no real pointer and is handled before the
// call returns. The arguments are the local, window and global positions.
void enter(QWidget* w) {
  QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
  QCoreApplication::sendEvent(w, &e);
}
void leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(w, &e);
}
// The shown tooltip's widget of that name (the bubble itself, or inside it).
QWidget* inBubble(const QString& name) {
  // Null while no tooltip is up, so a caller can check for a missing bubble and a missing name in
  // the same way.
  QWidget* bubble = TooltipController::instance().bubble();
  if (!bubble) return nullptr;
  if (bubble->objectName() == name) return bubble;
  return bubble->findChild<QWidget*>(name);
}
// Aims at the centre, so the widget must have been laid out first: with a size of zero the point
// would be its corner.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

// Values are the indexes as ints, so the third label is chosen by the value 2.
QList<Option> labelled(QStringList labels) {
  QList<Option> list;
  for (qsizetype i = 0; i < labels.size(); ++i) list.append({.optionLabel = labels[i], .value = int(i)});
  return list;
}

// Holds at most one item made by make() and one widget given to own(), both children of a shown
// window. The recorders are not cleared between two make() calls of a test, so a test that counts
// afresh clears them itself.
class ItemKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(700, 700);
    window.show();
    data.tapHandler = [this](const std::shared_ptr<Model>& m) {
      taps.push_back(m);
      // The value is copied at the moment of the tap, because the model in taps is shared and may
      // change again before the test looks at it.
      values.push_back(m->value);
    };
  }
  // Both widgets go while the window, the recorders and the clock still exist, and the flush
  // finishes what was put off with deleteLater before those members are destroyed.
  void TearDown() override {
    TooltipController::instance().hide();
    delete item;
    delete part;
    vn::kit::test::flushDeletes();
  }
  // Replaces the previous item, so pointers got from kind() before this call no longer hold. The
  // model stays reachable through the member, which is how tests see what the item wrote back.
  BubbleMenuItem& make(Model m, bool isPcMenu = true,
                       std::function<QList<QWidget*>(QWidget*)> children = {}) {
    delete item;
    model = std::make_shared<Model>(std::move(m));
    item = new BubbleMenuItem({.model = model,
                               .width = std::nullopt,
                               .onPressed = [this] { ++presses; },
                               .onHover = [this](bool h) { hovers.push_back(h); },
                               .closeMenu = [this] { ++closes; },
                               .menuData = data,
                               .isPcMenu = isPcMenu,
                               .isHovering = {},
                               .children = std::move(children)},
                              &window);
    item->show();
    QCoreApplication::processEvents();
    return *item;
  }
  // Takes ownership of a widget built without a menu item around it and deletes the one before it,
  // so a loop can call this once per case.
  template <typename T>
  T* own(T* w) {
    delete part;
    part = w;
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  // Finds the first descendant of that type, or null. It searches anew at each call, which is what
  // makes it usable after the item has rebuilt its content.
  template <typename T>
  T* kind() const {
    return item ? item->findChild<T*>() : nullptr;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard{clock};
  QWidget window;
  BubbleMenuData data;
  std::shared_ptr<Model> model;
  BubbleMenuItem* item = nullptr;
  QWidget* part = nullptr;
  std::vector<std::shared_ptr<Model>> taps;
  std::vector<QVariant> values;
  std::vector<bool> hovers;
  int closes = 0;
  int presses = 0;
};

// ---- divider ----

// The divider is half a logical pixel: one device row on a screen of scale 2, where a whole-pixel
// line would take two; 8 of space stays above and below it.
TEST_F(ItemKindsTest, ADividerIsHalfALogicalPixelBetweenItsGaps) {
  BubbleMenuItem& divider = make({.type = BubbleMenuType::divider});
  divider.resize(160, divider.sizeHint().height());
  QCoreApplication::processEvents();
  // Two device pixels for each logical one, so half a logical pixel fills exactly one row of the
  // picture.
  QImage picture(divider.size() * 2, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::transparent);
  divider.render(&picture);
  // The rows that differ from the item's own background, which its first row shows.
  const QRgb background = picture.pixel(picture.width() / 2, 0);
  QList<int> painted;
  for (int y = 0; y < picture.height(); ++y) {
    if (picture.pixel(picture.width() / 2, y) != background) painted << y;
  }
  // The gap of 8 logical pixels covers device rows 0 to 15, so the line is row 16 alone. A line of
  // one whole pixel would give 16 and 17.
  EXPECT_EQ(painted, QList<int>{16}) << "device rows painted, of " << picture.height();
}

// ---- segment ----

TEST_F(ItemKindsTest, ASegmentLaysOptionsSideBySideUpToItsCountAndScrollsBeyond) {
  make({.type = BubbleMenuType::segment, .list = labelled({u"A"_s, u"B"_s, u"C"_s})});
  auto* three = kind<BubbleMenuItemSegment>();
  ASSERT_NE(three, nullptr);
  EXPECT_FALSE(three->isScrolling());
  EXPECT_EQ(three->height(), 44);
  ASSERT_EQ(three->cells().size(), 3u);
  // Without scrolling the options share the row evenly, so the first and last are equally wide.
  EXPECT_EQ(three->cells()[0]->width(), three->cells()[2]->width());
  EXPECT_LT(three->cells()[0]->x(), three->cells()[1]->x());

  // One option more than the three that fit turns the row into a scrolling one, with a fixed cell
  // width of 120 in place of an equal share.
  make({.type = BubbleMenuType::segment, .list = labelled({u"A"_s, u"B"_s, u"C"_s, u"D"_s})});
  auto* four = kind<BubbleMenuItemSegment>();
  EXPECT_TRUE(four->isScrolling());
  EXPECT_EQ(four->leftArrow(), nullptr);
  EXPECT_EQ(four->rightArrow(), nullptr);
  for (BubbleInkCell* cell : four->cells()) EXPECT_EQ(cell->width(), 120);
  // Options of a scrolling row report no hover.
  hovers.clear();
  enter(four->cells()[0]);
  EXPECT_TRUE(hovers.empty());
}

TEST_F(ItemKindsTest, AScrollingSegmentsArrowsMoveByOneOptionWithinItsRange) {
  auto* s = own(new BubbleMenuItemSegment({.value = 0,
                                           .options = labelled({u"A"_s, u"B"_s, u"C"_s}),
                                           .isPcMenu = true,
                                           .maxCount = 2,
                                           .scrollItemWidth = 96,
                                           .showArrow = true,
                                           .onChanged = {},
                                           .onHover = {}},
                                          &window));
  // The row is 288 wide; 200 - 4 of padding - 2 x 22 of arrows leaves 152 to see: 136 to scroll.
  s->setFixedWidth(200);
  QCoreApplication::processEvents();
  ASSERT_NE(s->leftArrow(), nullptr);
  ASSERT_NE(s->rightArrow(), nullptr);
  ASSERT_EQ(s->maxScrollOffset(), 136);
  // The row is already at its start, so the step to the left is held at 0.
  click(s->leftArrow());
  clock->advance(200);
  EXPECT_EQ(s->scrollOffset(), 0);
  // One step is the 96 of an option and takes 200 ms, so after 100 ms the offset has to lie
  // strictly between 0 and 96.
  click(s->rightArrow());
  clock->advance(100);
  EXPECT_GT(s->scrollOffset(), 0);
  EXPECT_LT(s->scrollOffset(), 96);
  clock->advance(100);
  EXPECT_EQ(s->scrollOffset(), 96);
  // A full step would end at 96 + 96 = 192, past the range, so it stops at 136.
  click(s->rightArrow());
  clock->advance(200);
  EXPECT_EQ(s->scrollOffset(), 136);
  click(s->rightArrow());
  clock->advance(200);
  EXPECT_EQ(s->scrollOffset(), 136);
}

TEST_F(ItemKindsTest, ASegmentReportsEveryTapOnAnEnabledOptionAndShowsADisabledOnesTip) {
  QList<Option> options = labelled({u"Fast"_s, u"Clear"_s, u"Raw"_s});
  options[2].disabled = true;
  options[2].tips = u"Only in game mode"_s;
  make({.value = 1, .type = BubbleMenuType::segment, .list = options});
  auto* s = kind<BubbleMenuItemSegment>();
  EXPECT_EQ(s->cells()[1]->fill.rgba(), kBlue);
  EXPECT_EQ(s->cells()[0]->fill.alpha(), 0);
  // Option 1 is already the chosen one. Tapping it is reported and closes the menu all the same.
  click(s->cells()[1]);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], QVariant(1));
  EXPECT_EQ(closes, 1);
  // The item rebuilt around the choice: the segment is a new one; the old is going.
  vn::kit::test::flushDeletes();
  s = kind<BubbleMenuItemSegment>();
  click(s->cells()[2]);
  // The click on the disabled option adds no value and leaves the model at 1.
  EXPECT_EQ(values.size(), 1u);
  EXPECT_EQ(model->value, QVariant(1));
  // An option with a tip sits inside a tooltip widget, so the cell's parent is the tooltip and the
  // pointer has to enter that.
  auto* tip = qobject_cast<PcMenuNormalTextTooltip*>(s->cells()[2]->parentWidget());
  ASSERT_NE(tip, nullptr);
  enter(tip);
  // The tip waits 500 ms: still hidden at 499, shown one millisecond later.
  clock->advance(499);
  EXPECT_FALSE(tip->tooltip()->isShown());
  clock->advance(1);
  EXPECT_TRUE(tip->tooltip()->isShown());
  click(s->cells()[0]);
  EXPECT_EQ(values.back(), QVariant(0));
  EXPECT_EQ(model->value, QVariant(0));
}

// ---- setting section ----

TEST_F(ItemKindsTest, ASettingSectionSharesItsWidthAndPaintsGoldOrBlueChoices) {
  QList<Option> options = labelled({u"Auto"_s, u"HD"_s, u"4K"_s, u"8K"_s});
  // Gold depends on the option and on its being chosen: option 2 starts out as the choice, while
  // option 1 will show the plain blue.
  options[2].goldWhenSelected = true;
  options[3].tipsBuilder = [](const AppLocalizations&) { return std::optional<QString>(u"Members only"_s); };
  auto* s = own(new BubbleMenuItemSettingSection({.value = 2,
                                                  .options = options,
                                                  .itemsPerRow = 3,
                                                  .width = 272,
                                                  .gridTopPadding = 0,
                                                  .gridBottomPadding = 8,
                                                  .onChanged = [this](const QVariant& v) { values.push_back(v); },
                                                  .onHover = [this](bool h) { hovers.push_back(h); }},
                                                 &window));
  // 272 less 16 of side padding and two gaps of 4 leaves 248, and a third of that is 82.67.
  EXPECT_NEAR(s->optionSize().width(), 82.67, 0.01);
  EXPECT_EQ(s->optionSize().height(), 33);
  EXPECT_EQ(s->cells()[0]->y(), s->cells()[2]->y());
  // The fourth option starts a second row, one height of 33 and a gap of 4 lower. Its position is
  // mapped to the section because its direct parent is its tooltip.
  EXPECT_EQ(s->cells()[3]->mapTo(s, QPoint()).y(), s->cells()[0]->y() + 37);
  // Asks for the face again at each check, since hovering and choosing both change it.
  const auto face = [&](int i) { return s->faceOf(i); };
  EXPECT_TRUE(face(2).gradient);
  EXPECT_EQ(face(2).from.rgba(), 0xFFE2AC5Bu);
  EXPECT_EQ(face(2).to.rgba(), 0xFFAE550Cu);
  hovers.clear();
  enter(s->cells()[2]);
  EXPECT_EQ(face(2).from.rgba(), 0xFFFFC369u);
  EXPECT_EQ(face(2).to.rgba(), 0xFFC7610Eu);
  EXPECT_EQ(hovers, std::vector<bool>{true});
  leave(s->cells()[2]);
  // The section moves the choice itself: nothing here hands it a new value, yet option 1 turns
  // blue and option 2 loses its fill.
  click(s->cells()[1]);
  EXPECT_EQ(values, std::vector<QVariant>{QVariant(1)});
  EXPECT_FALSE(face(1).gradient);
  EXPECT_EQ(face(1).from.rgba(), kBlue);
  enter(s->cells()[1]);
  EXPECT_EQ(face(1).from.rgba(), 0xFF5991F7u);
  EXPECT_EQ(face(2).from.alpha(), 0);
  // An enabled option with a built tip carries its tooltip too.
  auto* tip = qobject_cast<PcMenuNormalTextTooltip*>(s->cells()[3]->parentWidget());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->tooltip()->options().message, u"Members only"_s);
}

TEST_F(ItemKindsTest, ASettingSectionGivenNoOptionsPerRowLaysOutOnePerRow) {
  auto* s = own(new BubbleMenuItemSettingSection(
      {.value = 0, .options = labelled({u"A"_s, u"B"_s, u"C"_s}), .itemsPerRow = 0, .width = 288,
       .gridTopPadding = 0, .gridBottomPadding = 8, .onChanged = {}, .onHover = {}},
      &window));
  // Zero is raised to one, as the width is divided by this number.
  EXPECT_EQ(s->itemsPerRow(), 1);
  EXPECT_EQ(s->optionSize().width(), 272);
  EXPECT_EQ(s->cells()[0]->x(), s->cells()[2]->x());
  EXPECT_LT(s->cells()[1]->y(), s->cells()[2]->y());
  // Three rows of 33, two gaps of 4 and 8 of bottom padding make 115; the top padding is 0.
  EXPECT_EQ(s->height(), 3 * 33 + 2 * 4 + 8);
}

// ---- check list ----

TEST_F(ItemKindsTest, ACheckListMarksTheChoiceWithABarOrTheCheckGlyphAndStoresTheLabel) {
  make({.value = 1, .type = BubbleMenuType::checkedV2, .list = labelled({u"Fit"_s, u"Original"_s})});
  auto* bars = kind<BubbleMenuItemChecked>();
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->marker(1)->size(), QSize(3, 16));
  EXPECT_EQ(static_cast<BubbleInkCell*>(bars->marker(1))->fill.rgba(), 0xFF2196F3u);
  // The unchosen row keeps its bar, fully transparent, so a later choice can fade it in.
  EXPECT_EQ(static_cast<BubbleInkCell*>(bars->marker(0))->fill.alpha(), 0);
  // A choice moves the bar over 200 ms.
  bars->_onTapHandler(0);
  // Halfway through the 200 ms the new bar must be neither clear nor opaque, which an instant
  // switch would fail.
  clock->advance(100);
  auto* moving = static_cast<BubbleInkCell*>(bars->marker(0));
  EXPECT_GT(moving->fill.alpha(), 0);
  EXPECT_LT(moving->fill.alpha(), 255);
  clock->advance(100);
  EXPECT_EQ(moving->fill.rgba(), 0xFF2196F3u);
  EXPECT_EQ(static_cast<BubbleInkCell*>(bars->marker(1))->fill.alpha(), 0);
  // Drops what the choice above may have recorded, so the count below covers only the click on the
  // check list.
  values.clear();

  make({.value = 0, .type = BubbleMenuType::checked, .list = labelled({u"Fit"_s, u"Original"_s})});
  auto* checks = kind<BubbleMenuItemChecked>();
  auto* glyph = static_cast<GlyphIcon*>(checks->marker(0));
  EXPECT_EQ(glyph->options().icon.codePoint(), BubbleMenuItemChecked::kCheckGlyph);
  EXPECT_EQ(glyph->paintColor().rgba(), kBlue);
  // The glyph of an unchosen row is transparent rather than absent and keeps its 16 of width, so
  // the labels line up.
  EXPECT_EQ(static_cast<GlyphIcon*>(checks->marker(1))->paintColor().alpha(), 0);
  EXPECT_EQ(checks->marker(1)->width(), 16);
  click(checks->rows()[1]);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], QVariant(1));
  // The label is stored beside the value, so the model can show the choice without searching its
  // options again.
  EXPECT_EQ(model->valueLabel, u"Original"_s);
}

TEST_F(ItemKindsTest, DisplaySettingsMatchBySizeFollowTypeAndHiDpiOnly) {
  const auto v = [](RDisplaySettingType s) { return QVariant::fromValue(s); };
  // The setting each row is compared with; a row changes only the fields its name gives, so a
  // failure points at one of them.
  const RDisplaySettingType chosen{.width = 1920, .height = 1080, .color = 32, .hiDPI = 1};
  struct Case {
    const char* name;
    RDisplaySettingType other;
    bool selected;
  };
  const std::vector<Case> cases = {
      {"colour depth only", {.width = 1920, .height = 1080, .color = 16, .hiDPI = 1}, true},
      {"split and screen fields", {.width = 1920, .height = 1080, .color = 32, .hiDPI = 1, .isSplitScreen = true,
                                   .screenIndex = 2}, true},
      {"hiDPI", {.width = 1920, .height = 1080, .color = 32, .hiDPI = 2}, false},
      {"width", {.width = 1280, .height = 1080, .color = 32, .hiDPI = 1}, false},
      {"follow type", {.width = 1920, .height = 1080, .color = 32, .hiDPI = 1,
                       .followType = RdisplayFollowSettingType::followVnccDisplay}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BubbleMenuItemChecked::isSelected(v(chosen), v(c.other)), c.selected);
  }
  // With the same special follow type on both sides the rest no longer counts: widths of 800 and
  // 1920 still match.
  EXPECT_TRUE(BubbleMenuItemChecked::isSelected(
      v({.width = 800, .followType = RdisplayFollowSettingType::followVnccDisplay}),
      v({.width = 1920, .hiDPI = 2, .followType = RdisplayFollowSettingType::followVnccDisplay})));
  EXPECT_TRUE(BubbleMenuItemChecked::isSelected(2, 2));
  // The parsed text is 2, and adding 1 makes it 3, so this compares 2 with 3.
  EXPECT_FALSE(BubbleMenuItemChecked::isSelected(2, u"2"_s.toInt() + 1));

  // In a check list the chosen setting's row is marked though its colour depth differs.
  QList<Option> options = {{.optionLabel = u"1280"_s, .value = v({.width = 1280, .height = 720, .color = 32})},
                           {.optionLabel = u"1920"_s, .value = v({.width = 1920, .height = 1080, .color = 16, .hiDPI = 1})}};
  // The first row differs in size. The second has a depth of 16 against 32 in the chosen setting
  // but the same size and hiDPI, so it is the marked one.
  make({.value = v(chosen), .type = BubbleMenuType::checked, .list = options});
  auto* list = kind<BubbleMenuItemChecked>();
  EXPECT_FALSE(list->isMarked(0));
  EXPECT_TRUE(list->isMarked(1));
}

TEST_F(ItemKindsTest, ACustomTipLinkOpensItsTooltipAndADisabledRowChangesNothing) {
  QList<Option> options = labelled({u"Smooth"_s, u"Pro"_s});
  // The body of the tip is built on request for the parent it is given. Its object name is what
  // inBubble() searches for.
  options[1].customTips = BubbleMenuTipsCustomModel{
      .tipsSpan =
          [](QWidget* parent) {
            auto* body = new QLabel(u"Rich body"_s, parent);
            body->setObjectName(u"richBody"_s);
            return body;
          },
      .linkTextBuilder = [](const AppLocalizations&) { return u"Why?"_s; }};
  options[0].disabled = true;
  options[0].tips = u"Not available"_s;
  make({.value = 1, .type = BubbleMenuType::checked, .list = options});
  auto* list = kind<BubbleMenuItemChecked>();
  EXPECT_EQ(list->customTipLink(0), nullptr);
  QLabel* link = list->customTipLink(1);
  ASSERT_NE(link, nullptr);
  // The style sheet is searched for the colour in its #ff3773f5 form, which is how HexArgb writes
  // it.
  EXPECT_TRUE(link->styleSheet().contains(QColor::fromRgba(kBlue).name(QColor::HexArgb)));
  enter(link);
  // The link's tip has no delay: advancing by zero is enough to run its timer, unlike the 500 ms
  // of an option's tip.
  clock->advance(0);
  EXPECT_TRUE(TooltipController::instance().isShown());
  ASSERT_NE(TooltipController::instance().bubble(), nullptr);
  EXPECT_NE(inBubble(u"richBody"_s), nullptr);
  leave(link);
  EXPECT_FALSE(TooltipController::instance().isShown());
  // A disabled row keeps its tooltip wrapper but ignores the click, so values stays empty.
  click(list->rows()[0]);
  EXPECT_TRUE(values.empty());
  EXPECT_NE(qobject_cast<PcMenuNormalTextTooltip*>(list->rows()[0]->parentWidget()), nullptr);
}

// ---- buttons ----

TEST_F(ItemKindsTest, ButtonRowsUseUpToTwoColumnsAndCloseTheMenuUnlessTheButtonKeepsItOpen) {
  EXPECT_EQ(BubbleMenuItemButtons::columns(1), 1);
  EXPECT_EQ(BubbleMenuItemButtons::columns(2), 2);
  EXPECT_EQ(BubbleMenuItemButtons::columns(3), 2);
  auto record = std::make_shared<Model>(Model{.title = u"Record"_s, .isMenuIng = true});
  auto shot = std::make_shared<Model>(Model{.title = u"Shot"_s, .autoCloseMenu = false});
  auto hidden = std::make_shared<Model>(Model{.title = u"Hidden"_s, .isShow = false});
  // The hidden button stands between the other two and is left out entirely, so shot is found at
  // index 1.
  make({.type = BubbleMenuType::buttons, .subList = {record, hidden, shot}}, true);
  auto* row = kind<BubbleMenuItemButtons>();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->buttons().size(), 2u);
  // 288 wide with 2 columns.
  EXPECT_EQ(row->buttons()[0]->width(), 132);
  EXPECT_EQ(row->buttons()[0]->height(), 44);
  QWidget* dot = row->runningDot(0);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->size(), QSize(4, 4));
  EXPECT_EQ(static_cast<BubbleInkCell*>(dot)->fill.rgba(), 0xFF00B42Au);
  // A button whose model is not running has no dot at all, not a transparent one.
  EXPECT_EQ(row->runningDot(1), nullptr);
  click(row->buttons()[1]);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], shot);
  // The tap reaches the handler, but this button has autoCloseMenu off, so the menu stays open.
  EXPECT_EQ(closes, 0);
  vn::kit::test::flushDeletes();
  // The tap may have rebuilt the row, so the old pointer is not used for the second click.
  row = kind<BubbleMenuItemButtons>();
  click(row->buttons()[0]);
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[1], record);
  EXPECT_EQ(closes, 1);

  auto* wide = own(new BubbleMenuItemButtons({.items = {record, shot}, .width = 272}, &window));
  EXPECT_EQ(wide->buttonWidth(), 124);
}

TEST_F(ItemKindsTest, ARunningButtonsStatusTooltipShowsASecondAfterEntryAndGoesOnLeaveOrTap) {
  auto running = std::make_shared<Model>(Model{.title = u"Recording"_s, .value = 0, .tipText = u"Recording"_s,
                                               .isMenuIng = true, .showIngWidget = true, .autoCloseMenu = false});
  auto* row = own(new BubbleMenuItemButtons({.items = {running}, .width = 288,
                                             .onTap = [this](const std::shared_ptr<Model>& m) { taps.push_back(m); }},
                                            &window));
  TooltipController& tips = TooltipController::instance();
  enter(row->buttons()[0]);
  // This tip waits a full second, twice as long as the tips of options.
  clock->advance(999);
  EXPECT_FALSE(tips.isShown());
  clock->advance(1);
  ASSERT_TRUE(tips.isShown());
  QWidget* box = inBubble(u"bubbleButtonsStatusTip"_s);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), QSize(230, 24));
  // Leaving hides it at once, with no time passing on the clock.
  leave(row->buttons()[0]);
  EXPECT_FALSE(tips.isShown());
  enter(row->buttons()[0]);
  clock->advance(1000);
  ASSERT_TRUE(tips.isShown());
  // The tap does two things: it takes the tip away and still reports the model.
  click(row->buttons()[0]);
  EXPECT_FALSE(tips.isShown());
  EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ItemKindsTest, TheTextButtonsOfALabelRowReportTheirModelAndNeverCloseTheMenu) {
  auto more = std::make_shared<Model>(Model{.title = u"More"_s});
  make({.title = u"Quality"_s, .type = BubbleMenuType::labelButton, .labelList = {more}});
  auto* wrap = kind<BubbleHoverTextButtonsWrap>();
  ASSERT_NE(wrap, nullptr);
  ASSERT_EQ(wrap->texts().size(), 1u);
  click(reinterpret_cast<QWidget*>(wrap->texts()[0]));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], more);
  // The model keeps its default closing behaviour, yet a text button leaves the menu open. The
  // same default on a button of a button row closes it.
  EXPECT_EQ(closes, 0);
}

// ---- collapsed ----

TEST_F(ItemKindsTest, ACollapsedGroupOpensOnItsFirstTapAndAnAlwaysOpenOneHasNoToggle) {
  // Builds fresh labels for the parent it is given, so it can serve both groups below although
  // make() deletes the first with its children.
  const auto children = [](QWidget* parent) {
    return QList<QWidget*>{new QLabel(u"one"_s, parent), new QLabel(u"two"_s, parent)};
  };
  make({.type = BubbleMenuType::collapsed, .isAlwaysExpand = true}, true, children);
  auto* always = kind<BubbleMenuItemCollapsed>();
  ASSERT_NE(always, nullptr);
  // A group that is always open has nothing to toggle, so the row is missing rather than disabled.
  EXPECT_EQ(always->toggleRow(), nullptr);
  EXPECT_TRUE(always->childrenBox()->isVisible());
  EXPECT_EQ(always->childrenBox()->findChildren<QLabel*>().size(), 2);

  make({.type = BubbleMenuType::collapsed,
        .expandTipTextBuilder = [](const AppLocalizations&) { return std::optional<QString>(u"Show more"_s); },
        .collapseTipTextBuilder = [](const AppLocalizations&) { return std::optional<QString>(u"Show less"_s); }},
       true, children);
  auto* group = kind<BubbleMenuItemCollapsed>();
  ASSERT_NE(group->toggleRow(), nullptr);
  // isExpanded is off by default, so the children start hidden and the text offers to show more.
  EXPECT_FALSE(group->childrenBox()->isVisible());
  EXPECT_EQ(group->toggleText(), u"Show more"_s);
  click(group->toggleRow());
  EXPECT_TRUE(group->childrenBox()->isVisible());
  // The new state is written to the model and not just to the widget, so whoever handles the tap
  // can read it there.
  EXPECT_TRUE(model->isExpanded);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_TRUE(taps[0]->isExpanded);
  EXPECT_EQ(group->toggleText(), u"Show less"_s);
  EXPECT_EQ(closes, 0);
}

// ---- sliders ----

TEST_F(ItemKindsTest, ASegmentedSliderReadsTheModelsValueWithinItsRange) {
  const BubbleSegSliderModel bitrate{.divisions = 10, .min = 0.5, .max = 1.5};
  struct Case {
    QVariant value;
    double shown;
  };
  // Covers both ends and the conversions: 0.3 is raised to 0.5 and 9.0 lowered to 1.5, the text
  // 1.2 is parsed, text that is no number falls back to the minimum, and the int 1 counts as 1.0.
  for (const Case& c : std::vector<Case>{{0.3, 0.5}, {u"1.2"_s, 1.2}, {u"x"_s, 0.5}, {1, 1.0}, {9.0, 1.5}}) {
    SCOPED_TRACE(c.value.toString().toStdString());
    auto m = std::make_shared<Model>(Model{.value = c.value, .segSlider = bitrate});
    auto* s = own(new BubbleMenuItemSegmentSlider({.model = m}, &window));
    EXPECT_DOUBLE_EQ(s->value(), c.shown);
    // The inner slider holds a position rather than the value itself, so the expected value is
    // converted before comparing.
    EXPECT_EQ(s->slider()->value(), s->positionOf(c.shown));
  }
  // Given the model again, it follows a value changed elsewhere.
  auto m = std::make_shared<Model>(Model{.value = 1.0, .segSlider = bitrate});
  auto* s = own(new BubbleMenuItemSegmentSlider({.model = m}, &window));
  m->value = 1.4;
  // The pointer is the same as before, so an update that compared only pointers would miss the new
  // value.
  s->setOptions({.model = m});
  EXPECT_DOUBLE_EQ(s->value(), 1.4);
  // Without a slider model: 0 to 10 in 10 steps, no labels.
  auto bare = std::make_shared<Model>(Model{.value = 3});
  s = own(new BubbleMenuItemSegmentSlider({.model = bare}, &window));
  EXPECT_EQ(s->minimum(), 0);
  EXPECT_EQ(s->maximum(), 10);
  EXPECT_EQ(s->divisions(), 10);
  EXPECT_EQ(s->scaleLabels(), nullptr);
}

TEST_F(ItemKindsTest, ADragReportsOnceAtItsEndAndTheLabelsMarkTheEndsAndMiddle) {
  const BubbleSegSliderModel bitrate{
      .divisions = 10, .min = 0.5, .max = 1.5,
      .scaleLabels = {[](const AppLocalizations&) { return std::optional<QString>(u"Smooth"_s); },
                      [](const AppLocalizations&) { return std::optional<QString>(u"Balanced"_s); },
                      [](const AppLocalizations&) { return std::optional<QString>(u"Clear"_s); }}};
  make({.value = 1.0, .type = BubbleMenuType::segSlider, .segSlider = bitrate});
  auto* s = kind<BubbleMenuItemSegmentSlider>();
  ASSERT_NE(s, nullptr);
  PexaShapedSlider* track = s->slider();
  EXPECT_EQ(track->height(), 40);
  const QRectF r = track->trackRect();
  // The range from 0.5 to 1.5 is exactly 1 wide, so v - 0.5 is already the fraction of the track:
  // 1.3 lies at 0.8 of its width.
  const auto at = [&](double v) { return QPoint(int(std::lround(r.left() + r.width() * (v - 0.5))), track->height() / 2); };
  QTest::mousePress(track, Qt::LeftButton, {}, at(1.0));
  QTest::mouseMove(track, at(1.1));
  QTest::mouseMove(track, at(1.2));
  QTest::mouseMove(track, at(1.3));
  EXPECT_TRUE(values.empty());
  QTest::mouseRelease(track, Qt::LeftButton, {}, at(1.3));
  ASSERT_EQ(values.size(), 1u);
  // The pixel was rounded, but the value snaps to a step of 1.0 / 10 = 0.1, so it comes out as 1.3
  // almost exactly.
  EXPECT_NEAR(values[0].toDouble(), 1.3, 1e-9);
  EXPECT_EQ(closes, 0);
  QWidget* labels = s->scaleLabels();
  ASSERT_NE(labels, nullptr);
  const QList<QLabel*> texts = labels->findChildren<QLabel*>();
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0]->text(), u"Smooth"_s);
  EXPECT_EQ(texts[2]->text(), u"Clear"_s);
  // Under the ends and the middle of the track, 10 in from both sides, raised 8 into the slider.
  EXPECT_EQ(texts[0]->geometry().left(), 10);
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge;
  // bottom() below needs the same.
  EXPECT_EQ(texts[2]->geometry().right() + 1, labels->width() - 10);
  // The margin of 12 allows for the text's own width, which depends on the font.
  EXPECT_NEAR(texts[1]->geometry().center().x(), labels->width() / 2.0, 12);
  EXPECT_EQ(labels->geometry().top(), track->geometry().bottom() + 1 - 8);
}

TEST_F(ItemKindsTest, ADisabledSegmentedSliderDrawsFaintReportsNothingAndShowsItsTip) {
  make({.value = 1.0,
        .type = BubbleMenuType::segSlider,
        .hoverTipTextBuilder = [](const AppLocalizations&) {
          return std::optional<QString>(u"Bitrate adjustment is only supported in Game Mode"_s);
        },
        .disabled = true,
        .segSlider = BubbleSegSliderModel{.divisions = 10, .min = 0.5, .max = 1.5}});
  auto* s = kind<BubbleMenuItemSegmentSlider>();
  ASSERT_TRUE(s->isDisabledState());
  PexaShapedSlider* track = s->slider();
  const PexaThemeExtension& theme = vn::kit::theme(s);
  EXPECT_EQ(track->options().theme.activeTrackColor, theme.text5);
  EXPECT_EQ(track->options().thumb.ringColor, theme.text5);
  EXPECT_EQ(track->options().theme.overlayRadius, 8);
  // The height is twice the overlay radius of 8; the enabled slider is 40 high.
  EXPECT_EQ(track->height(), 16);
  // 10 above and 10 below the slider.
  QWidget* column = track->parentWidget();
  // Above the slider come at least its 10 of padding and 16 more, hence a lower bound and not an
  // exact position.
  EXPECT_GE(track->y(), 10 + 16);
  EXPECT_EQ(column->height() - (track->geometry().bottom() + 1), 10);
  // The points lie on the track but are mapped to the outer widget, which the events are sent to.
  // From 10 to 200 would be a long drag if the slider took it.
  const QPoint from = track->mapTo(s, QPoint(10, 8));
  const QPoint to = track->mapTo(s, QPoint(200, 8));
  QTest::mousePress(s, Qt::LeftButton, {}, from);
  QTest::mouseRelease(s, Qt::LeftButton, {}, to);
  EXPECT_TRUE(values.empty());
  EXPECT_DOUBLE_EQ(s->value(), 1.0);
  // One tip: the slider's own, not a second one of the row around it.
  const QList<PcMenuNormalTextTooltip*> tips = item->findChildren<PcMenuNormalTextTooltip*>();
  // A second tooltip from the surrounding item would show the same text twice for one hover.
  ASSERT_EQ(tips.size(), 1);
  PcMenuNormalTextTooltip* tip = tips[0];
  ASSERT_TRUE(s->isAncestorOf(tip));
  EXPECT_EQ(tip->tooltip()->options().message, u"Bitrate adjustment is only supported in Game Mode"_s);
  enter(tip);
  clock->advance(499);
  EXPECT_FALSE(tip->tooltip()->isShown());
  clock->advance(1);
  EXPECT_TRUE(tip->tooltip()->isShown());
}

TEST_F(ItemKindsTest, TheSegmentedTrackRunsTenInFromTheBoxWithNineMarks) {
  const SegmentedSliderTrackShape shape{.segments = 10, .dotRadius = 1, .dotColor = Qt::white, .horizontalInset = 10};
  // The inset of 10 is taken from both sides, so 288 leaves 10 to 278, and the height of 6 is
  // centred in 40: (40 - 6) / 2 = 17.
  const QRectF track = shape.getPreferredRect(QRectF(0, 0, 288, 40), SliderThemeData{.trackHeight = 6});
  EXPECT_EQ(track.left(), 10);
  EXPECT_EQ(track.right(), 278);
  EXPECT_EQ(track.top(), 17);
  const QList<QPointF> marks = shape.dotCentres(track);
  // Ten segments have nine inner borders, and the ends get no mark. The track is 268 wide, so a
  // segment is 26.8 and the first mark lies at 10 + 26.8 = 36.8.
  ASSERT_EQ(marks.size(), 9);
  EXPECT_NEAR(marks[0].x(), 36.8, 1e-9);
  EXPECT_NEAR(marks[1].x() - marks[0].x(), 26.8, 1e-9);
}

TEST_F(ItemKindsTest, ThePlainSliderShowsTheModelsWholeNumberOrItsDefault) {
  struct Case {
    QVariant value;
    int shown;
  };
  // A missing value and text that is no number both give the default of 32. A fraction is cut off,
  // not rounded: 45.7 shows 45.
  for (const Case& c : std::vector<Case>{{QVariant(), 32}, {45.7, 45}, {u"abc"_s, 32}, {70, 70}}) {
    SCOPED_TRACE(c.value.toString().toStdString());
    make({.value = c.value, .type = BubbleMenuType::slider});
    auto* s = kind<BubbleMenuItemSlider>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width(), 192);
    EXPECT_EQ(s->slider()->value(), c.shown);
    EXPECT_EQ(s->slider()->options().defaultValue, 32);
    EXPECT_EQ(s->valueText()->text(), QString::number(c.shown));
  }
  // A change of the slider goes into the model and the text beside it. The widget is looked up
  // again afterwards in case the item was rebuilt.
  kind<BubbleMenuItemSlider>()->slider()->refreshValue(55);
  EXPECT_EQ(model->value, QVariant(55));
  EXPECT_EQ(kind<BubbleMenuItemSlider>()->valueText()->text(), u"55"_s);
  EXPECT_EQ(closes, 0);
}

// ---- screen layout and split switch ----

TEST_F(ItemKindsTest, TheScreenLayoutScalesTheDisplaysIntoItsMap) {
  using L = BubbleMenuItemScreenLayout;
  const QList<QRectF> two = L::boxes({{.x = 0, .y = 0, .width = 1920, .height = 1080},
                                      {.x = 1920, .y = 0, .width = 1920, .height = 1080}});
  ASSERT_EQ(two.size(), 2);
  // Together the displays span 3840 x 1080 and may fill 180 x 108 of the 200 x 120 map. The width
  // decides: 180 / 3840 makes 1920 into 90 and 1080 into 50.625, centred at (120 - 50.625) / 2 =
  // 34.6875.
  EXPECT_DOUBLE_EQ(two[0].width(), 90);
  EXPECT_DOUBLE_EQ(two[0].height(), 50.625);
  EXPECT_DOUBLE_EQ(two[0].left(), 10);
  EXPECT_DOUBLE_EQ(two[0].top(), 34.6875);
  EXPECT_DOUBLE_EQ(two[1].left(), 100);
  const QList<QRectF> left = L::boxes({{.x = 0, .y = 0, .width = 1920, .height = 1080},
                                       {.x = -1920, .y = 0, .width = 1920, .height = 1080}});
  // Positions count from the leftmost display, so one at -1920 starts at the margin of 10 and the
  // one at 0 moves to 100.
  EXPECT_DOUBLE_EQ(left[1].left(), 10);
  EXPECT_DOUBLE_EQ(left[0].left(), 100);
  const QList<QRectF> one = L::boxes({{.x = 100, .y = 50, .width = 1920, .height = 1080}});
  // A single display fills the width whatever its own offset is: 100 and 50 are taken off before
  // scaling.
  EXPECT_DOUBLE_EQ(one[0].width(), 180);
  EXPECT_DOUBLE_EQ(one[0].left(), 10);
  EXPECT_NEAR(one[0].center().y(), 60, 1e-9);
  const QList<QRectF> upright = L::boxes({{.x = 0, .y = 0, .width = 1080, .height = 1920}});
  // Here the height decides: 1920 is scaled to 108, nine tenths of the map's 120.
  EXPECT_DOUBLE_EQ(upright[0].height(), 108);
  EXPECT_TRUE(L::boxes({}).isEmpty());
  // Displays without any extent give no scale to divide by, so no boxes come back instead of
  // endless numbers.
  EXPECT_TRUE(L::boxes({{.x = 5, .y = 5, .width = 0, .height = 0}}).isEmpty());

  make({.type = BubbleMenuType::screenLayout});
  EXPECT_EQ(kind<L>()->size(), QSize(0, 0));
  make({.type = BubbleMenuType::screenLayout,
        .screenDetails = std::make_shared<QList<RDisplayDetail>>(QList<RDisplayDetail>{{.width = 0, .height = 0}})});
  // Details are present but yield no boxes, so no map is made for them.
  EXPECT_EQ(kind<L>()->map(), nullptr);
}

TEST_F(ItemKindsTest, TheScreenLayoutHighlightsTheDisplayHoveredInTheScreenGrid) {
  // The one link between the layout and the grid below: neither knows the other, and both hold
  // this notifier through their models.
  auto notifier = std::make_shared<BubbleHoveredValueNotifier>();
  auto details = std::make_shared<QList<RDisplayDetail>>(
      QList<RDisplayDetail>{{.x = 0, .y = 0, .width = 1920, .height = 1080}, {.x = 1920, .y = 0, .width = 1920, .height = 1080}});
  make({.title = u"Layout"_s, .type = BubbleMenuType::screenLayout, .screenDetails = details,
        .hoveredValueNotifier = notifier});
  auto* layout = kind<BubbleMenuItemScreenLayout>();
  ASSERT_NE(layout->map(), nullptr);
  EXPECT_EQ(layout->width(), 232);
  EXPECT_EQ(layout->map()->size(), QSize(200, 120));
  EXPECT_FALSE(layout->hoveredIndex());
  // The grid of the same menu writes the notifier as the pointer moves over its cells.
  BubbleMenuItem grid({.model = std::make_shared<Model>(Model{.value = 0, .type = BubbleMenuType::screenGridV2,
                                                              .list = labelled({u"1"_s, u"2"_s}),
                                                              .hoveredValueNotifier = notifier}),
                       .menuData = data},
                      &window);
  // The grid is a local variable with the window as its parent. It is destroyed at the end of the
  // test, before the window, and so is not deleted twice.
  grid.show();
  QCoreApplication::processEvents();
  const QList<QWidget*> cells = grid.findChildren<QWidget*>(u"bubbleMenuItemScreenCell"_s);
  ASSERT_EQ(cells.size(), 2);
  enter(cells[0]);
  EXPECT_EQ(layout->hoveredIndex(), 0);
  leave(cells[0]);
  // The leave before this clears the index, so 1 can only come from entering the second cell.
  enter(cells[1]);
  EXPECT_EQ(layout->hoveredIndex(), 1);
  const QImage shot = layout->map()->grab().toImage();
  const QRectF box = layout->boxes()[1];
  // The sample lies 6 in from the corner, within the box and off its edge. The other display is
  // sampled at the same place to show that just one is highlighted.
  EXPECT_EQ(shot.pixelColor(int(box.left() + 6), int(box.top() + 6)).rgba(), kBlue);
  const QRectF other = layout->boxes()[0];
  EXPECT_NE(shot.pixelColor(int(other.left() + 6), int(other.top() + 6)).rgba(), kBlue);
  leave(cells[1]);
  EXPECT_FALSE(layout->hoveredIndex());
}

TEST_F(ItemKindsTest, TheSplitSwitchIsFixedWhileDisabledAndOtherwiseWritesReportsAndStaysOpen) {
  make({.title = u"Screens"_s, .value = u"yes"_s, .type = BubbleMenuType::splitScreenSwitch,
        .hoverTipTextBuilder = [](const AppLocalizations&) {
          return std::optional<QString>(u"Split-screen mode supports up to 5 displays"_s);
        },
        .disabled = true, .autoCloseMenu = false});
  auto* row = kind<BubbleMenuItemSplitScreenSwitch>();
  ASSERT_NE(row, nullptr);
  // QVariant's own toBool would read this text as true, but the row shows the switch as off.
  EXPECT_FALSE(row->_currentValue());
  EXPECT_FALSE(row->switchWidget()->options().enabled);
  EXPECT_FALSE(row->switchWidget()->options().canToggle);
  EXPECT_EQ(*row->switchWidget()->options().disabledInactiveColor, vn::kit::theme(row).fill2);
  auto* tip = item->findChild<PcMenuNormalTextTooltip*>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->tooltip()->options().message, u"Split-screen mode supports up to 5 displays"_s);
  // The click lands on the switch itself, so it is the disabled state that keeps the tap from
  // being reported.
  click(row->switchWidget());
  EXPECT_TRUE(taps.empty());

  make({.title = u"Screens"_s, .value = false, .type = BubbleMenuType::splitScreenSwitch, .autoCloseMenu = false});
  row = kind<BubbleMenuItemSplitScreenSwitch>();
  EXPECT_EQ(*row->switchWidget()->options().inactiveColor, vn::kit::theme(row).fill4);
  EXPECT_TRUE(row->splitLabel()->styleSheet().contains(vn::kit::theme(row).text1.name(QColor::HexArgb)));
  // Calls the switch's change handler directly, which leaves its drawing and mouse handling out of
  // this check.
  row->switchWidget()->options().onChanged(true);
  EXPECT_EQ(model->value, QVariant(true));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], QVariant(true));
  // The model has autoCloseMenu off, so the change is written and reported while the menu stays
  // open.
  EXPECT_EQ(closes, 0);

  // Outside the PC menu the label takes a fixed grey in place of the theme's text1 colour used
  // above.
  make({.value = true, .type = BubbleMenuType::splitScreenSwitch}, false);
  row = kind<BubbleMenuItemSplitScreenSwitch>();
  EXPECT_TRUE(row->splitLabel()->styleSheet().contains(u"#ff7c7d80"_s));
  EXPECT_TRUE(row->switchWidget()->options().enabled);
}

}  // namespace
