// The engine's ad view driven through its own widgets: the close mark (the owner's callback, or
// the view hides itself), the close mark shown only while hovered, a click that opens the ad's
// track link and calls the owner, a click that needs a sign-in, and an owner's controller.
#include <QtCore/QScopeGuard>
#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "ad_view.h"
#include "advert_op_utils.h"
#include "close_icon_btn.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "shell_events.h"
#include "theme_utils.h"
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
  style.showCloseIcon = false;
  style.showCloseOnHover = true;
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

// A text ad's default chip is the look's menu colour (white in the light look): its title is drawn
// dark on it, white on the dark look's chip, and follows a switch of look; a style's own colour
// stays.
TEST_F(AdViewTest, ATextAdsTitleReadsOnItsChipInEitherLookAndAfterASwitch) {
  QWidget page;
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  auto* theme =
      new PexaTheme(&page, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
  AdvertisementInfo ad;
  ad.title = u"Smart socket offer"_s;
  auto* view = new AdView({.info = ad, .styleModel = AdStyleModel::textStyleOne(u"VN_UIKIT_HARDWARES"_s)}, &page);
  AdStyleModel orange = AdStyleModel::textStyleOne(u"VN_MAC_SEARCH"_s);
  orange.textStyle.color = QColor(0xFFD25F00);
  auto* own = new AdView({.info = ad, .styleModel = orange}, &page);
  view->setGeometry(0, 0, 400, 40);
  own->setGeometry(0, 60, 400, 40);
  page.resize(420, 120);
  page.show();
  // How many pixels of the title's own rectangle are near `ink`, as the view paints it.
  const auto inked = [](AdView* shown, QRgb ink) {
    QCoreApplication::processEvents();
    const QImage painted = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QLabel* title = shown->findChild<QLabel*>(u"adTitle"_s);
    const QRect place = title == nullptr ? QRect() : title->geometry();
    int count = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
      for (int x = place.left(); x <= place.right(); ++x) {
        const QRgb p = painted.pixel(x, y);
        count += std::abs(qRed(p) - qRed(ink)) + std::abs(qGreen(p) - qGreen(ink)) + std::abs(qBlue(p) - qBlue(ink)) < 48;
      }
    }
    return count;
  };
  ASSERT_NE(view->findChild<QLabel*>(u"adTitle"_s), nullptr);
  EXPECT_GT(inked(view, vn::kit::theme(view).text1.rgb()), 20) << "the title is not drawn dark on the white chip";
  EXPECT_GT(inked(own, 0xFFD25F00), 20);

  theme->setExplicitMode(PexaThemeMode::dark);
  view->update();
  EXPECT_GT(inked(view, 0xFFFFFFFF), 20) << "the title is not white on the dark chip";
  EXPECT_GT(inked(own, 0xFFD25F00), 20);
}

TEST_F(AdViewTest, AClickOpensTheTrackLinkWithItsParametersAndCallsTheOwner) {
  int clicks = 0;
  AdView view({.info = pictureAd(), .clickPicCallBack = [&clicks] { ++clicks; },
               .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s)});
  view.show();
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 40));
  ASSERT_TRUE(vn::test::waitUntil([&] { return clicks == 1; }));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/ad-track/1?media_id=0&position_id=0&banner_id=0&userid=300001"_s});

  // A landing page that needs an account, clicked in the main window with nobody signed in: nothing
  // opens and the owner is not told; the ad waits for the sign-in page the click asks for.
  AdvertisementInfo device = pictureAd();
  device.landingUrl = u"vncc://device?from=ad"_s;
  device.trackUrl = u"https://127.0.0.1:18443/ad-track/2"_s;
  int deviceClicks = 0;
  int signInAsked = 0;
  const auto subscription = VNEventBus::registerSubscription<LoginRequestEvent>(
      u"ad-view-test"_s, [&signInAsked](const LoginRequestEvent& event) {
        if (event.loginMode == LoginMode::login && !event.force) ++signInAsked;
      });
  const auto unsubscribe = qScopeGuard([] {
    VNEventBus::unregisterSubscription(u"ad-view-test"_s);
    Global::needHandleAdvInfoBeforeLogin().setValue(QVariant());
  });
  auto controller = std::make_shared<AdWidgetController>();
  {
    AdView needsAccount({.info = device, .clickPicCallBack = [&deviceClicks] { ++deviceClicks; },
                         .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s), .controller = controller});
    EXPECT_TRUE(controller->isAttached());
    controller->handleClick(nullptr);
    ASSERT_TRUE(vn::test::waitUntil([&] { return signInAsked == 1; }));
  }
  EXPECT_EQ(deviceClicks, 0);
  EXPECT_EQ(opened.size(), 1);
  const QVariant kept = Global::needHandleAdvInfoBeforeLogin().value();
  ASSERT_TRUE(kept.canConvert<AdvertisementInfo>());
  EXPECT_EQ(kept.value<AdvertisementInfo>(), device);
  EXPECT_FALSE(controller->isAttached()) << "the view let go of the owner's controller";

  // Once signed in, the kept ad opens with its click parameters; anything else kept opens nothing.
  QWidget context;
  AdvertOpUtils::openKept(&context, kept);
  ASSERT_TRUE(vn::test::waitUntil([&] { return opened.size() == 2; }));
  EXPECT_EQ(opened.last(), u"https://127.0.0.1:18443/ad-track/2?media_id=0&position_id=0&banner_id=0&userid=300001"_s);
  AdvertOpUtils::openKept(&context, QVariant(u"ad-7"_s));
  AdvertOpUtils::openKept(&context, QVariant());
  QTest::qWait(100);
  EXPECT_EQ(opened.size(), 2);
  controller->handleClick(nullptr);  // no view: nothing happens
}

