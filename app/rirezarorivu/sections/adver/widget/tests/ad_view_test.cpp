// The engine's ad view driven through its own widgets: the close mark (the owner's callback, or
// the view hides itself), the close mark shown only while hovered, a click that opens the ad's
// track link and calls the owner, a click that needs a sign-in, and an owner's controller.
#include <QtCore/QScopeGuard>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ad_view.h"
#include "advert_op_utils.h"
#include "close_icon_btn.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

AdvertisementInfo pictureAd() {
  AdvertisementInfo ad;
  ad.advertisementId = 90011;
  ad.adType = u"VN_UIKIT_HOME"_s;
  // A local picture: no network fetch outlives the test.
  ad.mediaUrl = u"images/none.png"_s;
  ad.trackUrl = u"https://127.0.0.1:18443/ad-track/1"_s;
  ad.target = u"_blank"_s;
  ad.userId = u"300001"_s;
  return ad;
}

class AdViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdvertOpUtils::services().canHandleUrl = [](const QString&) { return false; };
    AdvertOpUtils::services().openBrowser = [this](QUrl url) -> QCoro::Task<> {
      opened << url.toString();
      co_return;
    };
  }
  void TearDown() override { AdvertOpUtils::resetServices(); }
  static CloseIconBtn* closeOf(AdView& view) { return view.findChild<CloseIconBtn*>(u"adClose"_s); }

  QStringList opened;
};

}  // namespace

TEST_F(AdViewTest, TheCloseMarkCallsTheOwnerOrHidesTheAd) {
  QWidget page;
  int closes = 0;
  AdView owned({.info = pictureAd(), .clickCloseIconCallBack = [&closes] { ++closes; },
                .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s)},
               &page);
  AdView alone({.info = pictureAd(), .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s)}, &page);
  page.show();
  EXPECT_EQ(owned.size(), QSize(190, 88));
  QTest::mouseClick(closeOf(owned), Qt::LeftButton);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(owned.isVisible());
  QTest::mouseClick(closeOf(alone), Qt::LeftButton);
  EXPECT_TRUE(alone.isClosed());
  EXPECT_FALSE(alone.isVisible());
  EXPECT_TRUE(opened.isEmpty()) << "closing opens nothing";
}

TEST_F(AdViewTest, ATextAdClosedOnHoverShowsItsMarkOnlyWhileThePointerIsOverIt) {
  AdStyleModel style = AdStyleModel::textStyleOne(u"VN_MAC_SEARCH"_s);
  style.closeButtonOnly = false;
  AdvertisementInfo ad;
  ad.title = u"Spring offer"_s;
  AdView view({.info = ad, .styleModel = style});
  view.resize(300, 48);
  view.show();
  EXPECT_FALSE(closeOf(view)->isVisible());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&view, &enter);
  EXPECT_TRUE(closeOf(view)->isVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&view, &leave);
  EXPECT_FALSE(closeOf(view)->isVisible());
}

TEST_F(AdViewTest, AClickOpensTheTrackLinkWithItsParametersAndCallsTheOwner) {
  int clicks = 0;
  AdView view({.info = pictureAd(), .clickPicCallBack = [&clicks] { ++clicks; },
               .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s)});
  view.show();
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 40));
  ASSERT_TRUE(vn::test::waitUntil([&] { return clicks == 1; }));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/ad-track/1?media_id=0&position_id=0&banner_id=0&userid=300001"_s});

  // A landing page that needs an account, with nobody signed in: nothing opens, the owner is not told.
  AdvertisementInfo device = pictureAd();
  device.landingUrl = u"vncc://device?from=ad"_s;
  int deviceClicks = 0;
  auto controller = std::make_shared<AdWidgetController>();
  {
    AdView needsAccount({.info = device, .clickPicCallBack = [&deviceClicks] { ++deviceClicks; },
                         .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s), .controller = controller});
    EXPECT_TRUE(controller->isAttached());
    controller->handleClick(nullptr);
    QTest::qWait(200);
  }
  EXPECT_EQ(deviceClicks, 0);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_FALSE(controller->isAttached()) << "the view let go of the owner's controller";
  controller->handleClick(nullptr);  // no view: nothing happens
}
