// The activation step carousel on the time seam: the pictures it runs through every 3 s with a
// 300 ms slide, a swipe back from the first page shown and the period a swipe starts again; and
// which model gets which pictures.

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "activating_guide_carousel.h"
#include "kit_test_support.h"
#include "smart_plug_assets_utils.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ActivatingGuideCarouselTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  }
  ActivatingGuideCarousel* make() {
    auto* carousel = new ActivatingGuideCarousel(Qt::white, SmartPlugAssetsUtils::activatingStepAssets(u"H6"_s), root());
    showRoot();
    return carousel;
  }
  // A swipe across the carousel, `dx` pixels to the right (negative: to the left).
  static void swipe(ActivatingGuideCarousel* carousel, int dx) {
    const QPoint from(145 - dx / 2, 100);
    QTest::mousePress(carousel, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), carousel->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(carousel, &move);
    QTest::mouseRelease(carousel, Qt::LeftButton, {}, from + QPoint(dx, 0));
  }
};

TEST_F(ActivatingGuideCarouselTest, RunsThroughThePicturesEveryThreeSecondsWithA300MsSlide) {
  ActivatingGuideCarousel* carousel = make();
  EXPECT_EQ(carousel->size(), QSize(290, 195));
  EXPECT_EQ(carousel->currentPage(), 1000);
  EXPECT_EQ(carousel->shownImage(), 1) << "the second picture first";
  QList<int> shown{carousel->shownImage()};
  // Each slide starts 3 s after the last page change and ends with the first frame (16 ms apart)
  // at or after 300 ms, which is the next page change.
  for (int i = 0; i < 3; ++i) {
    advance(2999);
    EXPECT_FALSE(carousel->isSliding()) << "not before 3 s";
    advance(1 + 144);
    EXPECT_TRUE(carousel->isSliding());
    EXPECT_NEAR(carousel->position(), carousel->currentPage() + 0.5, 0.1) << "half way at half time (ease in and out)";
    advance(160);
    EXPECT_FALSE(carousel->isSliding()) << "done after 300 ms";
    shown << carousel->shownImage();
  }
  EXPECT_EQ(shown, (QList<int>{1, 2, 0, 1})) << "pictures 2, 3, 1, 2";
  EXPECT_EQ(carousel->currentPage(), 1003);
}

TEST_F(ActivatingGuideCarouselTest, ASwipeBackShowsTheFirstPictureAndStartsTheThreeSecondsAgain) {
  ActivatingGuideCarousel* carousel = make();
  advance(2000);
  swipe(carousel, 120);
  advance(320);
  EXPECT_EQ(carousel->currentPage(), 999);
  EXPECT_EQ(carousel->shownImage(), 0) << "the first picture";
  // The timer counts from the swipe's page change, not from the start.
  advance(2500);
  EXPECT_EQ(carousel->currentPage(), 999);
  advance(500 + 300);
  EXPECT_EQ(carousel->currentPage(), 1000);
  // A short drag turns no page.
  swipe(carousel, 20);
  advance(320);
  EXPECT_EQ(carousel->currentPage(), 1000);
}

// The box on the card colour of each theme, holding the second step picture whole, corners
// rounded.
TEST_F(ActivatingGuideCarouselTest, ShowsTheSecondPictureInItsRoundedBoxOnEitherCardColour) {
  for (const QColor card : {QColor(0xFF, 0xFF, 0xFF), QColor(0x2A, 0x2A, 0x2B)}) {
    auto* carousel = new ActivatingGuideCarousel(card, SmartPlugAssetsUtils::activatingStepAssets(u"H6"_s), root());
    showRoot();
    const QImage picture = carousel->grab().toImage();
    vn::test::saveScreen(picture, card.lightness() > 128 ? u"ActivatingGuideCarousel_light"_s
                                                         : u"ActivatingGuideCarousel_dark"_s);
    ASSERT_EQ(picture.size(), QSize(290, 195));
    // H6's second step picture is teal, with its device outline and dots in white.
    EXPECT_GT(vn::test::countPixels(picture, [](QRgb p) { return vn::test::nearColor(p, 0xFF0F9CB0, 8); }),
              290 * 195 * 3 / 4);
    EXPECT_GT(vn::test::countPixels(picture, [](QRgb p) { return vn::test::nearColor(p, 0xFFFFFFFF, 8); }, QRect(95, 30, 101, 101)),
              300);
    EXPECT_FALSE(vn::test::nearColor(picture.pixel(0, 0), 0xFF0F9CB0, 8)) << "the corner is rounded off";
    delete carousel;
  }
}

TEST(SmartPlugAssetsUtilsTest, J7ModelsGetTheirPicturesAndEveryOtherModelH6s) {
  const QStringList j7{u"assets/images/J7_activing_step1.png"_s, u"assets/images/J7_activing_step2.png"_s,
                       u"assets/images/J7_activing_step3.png"_s};
  const QStringList h6{u"assets/images/H6_activing_step1.png"_s, u"assets/images/H6_activing_step2.png"_s,
                       u"assets/images/H6_activing_step3.png"_s};
  for (const QString& model : {u"J7"_s, u" j7 "_s, u"J7-V2"_s, u"j7-v2"_s}) {
    EXPECT_EQ(SmartPlugAssetsUtils::activatingStepAssets(model), j7) << model.toStdString();
  }
  for (const QString& model : {u"H6"_s, u""_s, u"J7-V3"_s, u"J77"_s}) {
    EXPECT_EQ(SmartPlugAssetsUtils::activatingStepAssets(model), h6) << model.toStdString();
  }
}

}  // namespace
