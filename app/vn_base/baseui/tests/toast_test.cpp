/*
 * Shows toasts through PexaToast over a fixed-size root, moves time on with advance(), and reads
 * the resulting card back through BaseToast. The card is static state shared by the tests, so a
 * new toast takes over from the one before, and each test has to leave none behind. Expected sizes
 * and places are worked out from the root's size and the text's own font metrics.
 */
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>

#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

class ToastTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The tests count on this size: the centre is at 200, 300, and a bottom toast ends at 600 -
    // 150 = 450.
    root()->resize(400, 600);
    showRoot();
  }
  void TearDown() override {
    BaseToast::dismiss();
    flushDeletes();
    KitTest::TearDown();
  }
  static ToastWidget* card() { return BaseToast::toastWidget(); }
};

TEST_F(ToastTest, NextToastReplacesAtOnceAndLastsItsOwnTime) {
  QStringList done;
  PexaToast::showCustomToast(root(), [](QWidget* parent) { return new QLabel(u"first"_s, parent); },
                             ToastPosition::center, {.completeCallback = [&] { done << u"first"_s; }});
  // The first toast is 1000 ms into its 3000. A timer left over from it would end the second after
  // 2000 more, so the check at 2999 would fail.
  advance(1000);
  PexaToast::showCustomToast(root(), [](QWidget* parent) { return new QLabel(u"second"_s, parent); },
                             ToastPosition::center, {.completeCallback = [&] { done << u"second"_s; }});
  EXPECT_EQ(done, QStringList{u"first"_s});
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(card()->content())->text(), u"second"_s);
  // The replaced card may still be waiting for deletion, so the count is taken after the flush.
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 2);  // one card and its shadow
  advance(2999);
  EXPECT_TRUE(BaseToast::isShowing());
  advance(1);
  EXPECT_FALSE(BaseToast::isShowing());
  EXPECT_EQ(done, (QStringList{u"first"_s, u"second"_s}));
  // A dismiss after the toast has run out must not complete it a second time.
  BaseToast::dismiss();
  EXPECT_EQ(done.size(), 2);
}

TEST_F(ToastTest, ManualDismissOutlastsItsTime) {
  int done = 0;
  PexaToast::showCustomToast(root(), [](QWidget* parent) { return new QLabel(u"stays"_s, parent); },
                             ToastPosition::top, {.completeCallback = [&] { ++done; }, .isManualDissmiss = true});
  // Well past the 3000 ms an ordinary toast gets; completion has to wait for dismiss() and then
  // run once.
  advance(10000);
  EXPECT_TRUE(BaseToast::isShowing());
  EXPECT_EQ(done, 0);
  BaseToast::dismiss();
  EXPECT_FALSE(BaseToast::isShowing());
  EXPECT_EQ(done, 1);
  BaseToast::dismiss();
  EXPECT_EQ(done, 1);
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

TEST_F(ToastTest, PlacedByPosition) {
  // Each row gives one vertical edge, and -1 marks the one not checked. QRect::bottom() is y +
  // height - 1, hence the + 1 below when comparing with 450.
  struct Row {
    const char* name;
    PexaToastOptions options;
    int top;
    int bottom;
  } rows[] = {
      {"top: 150 from the top", {.position = ToastPosition::top}, 150, -1},
      {"top at topPosition 56", {.position = ToastPosition::top, .topPosition = 56}, 56, -1},
      {"bottom: 150 above the bottom", {.position = ToastPosition::bottom}, -1, 600 - 150},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PexaToast::showToast(root(), u"Copied"_s, row.options);
    ASSERT_NE(card(), nullptr);
    if (row.top >= 0) {
      EXPECT_EQ(card()->y(), row.top);
    }
    if (row.bottom >= 0) {
      EXPECT_EQ(card()->geometry().bottom() + 1, row.bottom);
    }
    EXPECT_NEAR(card()->geometry().center().x(), 200, 1);
  }
  PexaToast::showToast(root(), u"Copied"_s, {.position = ToastPosition::center});
  EXPECT_NEAR(card()->geometry().center().y(), 300, 1);
  EXPECT_RGB(pixel(card(), {3, card()->height() / 2}), 0xFF373739);
}

TEST_F(ToastTest, AvailableWidthAndWrapping) {
  // A glyph takes 16 and its gap 8 from the text's width: 278 - 24 = 254.
  EXPECT_EQ(PexaToast::customMaxWidth(), 278);
  EXPECT_EQ(PexaToast::customMaxWidth(PexaIconData(59172)), 254);

  PexaToast::showToast(root(), u"Saved"_s);
  const vn::kit::KitTextLook style{.size = 14, .height = 1.5};
  // Rounded up so that a fractional advance still fits on one line. The card adds 24 across, and
  // its height is one line of 14 * 1.5 = 21 plus 16.
  const int natural = int(std::ceil(QFontMetricsF(style.font(root())).horizontalAdvance(u"Saved"_s)));
  EXPECT_EQ(card()->size(), QSize(natural + 24, 21 + 16));

  QString longText;
  for (int i = 0; i < 30; ++i) longText += u"The remote host did not answer. "_s;
  PexaToast::showToast(root(), longText);
  EXPECT_EQ(card()->width(), 320);
  EXPECT_EQ(card()->height(), 3 * 21 + 16);
  EXPECT_EQ(card()->text()->measure().lineCount, 3);
  EXPECT_TRUE(card()->text()->measure().didExceedMaxLines);

  // With a glyph the text starts 24 further right and still fills the 320 card.
  PexaToast::showToast(root(), longText, {.iconData = PexaIconData(59172)});
  EXPECT_EQ(card()->width(), 320);
  EXPECT_EQ(card()->text()->x(), 12 + 16 + 8);
}

TEST_F(ToastTest, RootOverlayFloatsAboveNestedHosts) {
  auto* nested = new QWidget(root());
  nested->setGeometry(0, 100, 400, 300);
  nested->show();
  // Makes nested a host of its own, so a toast asked for from inside lands there unless
  // rootOverlay is set.
  vn::kit::KitOverlay::install(nested);
  auto* inside = new QWidget(nested);
  PexaToast::showToast(inside, u"nested"_s);
  EXPECT_EQ(card()->parentWidget(), nested);
  PexaToast::showToast(inside, u"root"_s, {.rootOverlay = true});
  EXPECT_EQ(card()->parentWidget(), root());
}

}  // namespace
