/*
 * Checks the notice, mask, loading and notification bar widgets by their sizes, painted colours
 * and reactions to the pointer. The notice and mask tests build widgets directly under the
 * fixture's root, while the loading tests go through static calls whose state outlives a single
 * test and so has to be dismissed in TearDown. The notification bar tests steer a bar through its
 * controller and wait in real time for its slide to finish before they act on it.
 */
#include <QtCore/QEasingCurve>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "notice/loading_widget.h"
#include "notice/notification_bar.h"
#include "notice/pexa_loading.h"
#include "notice/pexa_mask.h"
#include "notice/pexa_notice.h"
#include "overlay/kit_overlay.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

class NoticeTest : public vn::kit::test::KitTest {};

// Each row builds one notice and compares its computed style, its icon widget and one painted
// pixel. No type must look the same as info.
TEST_F(NoticeTest, TypeChoosesTintGlyphAndColour) {
  struct Row {
    const char* name;
    std::optional<NoticeType> type;
    QRgb tint;
    int glyph;
    QRgb glyphColour;
  } rows[] = {
      {"error", NoticeType::error, 0xFFDD3A5F, 59171, 0xFFDD3A5F},
      {"warning", NoticeType::warning, KColor::kOrange, 59172, KColor::kOrange},
      {"success", NoticeType::success, 0xFF00B42A, 59168, 0xFF00B42A},
      {"info", NoticeType::info, 0xFF3773F5, 59172, 0xFF3773F5},
      {"no type", std::nullopt, 0xFF3773F5, 59172, 0xFF3773F5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PexaNotice notice({.title = u"Heads up"_s, .type = row.type}, root());
    notice.resize(300, notice.sizeHint().height());
    const NoticeWidgetStyle& style = notice.style();
    // rgb() forces the alpha to 0xFF, so the tint is compared as opaque here and its alpha is
    // checked on its own in the next line.
    EXPECT_EQ(style.backgroundColor.rgb(), row.tint);
    // An 8-bit alpha cannot hold 0.1 exactly (0.1 * 255 = 25.5), so a difference of one step is
    // allowed.
    EXPECT_NEAR(style.backgroundColor.alphaF(), 0.1, 1.0 / 255);
    EXPECT_EQ(style.icon.codePoint(), row.glyph);
    EXPECT_TRUE(PexaIconFonts::hasGlyph(style.icon));
    EXPECT_EQ(style.iconColor.rgba(), row.glyphColour);
    EXPECT_EQ(notice.icon()->options().icon.codePoint(), row.glyph);
    EXPECT_RGB(pixel(&notice, {150, 2}), vn::kit::test::over(style.backgroundColor));
  }
}

TEST_F(NoticeTest, TitleAloneIsOneSmallLineAContentMakesABoldTitle) {
  PexaNotice single({.title = u"Connected"_s}, root());
  // Padding, one 20 px line, padding: 38 px in all. With a content below the title the paddings
  // grow to 16 and a gap of 4 lies between the lines, which makes 76.
  EXPECT_EQ(single.sizeHint().height(), 9 + 20 + 9);
  EXPECT_EQ(single.firstLine()->options().style.size, 12);
  EXPECT_EQ(single.contentText(), nullptr);

  PexaNotice both({.title = u"Update"_s, .content = u"A new version is ready."_s}, root());
  // heightForWidth returns a negative value when the height does not depend on the width; the size
  // hint is used then.
  both.resize(400, both.heightForWidth(400) > 0 ? both.heightForWidth(400) : both.sizeHint().height());
  EXPECT_EQ(both.firstLine()->options().style.size, 14);
  EXPECT_EQ(both.firstLine()->options().style.weight, QFont::Bold);
  EXPECT_EQ(both.sizeHint().height(), 16 + 20 + 4 + 20 + 16);
  both.show();
  EXPECT_EQ(both.contentText()->mapTo(&both, QPoint()).x(), 12 + 24);

  // A content without a title shows it on the first line as well.
  PexaNotice contentOnly({.content = u"Check the network."_s}, root());
  EXPECT_EQ(contentOnly.firstLine()->options().text, u"Check the network."_s);
  EXPECT_EQ(contentOnly.contentText()->options().text, u"Check the network."_s);
}

TEST_F(NoticeTest, CloseGlyphRunsOnCloseOnceAndLeavesTheLayout) {
  auto* column = new QVBoxLayout(root());
  // With a fixed size constraint the root follows the column's size hint, so a notice that leaves
  // the layout shows up as a lower root.
  column->setSizeConstraint(QLayout::SetFixedSize);
  int closed = 0;
  auto* notice = new PexaNotice({.title = u"Heads up"_s, .type = NoticeType::warning, .showClose = true,
                                 .onClose = [&] { ++closed; }});
  column->addWidget(notice);
  auto* below = new QWidget();
  below->setFixedSize(200, 30);
  column->addWidget(below);
  showRoot();
  QWidget* close = notice->closeButton();
  ASSERT_NE(close, nullptr);
  // The glyph is 12 px wide and ends 12 px before the right edge. In a 38 px high single line, a
  // top of 13 leaves 13 px below it as well.
  EXPECT_EQ(close->geometry(), QRect(notice->width() - 12 - 12, 13, 12, 12));
  const int before = root()->height();
  click(close);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(notice->isVisible());
  EXPECT_FALSE(notice->isNoticeVisible());
  // The layout recalculates on a posted event, so the root shrinks only once events have run.
  QCoreApplication::processEvents();
  EXPECT_LT(root()->height(), before);
  // Closing is final: a later show() must not bring the notice back.
  notice->show();
  EXPECT_FALSE(notice->isVisible());
}

TEST_F(NoticeTest, MaskDarkensItsParentAndReportsTaps) {
  auto* area = new QWidget(root());
  area->setGeometry(0, 0, 200, 100);
  int taps = 0;
  auto* mask = new PexaMask([&] { ++taps; }, area);
  showRoot();
  // The resize comes after the mask was built and shown, so the next check proves that it follows
  // its parent and does not just copy the first size.
  area->resize(240, 120);
  EXPECT_EQ(mask->geometry(), QRect(0, 0, 240, 120));
  EXPECT_RGB(pixel(mask, {10, 10}), vn::kit::test::over(QColor::fromRgba(0x66000000u)));
  EXPECT_EQ(mask->cursor().shape(), Qt::PointingHandCursor);
  click(mask);
  EXPECT_EQ(taps, 1);
}

class LoadingTest : public vn::kit::test::KitTest {
 protected:
  // Dismissing comes before the base TearDown because the loading sits on the root destroyed
  // there. It also runs after a failed ASSERT, so a loading left showing does not reach the next
  // test.
  void TearDown() override {
    PexaLoading::dismiss();
    flushDeletes();
    KitTest::TearDown();
  }
};

TEST_F(LoadingTest, SecondShowWarnsAndOneDismissLeavesNone) {
  showRoot();
  testing::internal::CaptureStdout();
  PexaLoading::show(root());
  PexaLoading::show(root());
  const std::string printed = testing::internal::GetCapturedStdout();
  // The exact match also proves that the first show prints nothing.
  EXPECT_EQ(printed, "warn: Loading is showing!\n");
  EXPECT_TRUE(PexaLoading::isShowing());
  PexaLoading::dismiss();
  EXPECT_FALSE(PexaLoading::isShowing());
  // A dismiss with nothing showing must be harmless. Shows are not counted either: two of them
  // were ended by the one dismiss above.
  PexaLoading::dismiss();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

TEST_F(LoadingTest, SurfaceTakesThePagesTapsAndWhitensOnlyWithMask) {
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  // The page paints itself black so that a whitening surface can be told from one that leaves the
  // page as it is.
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, Qt::black);
  page->setPalette(palette);
  int pagePresses = 0;
  auto* taps = new vn::kit::KitInteraction(page, {.takesTaps = true});
  taps->onTap = [&] { ++pagePresses; };
  showRoot();

  PexaLoading::show(page, false);
  QWidget* surface = PexaLoading::surface();
  ASSERT_NE(surface, nullptr);
  // The page is only the context passed in; the surface covers the whole root.
  EXPECT_EQ(surface->geometry(), root()->rect());
  EXPECT_EQ(root()->childAt(20, 20), surface);
  QTest::mouseClick(root(), Qt::LeftButton, {}, {20, 20});
  EXPECT_EQ(pagePresses, 0);
  EXPECT_RGB(pixel(root(), {20, 20}), 0xFF000000);
  auto* spinner = surface->findChild<LoadingWidget*>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->size(), QSize(36, 36));
  EXPECT_EQ(spinner->geometry().center(), surface->rect().center());
  EXPECT_TRUE(spinner->isSpinning());
  PexaLoading::dismiss();

  PexaLoading::show(page);
  // White at alpha 0x7F over black gives 127 per channel, so 0xFF7F7F7F. The same pixel stayed
  // black when the mask was turned off.
  EXPECT_RGB(pixel(root(), {20, 20}), vn::kit::test::over(QColor::fromRgba(0x7FFFFFFFu), 0xFF000000));
  PexaLoading::dismiss();
  QTest::mouseClick(page, Qt::LeftButton, {}, {20, 20});
  EXPECT_EQ(pagePresses, 1);
}

}  // namespace

