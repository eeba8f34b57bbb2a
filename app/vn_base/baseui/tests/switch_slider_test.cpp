// PexaSwitch's report-then-slide behaviour on the time seam, and the slider with a default value
// with its pointer arithmetic; the segmented slider's shapes by their pixels.

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include "k_color.h"
#include "kit_test_support.h"
#include "slider/border_slider_thumb_shape.h"
#include "slider/pexa_default_value_slider.h"
#include "slider/pexa_shaped_slider.h"
#include "slider/segmented_slider_track_shape.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;
using vn::kit::test::over;

namespace {

class SwitchTest : public KitTest {
 protected:
  PexaSwitch* makeSwitch(PexaSwitch::Options options) {
    if (!options.onChanged) options.onChanged = [this](bool v) { reported << v; };
    auto* made = new PexaSwitch(std::move(options), root());
    made->resize(made->sizeHint());
    made->show();
    return made;
  }
  static double thumb(PexaSwitch* s) { return s->switchWidget()->thumbLeft(); }
  static QRgb track(PexaSwitch* s) { return pixel(s->switchWidget(), QPoint(s->width() / 2, 1)); }
  QList<bool> reported;
};

}  // namespace

TEST_F(SwitchTest, ATapReportsTheOppositeAndNothingMovesUntilTheOwnerSetsIt) {
  PexaSwitch* s = makeSwitch({.enabled = false});
  click(s->switchWidget());
  EXPECT_EQ(reported, QList<bool>{true});
  advance(300);
  EXPECT_DOUBLE_EQ(thumb(s), 4);
  EXPECT_RGB(track(s), 0xFFC9CDD4);

  s->setOptions({.enabled = true, .onChanged = [this](bool v) { reported << v; }});
  EXPECT_RGB(track(s), 0xFF3773F5) << "the track turns at once";
  EXPECT_DOUBLE_EQ(thumb(s), 4);
  advance(50);
  EXPECT_LT(thumb(s), 4 + 16 * 0.25) << "slow at the start";
  EXPECT_GT(thumb(s), 4);
  advance(50);
  // Frames come every 16 ms: the last one before 100 ms was at 96.
  EXPECT_NEAR(thumb(s), 4 + 8, 1.0) << "half way at half time";
  advance(100);
  EXPECT_DOUBLE_EQ(thumb(s), 20) << "16 pixels in 200 ms";
  // The white thumb is painted where it is said to be.
  EXPECT_RGB(pixel(s, QPoint(28, 12)), 0xFFFFFFFF);
  EXPECT_RGB(pixel(s, QPoint(8, 12)), 0xFF3773F5);
  click(s->switchWidget());
  EXPECT_EQ(reported, (QList<bool>{true, false}));
}

TEST_F(SwitchTest, SmallThumbTravelsTwelvePixelsAndKeepsTheAskedArea) {
  showRoot();
  PexaSwitch* s = makeSwitch({.enabled = false, .sizeType = PexaSwitchSizeType::small});
  EXPECT_EQ(s->sizeHint(), QSize(40, 24)) << "the switch asks for 40 by 24 whatever its size";
  EXPECT_DOUBLE_EQ(thumb(s), 2);
  s->setOptions({.enabled = true, .sizeType = PexaSwitchSizeType::small});
  advance(200);
  EXPECT_DOUBLE_EQ(thumb(s), 14);
  // The small track lies in the top-left 28 by 16.
  EXPECT_RGB(pixel(s, QPoint(4, 8)), 0xFF3773F5);
  EXPECT_RGB(pixel(s, QPoint(34, 8)), 0xFFFFFFFF);
  EXPECT_RGB(pixel(s, QPoint(14, 20)), 0xFFFFFFFF);
  s->setFixedSize(28, 16);
  EXPECT_EQ(s->switchWidget()->size(), QSize(28, 16));
}

