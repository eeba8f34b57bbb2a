// The casting page's toasts photographed on a virtual display: an expired cast code and the
// fourth refresh within 30 seconds. The checks catch a missing, blank or cut toast.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isToastCard(QRgb p) { return std::abs(qRed(p) - 0x37) <= 4 && std::abs(qBlue(p) - 0x39) <= 4; }
bool isLight(QRgb p) { return qGray(p) > 200; }

class ProjectionToastScreenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProjectionToastScreenTest, TheToastShowsWholeInTheMiddleWithItsText) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty());
  const QString state = QString::fromUtf8(GetParam());
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_PROJECTION_TOAST_SCENE), "VN_PROJECTION_TOAST_STATE", state, u"Projection toasts"_s,
      [](const QImage& picture) { return vn::test::countPixels(picture, isToastCard) > 2000; },
      u"projection_toast_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect toast = vn::test::rectFromReport(shot.report.value(u"toast"_s).toObject());
  ASSERT_FALSE(toast.isEmpty()) << "no toast reported";
  // Whole, inside the window, and centred.
  EXPECT_TRUE(shot.picture.rect().contains(toast));
  EXPECT_LT(std::abs(toast.center().x() - shot.picture.width() / 2), 8);
  EXPECT_LT(std::abs(toast.center().y() - shot.picture.height() / 2), shot.picture.height() / 4);
  // The dark card with light text on it, and the white page around.
  const qsizetype card = vn::test::countPixels(shot.picture, isToastCard, toast);
  const qsizetype text = vn::test::countPixels(shot.picture, isLight, toast.adjusted(12, 8, -12, -8));
  EXPECT_GT(card, toast.width() * toast.height() / 2);
  EXPECT_GT(text, 150);
  EXPECT_GT(vn::test::countPixels(shot.picture, isLight), shot.picture.width() * shot.picture.height() / 2);
}

INSTANTIATE_TEST_SUITE_P(States, ProjectionToastScreenTest, ::testing::Values("expired", "frequent"));

}  // namespace