namespace {

// A swipe on the notification bar's card as the pointer makes it: pressed, moved upwards in steps
// `stepMs` apart, then released at once or after resting.
void swipe(QWidget* card, int distance, int steps, int stepMs, int restMs) {
  const QPoint start = card->rect().center();
  const auto send = [card](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(card->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  for (int step = 1; step <= steps; ++step) {
    QTest::qWait(stepMs);
    // Each position is worked out from the start, so rounding does not add up: -57 in 5 steps
    // gives -11, -22, -34, -45 and exactly -57.
    send(QEvent::MouseMove, start + QPoint(0, distance * step / steps), Qt::LeftButton);
  }
  // The rest is what makes a release slow. Without it, 57 px in 5 steps of 20 ms would be nearly
  // as quick as the flick of 20 px in 2 steps of 16 ms.
  if (restMs > 0) QTest::qWait(restMs);
  send(QEvent::MouseButtonRelease, start + QPoint(0, distance), Qt::NoButton);
}

TEST_F(NoticeTest, TheNotificationBarsCardIsSweptAwayUpwardsFarOrFastEnough) {
  root()->resize(800, 500);
  NotificationBarController controller;
  // The bar is declared after its controller and so is destroyed before it, and also before the
  // fixture's root.
  NotificationBar bar(&controller, 300, QEasingCurve::OutCubic, root());
  showRoot();
  // The first two rows lie on either side of the distance limit. The last two are both quick, but
  // only the upward one hides the bar, although the downward one goes further.
  struct Row {
    const char* what;
    int distance;
    int steps;
    int stepMs;
    int restMs;
    bool hides;
  } rows[] = {
      {"50 up, released slowly", -50, 5, 20, 200, false},
      {"57 up, released slowly", -57, 5, 20, 200, true},
      {"a short quick flick", -20, 2, 16, 0, true},
      {"a quick flick downwards", 40, 2, 16, 0, false},
  };
  for (const Row& row : rows) {
    controller.show(u"Bluetooth"_s, u"Needed to add hardware"_s);
    ASSERT_TRUE(vn::test::waitUntil([&] { return bar.slideProgress() >= 1.0; }, 2000)) << row.what;
    swipe(bar.card(), row.distance, row.steps, row.stepMs, row.restMs);
    EXPECT_EQ(controller.visible(), !row.hides) << row.what;
    // Rows that did not hide the bar need this, and the wait lets the slide out end, so that each
    // row starts with no bar present.
    controller.hide();
    ASSERT_TRUE(vn::test::waitUntil([&] { return !bar.isPresent(); }, 2000)) << row.what;
  }
}

// A bar given another controller follows that one alone.
TEST_F(NoticeTest, TheNotificationBarFollowsOnlyItsNewController) {
  root()->resize(800, 500);
  NotificationBarController first;
  NotificationBarController second;
  NotificationBar bar(&first, 300, QEasingCurve::OutCubic, root());
  showRoot();
  bar.setController(&second);
  first.show(u"Old"_s, {});
  // A bar still listening to the old controller gets 50 ms to appear wrongly before the check.
  QTest::qWait(50);
  EXPECT_FALSE(bar.isPresent());
  second.show(u"New"_s, {});
  ASSERT_TRUE(vn::test::waitUntil([&] { return bar.slideProgress() >= 1.0; }, 2000));
  EXPECT_EQ(bar.titleLabel()->text(), u"New"_s);
  first.hide();
  QTest::qWait(50);
  EXPECT_TRUE(bar.isPresent());
}

}  // namespace