TEST_F(SwitchTest, ANotToggleableSwitchShowsPaleColoursAndIgnoresTaps) {
  PexaSwitch* on = makeSwitch({.enabled = true, .canToggle = false});
  PexaSwitch* off = makeSwitch({.enabled = false, .canToggle = false});
  off->move(0, 40);
  EXPECT_RGB(track(on), over(KColor::pexablueDisabled()));
  EXPECT_RGB(track(off), 0xFFF2F3F5);
  click(on->switchWidget());
  click(off->switchWidget());
  EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SwitchTest, HoverColoursOnlyWhenGiven) {
  PexaSwitch* plain = makeSwitch({.enabled = false});
  hover(plain);
  EXPECT_RGB(track(plain), 0xFFC9CDD4);
  PexaSwitch* coloured = makeSwitch({.enabled = false, .activeHoverColor = QColor(0xFF112288),
                                     .inactiveHoverColor = QColor(0xFF888888)});
  hover(coloured);
  EXPECT_RGB(track(coloured), 0xFF888888);
  coloured->setOptions({.enabled = true, .activeHoverColor = QColor(0xFF112288), .inactiveHoverColor = QColor(0xFF888888)});
  EXPECT_RGB(track(coloured), 0xFF112288);
  unhover(coloured);
  EXPECT_RGB(track(coloured), 0xFF3773F5);
}

TEST_F(SwitchTest, TurningBackMidwayContinuesFromWhereTheThumbIs) {
  PexaSwitch* s = makeSwitch({.enabled = false});
  s->setOptions({.enabled = true});
  advance(100);
  const double midway = thumb(s);
  s->setOptions({.enabled = false});
  advance(16);
  EXPECT_LT(thumb(s), midway);
  EXPECT_GT(thumb(s), 4);
  advance(200);
  EXPECT_DOUBLE_EQ(thumb(s), 4);
}

namespace {

class SliderTest : public KitTest {
 protected:
  PexaDefaultValueSlider* slider(int value) {
    auto* made = new PexaDefaultValueSlider({.value = value, .onChanged = [this](int v) { reported << v; }}, root());
    made->move(30, 40);
    made->show();
    showRoot();
    made->repaint();
    return made;
  }
  QList<int> reported;
};

}  // namespace

TEST(SliderProgressTest, ThumbPositionsByValue) {
  for (int v = 0; v <= 8; ++v) EXPECT_EQ(PexaDefaultValueSlider::getCurrentProgress(v), 0) << v;
  EXPECT_DOUBLE_EQ(PexaDefaultValueSlider::getCurrentProgress(9), 8.46);
  EXPECT_DOUBLE_EQ(PexaDefaultValueSlider::getCurrentProgress(32), 30.08);
  EXPECT_DOUBLE_EQ(PexaDefaultValueSlider::getCurrentProgress(100), 94);
}

TEST_F(SliderTest, TapsSetTheValueUnderThePointer) {
  PexaDefaultValueSlider* s = slider(50);
  EXPECT_EQ(s->size(), QSize(110, 16));
  EXPECT_DOUBLE_EQ(s->trackLeft(), s->mapToGlobal(QPoint(0, 0)).x());
  struct Case {
    int x;
    int value;
  };
  for (const Case& c : {Case{0, 0}, Case{8, 0}, Case{9, 1}, Case{55, 50}, Case{102, 100}, Case{109, 100}}) {
    reported.clear();
    click(s, QPoint(c.x, 8));
    EXPECT_EQ(reported, QList<int>{c.value}) << "tap at " << c.x;
    EXPECT_EQ(s->value(), c.value);
  }
}

TEST_F(SliderTest, TheDefaultMarkRestoresTheDefaultAndHidesAtIt) {
  PexaDefaultValueSlider* s = slider(70);
  const QRectF mark = s->markRect();
  EXPECT_NEAR(mark.left(), 36.08, 1e-9);
  EXPECT_EQ(mark.size(), QSizeF(4, 4));
  click(s, mark.center().toPoint());
  EXPECT_EQ(reported, QList<int>{32});
  EXPECT_TRUE(s->markRect().isEmpty());
  // At the default neither the thumb's centre dot nor the mark is drawn.
  const QImage at32 = picture(s);
  const int thumbCentre = int(PexaDefaultValueSlider::getCurrentProgress(32) + 8);
  EXPECT_FALSE(vn::kit::test::near(at32.pixel(thumbCentre, 8), 0xFF3773F5, 30));
  s->setOptions({.value = 60, .onChanged = [this](int v) { reported << v; }});
  const QImage at60 = picture(s);
  EXPECT_RGB(at60.pixel(int(PexaDefaultValueSlider::getCurrentProgress(60) + 8), 8), 0xFF3773F5);
  EXPECT_TRUE(vn::kit::test::near(at60.pixel(38, 8), over(KColor::white9(), 0xFF5F5F60), 30)) << argb(at60.pixel(38, 8));
}

