/*
 * Checks that copying a record keeps its fields, that its geometry is written in a fixed order,
 * and that its hooks reach the owner and the toolbar. A small QObject with counters takes the
 * toolbar's place, and filledData supplies a record whose values differ from the defaults almost
 * throughout. Both pointers given to filledData must outlive the calls made through the record.
 */
#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <memory>

#include "bubble_menu_data.h"
#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands where the toolbar registers itself.
class RecordingMenuState final : public QObject {
  Q_OBJECT

 public:
  int refreshed = 0;
  int closed = 0;

  // The two method names must match the strings that BubbleMenuData invokes, and Q_INVOKABLE is
  // what lets the lookup find them.
  Q_INVOKABLE void refreshMenuList() { ++refreshed; }
  Q_INVOKABLE void closeMenuList() { ++closed; }
};

// Non-default values make a field lost in copying show up as a difference; isForceCol alone stays
// at its default.
BubbleMenuData filledData(QObject* state, int* taps) {
  BubbleMenuData data;
  data.screenPortrait = true;
  data.screenWidth = 1280;
  data.screenHeight = 800;
  data.topPadding = 1;
  data.bottomPadding = 2;
  data.leftPadding = 3;
  data.rightPadding = 4;
  data.menuWidth = 140;
  data.menuList = {std::make_shared<BubbleMenuItemModel>()};
  data.expandMenuIconList = {std::make_shared<BubbleMenuItemModel>(), std::make_shared<BubbleMenuItemModel>()};
  data.controlMobileBottonList = {std::make_shared<BubbleMenuItemModel>()};
  // The pointer is captured by value, so every copy of the handler counts into the caller's same
  // integer.
  data.tapHandler = [taps](const std::shared_ptr<BubbleMenuItemModel>&) { ++*taps; };
  data.menuState = state;
  data.isForceRow = true;
  data.isFullScreen = true;
  data.bodyTitleBarHeight = 32;
  data.enableControl = false;
  data.shouldCloseMenu = true;
  return data;
}

void expectSameButCloseRequest(const BubbleMenuData& a, const BubbleMenuData& b) {
  EXPECT_EQ(a.toJson(), b.toJson());
  EXPECT_EQ(a.menuWidth, b.menuWidth);
  // Shared pointers compare by address, so equal lists mean the very same items and not merely
  // similar ones.
  EXPECT_EQ(a.menuList, b.menuList);
  EXPECT_EQ(a.expandMenuIconList, b.expandMenuIconList);
  EXPECT_EQ(a.controlMobileBottonList, b.controlMobileBottonList);
  EXPECT_EQ(a.menuState, b.menuState);
  EXPECT_EQ(a.enableControl, b.enableControl);
  // std::function objects cannot be compared with each other, so only their presence is checked
  // here; the tap below shows that the copied handler works.
  EXPECT_EQ(bool(a.tapHandler), bool(b.tapHandler));
}

TEST(BubbleMenuDataTest, CopyKeepsEverythingButTheOneShotCloseRequest) {
  RecordingMenuState state;
  int taps = 0;
  const BubbleMenuData data = filledData(&state, &taps);
  const BubbleMenuData copy = data.copyWith();
  expectSameButCloseRequest(data, copy);
  // The source has the request set to true, so this fails if the flag is simply copied.
  EXPECT_FALSE(copy.shouldCloseMenu);
  // Items are shared, not cloned: the owner's in-place changes reach every copy.
  EXPECT_EQ(copy.expandMenuIconList[0].get(), data.expandMenuIconList[0].get());
  copy.handlingTapEvents(copy.menuList[0]);
  EXPECT_EQ(taps, 1);

  // isForceRow is true in the source, so giving false checks that an explicit false is told apart
  // from an absent change.
  const BubbleMenuData changed =
      data.copyWith({.screenWidth = 1920, .isForceRow = false, .isForceCol = true, .shouldCloseMenu = true});
  EXPECT_EQ(changed.screenWidth, 1920);
  EXPECT_EQ(changed.screenHeight, 800);
  EXPECT_FALSE(changed.isForceRow);
  EXPECT_TRUE(changed.isForceCol);
  EXPECT_TRUE(changed.shouldCloseMenu);
  // menuWidth has no entry in Changes and must come through from the source.
  EXPECT_EQ(changed.menuWidth, 140);
  // A present but empty list replaces the two icons, while the menu list that was not given keeps
  // its one item.
  const BubbleMenuData emptied = data.copyWith({.expandMenuIconList = BubbleMenuItemList{}});
  EXPECT_TRUE(emptied.expandMenuIconList.isEmpty());
  EXPECT_EQ(emptied.menuList.size(), 1);
}

TEST(BubbleMenuDataTest, JsonHoldsTheGeometryInItsOrder) {
  RecordingMenuState state;
  int taps = 0;
  const BubbleMenuData data = filledData(&state, &taps);
  // In JSON the whole number 1280 has no decimal, whereas the text form below prints zero as 0.0.
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(data.toJson())),
            R"({"screenPortrait":true,"screenWidth":1280,"screenHeight":800,"topPadding":1,"bottomPadding":2,)"
            R"("leftPadding":3,"rightPadding":4,"isForceRow":true,"isForceCol":false,"isFullScreen":true,)"
            R"("bodyTitleBarHeight":32})");
  EXPECT_EQ(BubbleMenuData().toString(),
            u"{screenPortrait: false, screenWidth: 0.0, screenHeight: 0.0, topPadding: 0.0, bottomPadding: 0.0, "
            "leftPadding: 0.0, rightPadding: 0.0, isForceRow: false, isForceCol: false, isFullScreen: false, "
            "bodyTitleBarHeight: 0.0}"_s);
}

TEST(BubbleMenuDataTest, HooksReachTheRegisteredToolbarAndNothingWithoutOne) {
  BubbleMenuData data;
  // No handler and no toolbar: nothing happens, nothing fails.
  data.handlingTapEvents(std::make_shared<BubbleMenuItemModel>());
  data.refreshMenu();
  data.closeMenu();

  auto state = std::make_unique<RecordingMenuState>();
  data.menuState = state.get();
  // The copy is made after registration, so the calls below also show that menuState is carried
  // over.
  const BubbleMenuData copy = data.copyWith();
  copy.refreshMenu();
  copy.closeMenu();
  copy.closeMenu();
  // The counts can be read at once, with no event loop, because the calls are direct.
  EXPECT_EQ(state->refreshed, 1);
  EXPECT_EQ(state->closed, 2);
  // A toolbar that has gone is not called.
  state.reset();
  // There is no counter left to read: the QPointer is null by now, and the test passes if both
  // calls return without touching the destroyed object.
  copy.refreshMenu();
  copy.closeMenu();
}

}  // namespace

#include "bubble_menu_data_test.moc"