// The style lays the ad out: a text ad shows the lines the style allows (two without a limit), the
// last ending in an ellipsis when the title goes on; a picture's close sits inside the style's
// margin, or 8 from the top and the right; a style without a close shows none.
TEST_F(AdViewTest, TheStyleSetsTheTextsLinesAndThePicturesClose) {
  AdvertisementInfo ad;
  ad.title = u"Remote desks for the whole team, one click away from every device you own, wherever you are"_s;
  for (const auto& [limit, lines] : {std::pair{std::optional<int>(), 2}, std::pair{std::optional<int>(1), 1},
                                     std::pair{std::optional<int>(3), 3}}) {
    AdStyleModel style = AdStyleModel::textStyleOne(u"VN_UIKIT_REMOTE_ON"_s);
    style.maxLines = limit;
    AdView view({.info = ad, .styleModel = style});
    view.resize(220, 80);
    view.show();
    const QStringList shown = view.findChild<QLabel*>(u"adTitle"_s)->text().split(u'\n');
    EXPECT_EQ(shown.size(), lines) << limit.value_or(0);
    EXPECT_TRUE(shown.last().endsWith(u"…"_s)) << shown.last().toStdString();
  }

  AdStyleModel right = AdStyleModel::getHomePageRightAdStyle();
  AdView beside({.info = pictureAd(), .styleModel = right});
  beside.show();
  EXPECT_EQ(beside.size(), QSize(220, 640));
  const QRect close = closeOf(beside)->geometry();
  EXPECT_EQ(close.top(), 14);
  EXPECT_EQ(close.right(), 220 - 8 - 1);

  AdStyleModel bare = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s);
  bare.showCloseIcon = false;
  AdView noClose({.info = pictureAd(), .styleModel = bare});
  noClose.show();
  EXPECT_FALSE(closeOf(noClose)->isVisible());
}

// The picture box's shadow lies on the page under the view and goes where the view goes: moved,
// handed to another page, closed. A flat ad, a style with its own box and a text ad cast none.
TEST_F(AdViewTest, ThePictureBoxCastsItsShadowOnThePageUnderTheView) {
  const auto shadowOn = [](const QWidget& page) { return page.findChild<QWidget*>(u"adBoxShadow"_s); };
  QWidget page;
  page.resize(400, 300);
  auto* view = new AdView({.info = pictureAd(), .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s)}, &page);
  view->move(40, 40);
  page.show();
  QWidget* shadow = shadowOn(page);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the shadow never takes a click";
  EXPECT_TRUE(shadow->geometry().contains(view->geometry()));
  EXPECT_EQ(shadow->geometry().center(), view->geometry().center());
  const QList<QWidget*> order = page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  EXPECT_LT(order.indexOf(shadow), order.indexOf(view)) << "the shadow lies under the view";
  // The drawn shadow: darkest just below the box, nothing far from it.
  const QImage drawn = shadow->grab().toImage();
  const QPoint box = view->geometry().topLeft() - shadow->geometry().topLeft();
  const int belowAlpha = qAlpha(drawn.pixel(box.x() + view->width() / 2, box.y() + view->height() + 2));
  EXPECT_GT(belowAlpha, 20);
  EXPECT_LE(belowAlpha, 46) << "black at 0.18 at most";
  EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);

  view->move(100, 120);
  EXPECT_EQ(shadow->geometry().center(), view->geometry().center()) << "the shadow follows a move";
  QWidget other;
  other.resize(400, 300);
  view->setParent(&other);
  view->show();
  other.show();
  EXPECT_EQ(shadow->parentWidget(), &other) << "the shadow goes to the view's new page";
  EXPECT_TRUE(shadow->isVisible());
  QTest::mouseClick(closeOf(*view), Qt::LeftButton);
  EXPECT_TRUE(view->isClosed());
  EXPECT_FALSE(shadow->isVisible()) << "a closed ad leaves no shadow";
  const QPointer<QWidget> gone(shadow);
  delete view;
  EXPECT_TRUE(gone.isNull()) << "the shadow goes with its view";

  AdStyleModel boxed = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s);
  boxed.decoration = AdDecoration{.color = Qt::white, .radius = 4};
  QWidget flatPage;
  AdView flat({.info = pictureAd(), .styleModel = AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s), .showBoxShadow = false},
              &flatPage);
  AdView ownBox({.info = pictureAd(), .styleModel = boxed}, &flatPage);
  AdView text({.info = pictureAd(), .styleModel = AdStyleModel::textStyleOne(u"VN_MAC_SEARCH"_s)}, &flatPage);
  flatPage.show();
  EXPECT_EQ(shadowOn(flatPage), nullptr);
}