TEST_F(SliderTest, EveryDragUpdateReportsAlsoUnchangedValues) {
  PexaDefaultValueSlider* s = slider(0);
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(20, 8));
  for (int x : {24, 60, 60, 60, 300}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), s->mapToGlobal(QPointF(x, 8)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
  }
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(300, 8));
  // The first move starts the drag without a value; the release after a drag adds none.
  EXPECT_EQ(reported, (QList<int>{55, 55, 55, 100}));
}

TEST_F(SliderTest, PositionsStayMeasuredAgainstTheFirstLeftEdge) {
  PexaDefaultValueSlider* s = slider(0);
  const double firstLeft = s->trackLeft();
  s->move(80, 40);
  s->repaint();
  EXPECT_DOUBLE_EQ(s->trackLeft(), firstLeft);
  s->onProgressUpdate(firstLeft + 8 + 47);
  EXPECT_EQ(reported, QList<int>{50});
}

TEST(SliderShapesTest, SegmentedTrackHasNineInnerDotsAndThePreferredRect) {
  SegmentedSliderTrackShape shape{.segments = 10, .dotRadius = 1, .dotColor = QColor(0xFFFF0000), .horizontalInset = 10};
  const SliderThemeData theme{.trackHeight = 4, .activeTrackColor = QColor(0xFF3773F5),
                              .inactiveTrackColor = QColor(0xFF333333)};
  const QRectF box(0, 0, 220, 20);
  EXPECT_EQ(shape.getPreferredRect(box, theme, QPointF(5, 3)), QRectF(15, 11, 200, 4));
  const QRectF track = shape.getPreferredRect(box, theme);
  const QList<QPointF> dots = shape.dotCentres(track);
  ASSERT_EQ(dots.size(), 9);
  EXPECT_DOUBLE_EQ(dots.first().x(), 30);
  EXPECT_DOUBLE_EQ(dots.last().x(), 190);
  QImage image(220, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    shape.paint(painter, box, theme, QPointF(110, 10));
  }
  qsizetype redBlobs = 0;
  for (int x = 0; x < 220; ++x) {
    if (vn::kit::test::near(image.pixel(x, 10), 0xFFFF0000, 90) && !vn::kit::test::near(image.pixel(x - 1, 10), 0xFFFF0000, 90))
      ++redBlobs;
  }
  EXPECT_EQ(redBlobs, 9);
  EXPECT_RGB(image.pixel(12, 10), 0xFF3773F5) << "active left of the thumb";
  EXPECT_RGB(image.pixel(205, 10), 0xFF333333) << "inactive right of it";
  EXPECT_RGB(image.pixel(5, 10), 0xFFFFFFFF) << "nothing in the inset";
}

TEST(SliderShapesTest, BorderThumbIsARingAroundWhite) {
  const BorderSliderThumbShape thumb{.ringColor = QColor(0xFF3773F5)};
  EXPECT_EQ(BorderSliderThumbShape::getPreferredSize(), QSizeF(16, 16));
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(0xFF808080);
  {
    QPainter painter(&image);
    thumb.paint(painter, QPointF(20, 20));
  }
  EXPECT_RGB(image.pixel(20, 20), 0xFFFFFFFF);
  EXPECT_RGB(image.pixel(13, 20), 0xFF3773F5);
  EXPECT_RGB(image.pixel(2, 2), 0xFF808080);
}

TEST_F(KitTest, ShapedSliderFollowsThePointerAlongItsTrack) {
  auto* slider = new PexaShapedSlider({.theme = {.trackHeight = 4, .activeTrackColor = QColor(0xFF3773F5),
                                                 .inactiveTrackColor = QColor(0xFF333333)},
                                       .track = {.dotColor = QColor(Qt::white)},
                                       .thumb = {.ringColor = QColor(0xFF3773F5)}},
                                      root());
  slider->setRange(0, 10);
  slider->resize(220, 24);
  slider->show();
  click(slider, QPoint(10 + 100, 12));
  EXPECT_EQ(slider->value(), 5);
  EXPECT_DOUBLE_EQ(slider->thumbCenter().x(), 110);
  click(slider, QPoint(2, 12));
  EXPECT_EQ(slider->value(), 0);
}
