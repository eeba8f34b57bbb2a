#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include "await_task.h"
#include "cbor_frame.h"
#include "multi_window.h"
#include "ubw_ad_window_model.h"
#include "ubw_ad_window_widget.h"
#include "hover/pexa_icon_button.h"
#include "image/pexa_image.h"
#include "wait_until.h"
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

// The least ad root: placed by its view model at start, recorded as this engine's model, closed
// once by its close mark or by a click on the picture, which the main window is told of first.
TEST_F(AdWindowTest, LeastRootPlacesItselfAndClosesOnceByItsMarkOrAClick) {
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "click" : "close mark");
    host.calls.clear();
    host.operations.clear();
    UbwAdWindowWidget ad(cborMap(u"rootType"_s, u"advertising"_s, u"keyCode"_s, u"Advertising"_s, u"windowId"_s,
                                 u"-1"_s, u"mediaId"_s, u"12"_s, u"adType"_s, u"pop"_s, u"landingUrl"_s,
                                 u"https://ads.invalid/landing"_s),
                         kAdWindow);
    ad.resize(440, 240);
    ad.show();
    ASSERT_TRUE(vn::test::waitUntil([&] { return host.operationNames(kAdWindow).contains(u"setAlignmentPosition"_s); }));
    const auto own = AppSubWindowManger::share().entry(u"Advertising"_s);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->windowId, QString::number(kAdWindow));
    EXPECT_EQ(ad.picture()->geometry(), ad.rect());
    EXPECT_EQ(ad.closeMark()->geometry().right(), 440 - 8 - 1);
    if (byClick) {
      QTest::mouseClick(ad.picture(), Qt::LeftButton, {}, QPoint(100, 100));
      QTest::mouseClick(ad.picture(), Qt::LeftButton, {}, QPoint(100, 100));
    } else {
      QTest::mouseClick(ad.closeMark(), Qt::LeftButton, {}, ad.closeMark()->rect().center());
      ad.closeAd();
    }
    ASSERT_TRUE(vn::test::waitUntil([&] { return host.callNames().contains(u"methodRightBottomDelete"_s); }));
    QCoreApplication::processEvents();
    const QStringList names = host.callNames();
    EXPECT_EQ(names.count(u"methodRightBottomDelete"_s), 1) << names.join(u',').toStdString();
    EXPECT_EQ(names.count(u"handleClickAdv"_s), byClick ? 1 : 0) << names.join(u',').toStdString();
    if (byClick) {
      const QCborMap click = host.calls.at(names.indexOf(u"handleClickAdv"_s)).arguments.toMap();
      EXPECT_EQ(click.value(u"mediaId"_s).toInteger(), 12);
      EXPECT_EQ(click.value(u"landingUrl"_s).toString(), u"https://ads.invalid/landing"_s);
      EXPECT_LT(names.indexOf(u"handleClickAdv"_s), names.indexOf(u"methodRightBottomDelete"_s));
    }
  }
}

}  // namespace
