// The QR code zoom viewer in a window root: its overlay goes into the root's overlay, and the
// events are those the pointer and the wheel send.

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "qr_code/qr_code_zoom_hover_trigger.h"
#include "qr_code/qr_code_zoom_viewer.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::over;

namespace {

// Fixture with an 800 by 700 root and a 700 by 640 panel in it, where the viewers live. The
// builder that viewer() installs logs each edge it is asked for in asked, so tests can check the
// size of the code and whether it was rebuilt at all.
class QrCodeZoomTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(800, 700);
    panel = new QWidget(root());
    panel->setGeometry(40, 30, 700, 640);
    showRoot();
  }
  void TearDown() override {
    // Carries out pending deleteLater() calls before the base class tears its part down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KitTest::TearDown();
  }

  // Makes a shown 120 by 120 viewer in the panel. The child and qrBuilder of the given options are
  // replaced; coverKey is filled with the panel only when it was left null.
  QrCodeZoomViewer* viewer(QrCodeZoomViewer::Options options) {
    auto* child = new QWidget;
    child->setFixedSize(120, 120);
    options.child = child;
    options.qrBuilder = [this](QWidget* parent, double edge) {
      asked << edge;
      return new QWidget(parent);
    };
    if (!options.coverKey) options.coverKey = panel;
    auto* view = new QrCodeZoomViewer(std::move(options), panel);
    view->setGeometry(20, 20, 120, 120);
    view->show();
    return view;
  }
  // Delivers the event straight to the widget, aimed at its centre. delta is the vertical angle:
  // 120 is one notch of a common wheel, and a positive value zooms in.
  static void wheel(QWidget* widget, int delta) {
    const QPointF at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
  }

  QWidget* panel = nullptr;
  QList<double> asked;
};

TEST_F(QrCodeZoomTest, TheStartingEdgeIsKeptBetween200And600) {
  // One value below the range, one above and two inside: 100 is raised to 200, 700 is cut to 600,
  // the others pass unchanged.
  for (const auto& [initial, expected] : {std::pair{100.0, 200.0}, {700.0, 600.0}, {360.0, 360.0}, {268.0, 268.0}}) {
    QrCodeZoomViewer* view = viewer({.initialSize = initial});
    EXPECT_EQ(view->displaySize(), expected) << initial;
    delete view;
  }
}

TEST_F(QrCodeZoomTest, TheOverlayCoversTheRegionWithTheBoxAndTheCodeInside) {
  QrCodeZoomViewer* view = viewer({.initialSize = 268, .zoomPadding = 12});
  view->openZoomOverlay();
  ASSERT_TRUE(view->isOpen());
  EXPECT_EQ(view->coveredRect(), QRect(40, 30, 700, 640)) << "the panel, in the root's coordinates";
  EXPECT_EQ(asked, QList<double>{244}) << "268 less twice the padding";
  QWidget* overlay = view->overlayWidget();
  EXPECT_EQ(overlay->geometry(), QRect(40, 30, 700, 640));
  QWidget* code = overlay->findChild<QWidget*>();
  ASSERT_NE(code, nullptr);
  // The box of 268 is centred in 700 by 640 and starts at (216, 186); the padding of 12 moves the
  // code to (228, 198).
  EXPECT_EQ(code->geometry(), QRect((700 - 268) / 2 + 12, (640 - 268) / 2 + 12, 244, 244));
  EXPECT_TRUE(overlay->hasFocus());

  // The size last chosen stays for the next opening.
  wheel(overlay, 120);
  EXPECT_EQ(view->displaySize(), 288);
  // At 288 the box starts at x = (700 - 288) / 2 = 206, so a press at x = 5 is on the backdrop.
  click(overlay, QPoint(5, 320));
  EXPECT_FALSE(view->isOpen());
  view->openZoomOverlay();
  EXPECT_EQ(view->displaySize(), 288);
}

TEST_F(QrCodeZoomTest, TheWheelStepsBy20AndStopsAtTheBounds) {
  QrCodeZoomViewer* view = viewer({.initialSize = 600});
  view->openZoomOverlay();
  QWidget* overlay = view->overlayWidget();
  // Forgets the edge asked for by the opening, so that only rebuilds caused by the wheel are seen.
  asked.clear();
  wheel(overlay, 120);
  EXPECT_EQ(view->displaySize(), 600);
  EXPECT_TRUE(asked.isEmpty()) << "nothing is rebuilt at the top";
  wheel(overlay, -120);
  EXPECT_EQ(view->displaySize(), 580);
  // No padding was given here: 580 - 564 = 16, so the default takes 8 from each side.
  EXPECT_EQ(asked, QList<double>{564});
  // A delta of zero has no direction and must not count as a step down.
  wheel(overlay, 0);
  EXPECT_EQ(view->displaySize(), 580);
  // A size set directly is held to the same bounds as the wheel: 150 becomes 200.
  view->applyDisplaySize(150);
  EXPECT_EQ(view->displaySize(), 200);
  wheel(overlay, -120);
  EXPECT_EQ(view->displaySize(), 200);
}

