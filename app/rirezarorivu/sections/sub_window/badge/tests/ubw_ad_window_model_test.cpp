#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>

#include "await_task.h"
#include "cbor_frame.h"
#include "multi_window.h"
#include "ubw_ad_window_model.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::toolkit::cborMap;

namespace {

constexpr qint64 kAdWindow = 6;

class AdWindowTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow(QString::number(kAdWindow));
  }
  UbwAdVM viewModel(const QString& rootType) {
    UbwAdWindowModel model = UbwAdWindowModel::fromJson(
        cborMap(u"rootType"_s, rootType, u"keyCode"_s, u"Advertising"_s, u"windowId"_s, QString::number(kAdWindow)));
    return UbwAdVM(model, vn::toolkit::WindowController(host, kAdWindow));
  }
};

TEST(UbwAdWindowModelTest, ReadsLenientlyAndWritesItsKeysInOrder) {
  const UbwAdWindowModel model = UbwAdWindowModel::fromJson(
      cborMap(u"rootType"_s, u"advertising"_s, u"mediaId"_s, u"12"_s, u"bannerId"_s, 7.0, u"positionId"_s, u"x"_s,
              u"trackUrl"_s, 42, u"subWindowIsMore"_s, false, u"clearBackgroundColor"_s, true));
  EXPECT_EQ(model.mediaId, 12);
  EXPECT_EQ(model.bannerId, 7);
  EXPECT_EQ(model.positionId, 0);
  EXPECT_EQ(model.picUrl, QString());
  EXPECT_EQ(model.trackUrl, u"42"_s);
  EXPECT_EQ(model.keyCode, QString());
  EXPECT_TRUE(model.subWindowIsMore);
  EXPECT_FALSE(model.clearBackgroundColor);

  const UbwAdWindowModel built(u"Advertising"_s, u"advertising"_s, u"p"_s, u"t"_s, u"l"_s, u"_blank"_s, 1, 2, 3,
                               u"u"_s, u"pop"_s, 4, u"j"_s);
  EXPECT_EQ(built.windowId, u"-1"_s);
  const QCborMap json = built.toJsonFullMap();
  QStringList keys;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"picUrl"_s,
                               u"trackUrl"_s, u"landingUrl"_s, u"target"_s, u"mediaId"_s, u"positionId"_s,
                               u"bannerId"_s, u"userId"_s, u"adType"_s, u"advertisementId"_s, u"jumpUrl"_s}));
  EXPECT_EQ(UbwAdWindowModel::fromJson(json).toJsonFullMap(), json);
}

// The pop-up ends at 440 x 240 with margins of 5 whatever frame it was created with, and leaves
// the stack when it closes.
TEST_F(AdWindowTest, PopUpTakesItsSizeAtTheBottomRightAndLeavesTheStack) {
  UbwAdVM vm = viewModel(u"advertising"_s);
  int changes = 0;
  QObject::connect(&vm, &UbwAdVM::changed, [&changes] { ++changes; });
  awaitTask(vm.updateWindowSize());
  EXPECT_EQ(host.operationNames(kAdWindow), (QStringList{u"setCornerRadius"_s, u"setAlignmentPosition"_s}));
  EXPECT_EQ(host.operations.at(0).arguments.value(u"radius"_s).toInteger(), 6);
  const QCborMap place = host.operations.at(1).arguments;
  EXPECT_EQ(place.value(u"w"_s).toDouble(), 440);
  EXPECT_EQ(place.value(u"h"_s).toDouble(), 240);
  EXPECT_EQ(place.value(u"v"_s).toDouble(), 5);
  EXPECT_EQ(place.value(u"hm"_s).toDouble(), 5);
  EXPECT_EQ(place.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::bottomRight));
  EXPECT_EQ(changes, 1);

  awaitTask(vm.closeMyselfWindow());
  ASSERT_FALSE(host.calls.isEmpty());
  EXPECT_EQ(host.calls.first().method, u"methodRightBottomDelete"_s);
  EXPECT_EQ(host.calls.first().arguments.toMap().value(u"keyCode"_s).toString(), u"Advertising"_s);
}

// The panel beside the main window keeps the place the framework gave it and is no stack member.
TEST_F(AdWindowTest, AttachedPanelOnlyGetsItsCorners) {
  UbwAdVM vm = viewModel(u"homeRightAd"_s);
  awaitTask(vm.updateWindowSize());
  EXPECT_EQ(host.operationNames(kAdWindow), QStringList{u"setCornerRadius"_s});
  awaitTask(vm.closeMyselfWindow());
  EXPECT_FALSE(host.callNames().contains(u"methodRightBottomDelete"_s));
}

}  // namespace
