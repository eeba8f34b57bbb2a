// The side panel with its draggable divider, driven through the window as a user's pointer
// would: widths at the bounds, stored and fixed widths, cancelled drags, and the divider's look.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pexa_theme.h"
#include "stretch_layout.h"
#include "stretch_layout_divider_line.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A screen in the shape of the host list: it resets the layout while setting up, passes its
// stored width in on every build and stores what a finished drag reports.
class GroupScreen final : public QWidget, public StretchLayout {
 public:
  explicit GroupScreen(std::optional<qreal> stored) : stored(stored) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resetStretchLayout();
    panel = new QLabel(u"groups"_s);
    content = new QLabel(u"hosts"_s);
    layout->addWidget(rebuild());
  }
  QWidget* rebuild() {
    return buildMouseRegion(content, stored, panel, fixed, [this](qreal width) {
      reported << width;
      stored = width;
    });
  }

  std::optional<qreal> stored;
  std::optional<qreal> fixed;
  QList<qreal> reported;
  QLabel* panel = nullptr;
  QLabel* content = nullptr;
};

class StretchLayoutTest : public ::testing::Test {
 protected:
  void show(std::optional<qreal> stored = std::nullopt) {
    screen = std::make_unique<GroupScreen>(stored);
    theme = new PexaTheme(screen.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                          PexaThemeMode::light, true);
    screen->resize(1000, 600);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  }
  QWindow* window() const { return screen->windowHandle(); }
  QPoint dividerCentre() const {
    QWidget* divider = screen->stretchDivider();
    return divider->mapTo(screen.get(), divider->rect().center());
  }
  int panelWidth() const { return screen->panel->isVisible() ? screen->panel->width() : 0; }
  // Press on the divider, move by `dx` in `steps`, and leave the button down; the pointer's place.
  QPoint dragBy(int dx, int steps = 10) {
    const QPoint start = dividerCentre();
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(window(), start + QPoint(dx * i / steps, 0));
    return start + QPoint(dx, 0);
  }
  void release(QPoint at) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at); }
  QColor lineOnScreen() {
    QWidget* divider = screen->stretchDivider();
    const QImage picture = screen->grab().toImage();
    return picture.pixelColor(divider->mapTo(screen.get(), QPoint(StretchLayoutDividerLine::kPadding, 300)));
  }

  std::unique_ptr<GroupScreen> screen;
  PexaTheme* theme = nullptr;
};

TEST_F(StretchLayoutTest, DragsEndAtTheBoundsAndReportOnce) {
  struct Case {
    int dx;
    qreal end;
  };
  for (const Case c : {Case{300, 400}, Case{-500, 152}, Case{60, 300}}) {
    SCOPED_TRACE(c.dx);
    show();
    ASSERT_EQ(panelWidth(), 240);
    const QPoint pointer = dragBy(c.dx);
    EXPECT_TRUE(screen->dragging());
    EXPECT_EQ(screen->stretchRegion()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(panelWidth(), qRound(c.end)) << "the panel follows while dragging";
    EXPECT_TRUE(screen->reported.isEmpty());
    release(pointer);
    EXPECT_FALSE(screen->dragging());
    EXPECT_EQ(screen->reported, QList<qreal>{c.end});
    EXPECT_EQ(screen->stretchRegion()->cursor().shape(), Qt::ArrowCursor);
  }
}

TEST_F(StretchLayoutTest, AStoredWidthIsCutDownButNotRaised) {
  for (const auto& [stored, shown] : {std::pair{600.0, 400}, std::pair{100.0, 100}, std::pair{333.0, 333}}) {
    SCOPED_TRACE(stored);
    show(stored);
    EXPECT_EQ(panelWidth(), shown);
    EXPECT_EQ(screen->stretchDivider()->x(), shown);
  }
}

TEST_F(StretchLayoutTest, AFixedWidthOfZeroHidesPanelAndDivider) {
  show();
  screen->fixed = 0;
  screen->rebuild();
  QCoreApplication::processEvents();
  EXPECT_FALSE(screen->panel->isVisible());
  EXPECT_FALSE(screen->stretchDivider()->isVisible());
  EXPECT_EQ(screen->content->geometry().left(), 0);
  EXPECT_EQ(screen->content->width(), screen->width());
  // A fixed width wins over the panel width; dropping it shows the panel width again.
  screen->fixed = 180;
  screen->rebuild();
  EXPECT_EQ(panelWidth(), 180);
  screen->fixed.reset();
  screen->rebuild();
  EXPECT_EQ(panelWidth(), 240);
}

TEST_F(StretchLayoutTest, ACancelledDragReportsNothing) {
  show();
  // Escape in the middle of a drag: the panel keeps where it got to, nothing is stored.
  const QPoint pointer = dragBy(50);
  EXPECT_EQ(panelWidth(), 290);
  QTest::keyClick(screen->stretchDivider(), Qt::Key_Escape);
  EXPECT_FALSE(screen->dragging());
  release(pointer);
  EXPECT_TRUE(screen->reported.isEmpty());
  EXPECT_EQ(screen->stored, std::nullopt);
  // A press released where it started is no drag.
  QTest::mouseClick(window(), Qt::LeftButton, {}, dividerCentre());
  EXPECT_TRUE(screen->reported.isEmpty());
  EXPECT_FALSE(screen->dragging());
}

TEST_F(StretchLayoutTest, ARebuildDuringADragDoesNotMoveThePanel) {
  show(240);
  const QPoint pointer = dragBy(80);
  screen->stored = 120;
  screen->rebuild();
  EXPECT_EQ(panelWidth(), 320);
  release(pointer);
  EXPECT_EQ(screen->reported, QList<qreal>{320});
  screen->rebuild();
  EXPECT_EQ(panelWidth(), 320);
}

TEST_F(StretchLayoutTest, TheDividerLineIsBlueWhileHoveredOrDragged) {
  show();
  auto* divider = screen->stretchDivider();
  EXPECT_EQ(divider->width(), 5);
  EXPECT_EQ(divider->cursor().shape(), Qt::SizeHorCursor);
  const QColor idle = theme->theme().extension.border2;
  EXPECT_EQ(lineOnScreen(), idle);
  // The padding either side of the line stays transparent.
  const QImage picture = screen->grab().toImage();
  EXPECT_NE(picture.pixelColor(divider->mapTo(screen.get(), QPoint(0, 300))), idle);

  QTest::mouseMove(window(), dividerCentre());
  QCoreApplication::processEvents();
  ASSERT_TRUE(divider->hovered());
  EXPECT_EQ(lineOnScreen(), QColor(0x37, 0x73, 0xF5));
  QTest::mouseMove(window(), QPoint(700, 300));
  QCoreApplication::processEvents();
  EXPECT_FALSE(divider->hovered());
  EXPECT_EQ(lineOnScreen(), idle);

  // Dragged, the line stays blue while the pointer runs ahead of it.
  const QPoint start = dividerCentre();
  QTest::mousePress(window(), Qt::LeftButton, {}, start);
  QTest::mouseMove(window(), start + QPoint(300, 0));
  EXPECT_EQ(lineOnScreen(), QColor(0x37, 0x73, 0xF5));
  release(start + QPoint(300, 0));
  QTest::mouseMove(window(), QPoint(900, 300));
  QCoreApplication::processEvents();
  EXPECT_EQ(lineOnScreen(), idle);

  // The dark look has its own divider colour.
  theme->setExplicitMode(PexaThemeMode::dark);
  EXPECT_EQ(lineOnScreen(), theme->theme().extension.border2);
  EXPECT_NE(theme->theme().extension.border2, idle);
}

}  // namespace