TEST_F(QrCodeZoomTest, TheBackdropFollowsTheLookAtOpeningAndOnlyAPressOnItCloses) {
  struct Case {
    PexaThemeMode mode;
    QRgb backdrop;
  };
  for (const Case& c : {Case{PexaThemeMode::light, 0xD8FFFFFF}, Case{PexaThemeMode::dark, 0x99000000}}) {
    setMode(c.mode);
    QrCodeZoomViewer* view = viewer({.initialSize = 300});
    view->openZoomOverlay();
    QWidget* overlay = view->overlayWidget();
    // The other look now: the open overlay keeps the one it opened in.
    setMode(c.mode == PexaThemeMode::light ? PexaThemeMode::dark : PexaThemeMode::light);
    const QImage shown = picture(overlay);
    // The box of 300 spans x 200 to 500 and y 170 to 470, so (30, 320) is backdrop and (350, 320)
    // is the middle of the box. The backdrop is partly transparent, hence the blend for the
    // expected colour.
    EXPECT_RGB(shown.pixel(30, 320), over(QColor::fromRgba(c.backdrop)));
    EXPECT_RGB(shown.pixel(350, 320), 0xFFFFFFFFu) << "the box is white in both looks";
    // The dark round is the telling one: its backdrop would tint the corner if it were not
    // clipped.
    EXPECT_RGB(shown.pixel(0, 0), 0xFFFFFFFFu) << "clipped to round corners";
    click(overlay, QPoint(350, 320));
    EXPECT_TRUE(view->isOpen()) << "a press on the box";
    click(overlay, QPoint(30, 320));
    EXPECT_FALSE(view->isOpen());
    delete view;
  }
}

TEST_F(QrCodeZoomTest, TheHoverTriggerShowsOnlyWhenEnabledAndNotDisabled) {
  QrCodeZoomViewer* view = viewer({.hoverZoomEnabled = true});
  hover(view);
  ASSERT_TRUE(view->hovered());
  ASSERT_TRUE(view->trigger()->isVisible());
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  const QImage trigger = picture(view->trigger());
  EXPECT_RGB(trigger.pixel(4, 60), over(QColor::fromRgba(0x19000000)));
  EXPECT_RGB(trigger.pixel(60 + 9, 60), 0xFFFFFFFFu) << "the white disc";
  click(view->trigger());
  EXPECT_TRUE(view->isOpen());
  view->removeOverlay();
  unhover(view);
  EXPECT_FALSE(view->trigger()->isVisible());
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

  // Turning hover zoom off forgets the hover; owners then open through the viewer only.
  hover(view);
  // hoverZoomEnabled is left out and takes its default, which the checks below expect to be off.
  view->setOptions({.child = nullptr, .qrBuilder = [](QWidget* p, double) { return new QWidget(p); },
                    .coverKey = panel});
  EXPECT_FALSE(view->hovered());
  EXPECT_FALSE(view->trigger()->isVisible());
  view->openZoomOverlay();
  EXPECT_TRUE(view->isOpen());
}

TEST_F(QrCodeZoomTest, ZoomDisabledHidesTheTriggerRefusesOpeningAndClosesAnOpenOverlay) {
  QrCodeZoomViewer* view = viewer({.hoverZoomEnabled = true});
  view->openZoomOverlay();
  ASSERT_TRUE(view->isOpen());
  // zoomDisabled is set together with hoverZoomEnabled to show that it wins over it.
  QrCodeZoomViewer::Options disabled{.qrBuilder = [](QWidget* p, double) { return new QWidget(p); },
                                     .zoomDisabled = true,
                                     .coverKey = panel,
                                     .hoverZoomEnabled = true};
  view->setOptions(disabled);
  EXPECT_FALSE(view->isOpen());
  hover(view);
  EXPECT_FALSE(view->trigger()->isVisible());
  view->openZoomOverlay();
  EXPECT_FALSE(view->isOpen());
}

TEST_F(QrCodeZoomTest, ARegionWithoutAreaOrAHiddenViewerOpensNothing) {
  auto* flat = new QWidget(root());
  // The widget is shown but has a height of zero, so there is nothing to cover.
  flat->setGeometry(0, 0, 200, 0);
  flat->show();
  QrCodeZoomViewer* view = viewer({.coverKey = flat});
  view->openZoomOverlay();
  EXPECT_FALSE(view->isOpen());
  // coverKey is left out from here on, which makes the viewer its own region; hiding it must then
  // prevent the opening.
  view->setOptions({.qrBuilder = [](QWidget* p, double) { return new QWidget(p); }});
  view->hide();
  view->openZoomOverlay();
  EXPECT_FALSE(view->isOpen());
  view->show();
  view->openZoomOverlay();
  ASSERT_TRUE(view->isOpen());
  // The viewer is at (20, 20) in a panel at (40, 30), which makes (60, 50) in the root.
  EXPECT_EQ(view->coveredRect(), QRect(60, 50, 120, 120)) << "no cover region: the viewer itself";
}

}  // namespace
