// The network-quality icon: which bars light in which colour, where they stand, and the gallery
// of its levels on both looks, photographed.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "k_color.h"
#include "rd_widget_bandwidth_icon.h"

namespace {

constexpr QRgb kRed = 0xFFDD3A5F;
constexpr QRgb kOrange = 0xFFFF9A2E;
constexpr QRgb kGreen = 0xFF23C343;

template <typename Painter>
QImage painted(Painter& painter, QSize area, QSize canvas = {}) {
  QImage image(canvas.isEmpty() ? area : canvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter on(&image);
  painter.paint(on, QSizeF(area));
  return image;
}

// The colour at the foot of bars 1, 2 and 3 of a 20-pixel icon.
QList<QRgb> feet(const QImage& image) {
  return {image.pixel(2, 19), image.pixel(10, 19), image.pixel(18, 19)};
}

TEST(RdWidgetBandwidthIconTest, TheLevelLightsItsBarsInItsColourAndIsClamped) {
  const QRgb unlit = KColor::white4().rgba();
  struct Row {
    int level;
    int stored;
    QList<QRgb> bars;
  };
  const auto premultiplied = [](QRgb colour) { return qPremultiply(colour); };
  for (const Row& row : {Row{0, 1, {kRed, unlit, unlit}}, Row{1, 1, {kRed, unlit, unlit}},
                         Row{2, 2, {kOrange, kOrange, unlit}}, Row{3, 3, {kGreen, kGreen, kGreen}},
                         Row{5, 3, {kGreen, kGreen, kGreen}}}) {
    SCOPED_TRACE(row.level);
    RdWidgetBandwidthIcon icon(row.level);
    const QImage image = painted(icon, QSize(20, 20));
    EXPECT_EQ(icon.level(), row.stored);
    QList<QRgb> expected;
    for (QRgb colour : row.bars) expected << premultiplied(colour);
    EXPECT_EQ(feet(image), expected);
  }
}

TEST(RdWidgetBandwidthIconTest, AnUnknownLevelLightsNothingAndAKnownOneUsesTheCallersUnlitColour) {
  const QColor inactive(0x80, 0x80, 0x80);
  RdWidgetBandwidthIconNullable unknown(std::nullopt, inactive);
  EXPECT_EQ(feet(painted(unknown, QSize(20, 20))), QList<QRgb>(3, inactive.rgba()));
  RdWidgetBandwidthIconNullable poor(0, inactive);
  EXPECT_EQ(feet(painted(poor, QSize(20, 20))), (QList<QRgb>{kRed, inactive.rgba(), inactive.rgba()}));
  RdWidgetBandwidthIconNullable high(9, inactive);
  EXPECT_EQ(feet(painted(high, QSize(20, 20))), QList<QRgb>(3, kGreen));

  // Repaints follow the level and the unlit colour's value, not the colour object.
  EXPECT_FALSE(RdWidgetBandwidthIconNullable(2, QColor(0x808080)).shouldRepaint(RdWidgetBandwidthIconNullable(2, inactive)));
  EXPECT_TRUE(RdWidgetBandwidthIconNullable(2, Qt::white).shouldRepaint(RdWidgetBandwidthIconNullable(2, inactive)));
  EXPECT_TRUE(RdWidgetBandwidthIconNullable(std::nullopt, inactive).shouldRepaint(RdWidgetBandwidthIconNullable(2, inactive)));
  EXPECT_TRUE(RdWidgetBandwidthIcon(1).shouldRepaint(RdWidgetBandwidthIcon(2)));
  EXPECT_FALSE(RdWidgetBandwidthIcon(2).shouldRepaint(RdWidgetBandwidthIcon(2)));
}

TEST(RdWidgetBandwidthIconTest, BarsStandFromTheTopLeftOfTheSmallerSideAndASmallAreaIsOverflowed) {
  // 40 x 20: the side is 20, bars 4 wide at x 0, 8 and 16, bottom-aligned; nothing past x 20.
  RdWidgetBandwidthIcon icon(3);
  const QImage wide = painted(icon, QSize(40, 20));
  for (int x : {0, 3, 8, 11, 16, 19}) EXPECT_EQ(wide.pixel(x, 19), kGreen) << x;
  for (int x : {4, 7, 12, 15, 20, 30}) EXPECT_EQ(qAlpha(wide.pixel(x, 19)), 0) << x;
  // Heights: 6.55 and 8.73 twelfths of 20, and the full side.
  EXPECT_EQ(qAlpha(wide.pixel(1, 8)), 0);
  EXPECT_EQ(wide.pixel(1, 10), kGreen);
  EXPECT_EQ(qAlpha(wide.pixel(9, 4)), 0);
  EXPECT_EQ(wide.pixel(9, 6), kGreen);
  EXPECT_EQ(wide.pixel(17, 0), kGreen);

  // 4 x 4 paints as 6 x 6: the third bar stands at x 4.8 to 6, beyond the area.
  const QImage tiny = painted(icon, QSize(4, 4), QSize(10, 10));
  EXPECT_EQ(tiny.pixel(5, 5), kGreen);
  EXPECT_EQ(tiny.pixel(0, 5), kGreen);
  EXPECT_EQ(qAlpha(tiny.pixel(7, 5)), 0);
}

TEST(RdWidgetBandwidthIconTest, GalleryOfLevelsOnBothLooks) {
  // Levels 0 to 3 and unknown, 32 pixels each, on the light and the dark look.
  const int cell = 48;
  QImage gallery(cell * 5, cell * 2, QImage::Format_ARGB32_Premultiplied);
  QPainter on(&gallery);
  const QColor backgrounds[2] = {QColor(0xF5F6F8), QColor(0x1F2024)};
  const QColor inactive[2] = {QColor(0, 0, 0, 41), KColor::white4()};
  for (int look = 0; look < 2; ++look) {
    on.fillRect(QRect(0, look * cell, cell * 5, cell), backgrounds[look]);
    for (int column = 0; column < 5; ++column) {
      on.save();
      on.translate(column * cell + 8, look * cell + 8);
      if (column < 4) {
        RdWidgetBandwidthIconNullable icon(column, inactive[look]);
        icon.paint(on, QSizeF(32, 32));
      } else {
        RdWidgetBandwidthIconNullable icon(std::nullopt, inactive[look]);
        icon.paint(on, QSizeF(32, 32));
      }
      on.restore();
    }
  }
  on.end();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  ASSERT_TRUE(gallery.save((QString::fromUtf8(VN_SCREENS_DIR) + QStringLiteral("/RdWidgetBandwidthIconGallery.png"))));
  // Each cell shows its bars: the lit colour at the first bar's foot, on both looks.
  const QRgb expected[4] = {kRed, kRed, kOrange, kGreen};
  for (int look = 0; look < 2; ++look) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(gallery.pixel(column * cell + 8 + 3, look * cell + 8 + 31), expected[column]) << look << column;
    }
    EXPECT_NE(gallery.pixel(4 * cell + 8 + 3, look * cell + 8 + 31), backgrounds[look].rgba());
  }
}

}  // namespace
