// Edge cases of the toolbar's shared components that their own tests leave out: a hide with
// nothing to hide, a tooltip asked for during a drag, the dimming overlay's two fills and the
// corners of the "Beta" badge.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "manual_time_source.h"
#include "qr_code/overlay_colors.h"
#include "stack_page/beta_tips.h"
#include "time_source.h"
#include "tooltip/tooltip_controller.h"

namespace {

class ToolbarSupportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TooltipController::instance().setDragging(false);
    TooltipController::instance().hide();
  }
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard{clock};
};

TEST_F(ToolbarSupportTest, AHideWithNothingShownOnlyMovesTheCounter) {
  TooltipController& tooltip = TooltipController::instance();
  ASSERT_FALSE(tooltip.isShown());
  ASSERT_FALSE(tooltip.isPending());
  const int generation = tooltip.generation();
  tooltip.hide();
  EXPECT_EQ(tooltip.generation(), generation + 1);
  EXPECT_FALSE(tooltip.isShown());
  EXPECT_FALSE(tooltip.isPending());
  EXPECT_FALSE(tooltip.isDragging());
}

TEST_F(ToolbarSupportTest, ATooltipAskedForDuringADragNeverAppears) {
  QWidget window;
  window.resize(400, 300);
  auto* icon = new QWidget(&window);
  icon->setGeometry(100, 150, 32, 32);
  window.show();
  TooltipController& tooltip = TooltipController::instance();
  tooltip.setDragging(true);
  tooltip.show(&window, QStringLiteral("Keyboard"), icon);
  EXPECT_FALSE(tooltip.isPending());
  // Not even once the drag is over: the request was dropped, not held.
  tooltip.setDragging(false);
  clock->advance(2000);
  EXPECT_FALSE(tooltip.isShown());
}

TEST_F(ToolbarSupportTest, TheOverlayDimsDarkOrLight) {
  EXPECT_EQ(OverlayColors::fromBrightness(true).backdrop.rgba(), 0x99000000u);
  EXPECT_EQ(OverlayColors::fromBrightness(false).backdrop.rgba(), 0xD8FFFFFFu);
}

TEST_F(ToolbarSupportTest, TheBetaBadgeRoundsItsTopLeftAndBottomRightCorners) {
  BetaTips badge;
  badge.resize(badge.sizeHint());
  QImage picture(badge.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  badge.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
  const int right = picture.width() - 1;
  const int bottom = picture.height() - 1;
  // Radius 4 leaves the corner pixel empty; radius 1 leaves it almost full.
  EXPECT_LT(qAlpha(picture.pixel(0, 0)), 90) << "top left";
  EXPECT_LT(qAlpha(picture.pixel(right, bottom)), 90) << "bottom right";
  EXPECT_GT(qAlpha(picture.pixel(right, 0)), 150) << "top right";
  EXPECT_GT(qAlpha(picture.pixel(0, bottom)), 150) << "bottom left";
}

}  // namespace
