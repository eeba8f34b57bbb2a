// Fitting and converting NV12 pictures, and the placeholder's colour conversion.
#include "frame_converter.h"
#include "placeholder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> source(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3 / 2, y);
  for (size_t i = static_cast<size_t>(width) * height; i < frame.size(); i += 2) {
    frame[i] = u;
    frame[i + 1] = v;
  }
  return frame;
}

struct FitCase {
  int mode, sw, sh, dw, dh;
  int x, y, fw, fh;  // expected inner rectangle
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, BarsSurroundTheFittedPicture) {
  const FitCase c = GetParam();
  FrameConverter converter;
  converter.Init(c.mode, c.dw, c.dh, c.sw, c.sh);
  converter.SetFillColour(235, 128, 128);
  const auto src = source(c.sw, c.sh, 50, 90, 200);
  std::vector<uint8_t> dst(converter.OutputSize() + 64, 7);
  converter.Convert(dst.data(), src.data());
  EXPECT_EQ(dst[converter.OutputSize()], 7) << "wrote past the picture";
  const auto luma = [&](int row, int col) {
    return c.mode == FrameConverter::kYuy2 ? dst[(static_cast<size_t>(row) * c.dw + col) * 2]
                                           : dst[static_cast<size_t>(row) * c.dw + col];
  };
  for (int row = 0; row < c.dh; row += 7) {
    for (int col = 0; col < c.dw; col += 5) {
      const bool inside = row >= c.y && row < c.y + c.fh && col >= c.x && col < c.x + c.fw;
      ASSERT_EQ(luma(row, col), inside ? 50 : 235) << row << "," << col;
    }
  }
  if (c.mode == FrameConverter::kYuy2) {
    const size_t inner = (static_cast<size_t>(c.y) * c.dw + c.x) * 2;
    EXPECT_EQ(dst[inner + 1], 90);
    EXPECT_EQ(dst[inner + 3], 200);
    EXPECT_EQ(dst[1], c.y > 0 || c.x > 0 ? 128 : 90);
  } else if (c.mode == FrameConverter::kI420) {
    const size_t lumaSize = static_cast<size_t>(c.dw) * c.dh;
    const size_t at = static_cast<size_t>(c.y / 2) * (c.dw / 2) + c.x / 2;
    EXPECT_EQ(dst[lumaSize + at], 90);
    EXPECT_EQ(dst[lumaSize + lumaSize / 4 + at], 200);
  } else {
    const size_t at = static_cast<size_t>(c.dw) * c.dh + static_cast<size_t>(c.y / 2) * c.dw + c.x;
    EXPECT_EQ(dst[at], 90);
    EXPECT_EQ(dst[at + 1], 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FitTest,
                         ::testing::Values(FitCase{0, 1920, 1080, 640, 480, 0, 60, 640, 360},
                                           FitCase{1, 1920, 1080, 640, 480, 0, 60, 640, 360},
                                           FitCase{2, 1920, 1080, 640, 480, 0, 60, 640, 360},
                                           FitCase{0, 640, 480, 1280, 720, 160, 0, 960, 720},
                                           FitCase{2, 640, 480, 1280, 720, 160, 0, 960, 720},
                                           FitCase{1, 640, 480, 1280, 720, 160, 0, 960, 720},
                                           FitCase{0, 1280, 720, 1920, 1080, 0, 0, 1920, 1080},
                                           FitCase{2, 1280, 720, 1920, 1080, 0, 0, 1920, 1080},
                                           FitCase{1, 1280, 720, 1920, 1080, 0, 0, 1920, 1080}));

TEST(FrameConverterTest, SameSizeNv12IsACopyAndI420SplitsTheChroma) {
  std::vector<uint8_t> src(64 * 32 * 3 / 2);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7);
  FrameConverter converter;
  converter.Init(FrameConverter::kNv12, 64, 32, 64, 32);
  std::vector<uint8_t> dst(src.size());
  converter.Convert(dst.data(), src.data());
  EXPECT_EQ(dst, src);
  converter.Init(FrameConverter::kI420, 64, 32, 64, 32);
  converter.Convert(dst.data(), src.data());
  EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + 64 * 32, src.begin()));
  for (int k = 0; k < 64 * 32 / 4; ++k) {
    ASSERT_EQ(dst[64 * 32 + k], src[64 * 32 + 2 * k]);
    ASSERT_EQ(dst[64 * 32 + 64 * 32 / 4 + k], src[64 * 32 + 2 * k + 1]);
  }
}

TEST(FrameConverterTest, Yuy2OfTheSameSizeSharesChromaBetweenRowPairs) {
  auto src = source(4, 2, 0, 11, 22);
  for (int i = 0; i < 8; ++i) src[static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
  FrameConverter converter;
  converter.Init(FrameConverter::kYuy2, 4, 2, 4, 2);
  std::vector<uint8_t> dst(16);
  converter.Convert(dst.data(), src.data());
  const std::vector<uint8_t> expected{100, 11, 101, 22, 102, 11, 103, 22, 104, 11, 105, 22, 106, 11, 107, 22};
  EXPECT_EQ(dst, expected);
}

TEST(FrameConverterTest, NearestNeighbourPicksTheMappedSourcePixels) {
  const int sw = 640, sh = 360;
  std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 3 / 2);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  const uint8_t* uv = src.data() + sw * sh;
  // YUY2 enlarged without bars: 640x360 into 1280x720.
  FrameConverter converter;
  converter.Init(FrameConverter::kYuy2, 1280, 720, sw, sh);
  std::vector<uint8_t> yuy2(converter.OutputSize());
  converter.Convert(yuy2.data(), src.data());
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{377, 901}, std::pair{719, 1279}}) {
    const uint8_t* px = &yuy2[(static_cast<size_t>(i) * 1280 + j) * 2];
    EXPECT_EQ(px[0], src[static_cast<size_t>(i * sh / 720) * sw + j * sw / 1280]);
    const uint8_t* pair = uv + static_cast<size_t>((sh / 2) * (i / 2) / 360) * sw + 2 * ((sw / 2) * (j / 2) / 640);
    EXPECT_EQ(px[1], j % 2 == 0 ? pair[0] : pair[1]);
  }
  // YUY2 with pillar bars: 640x360 into 480x480 puts the picture in rows 104..373.
  converter.Init(FrameConverter::kYuy2, 480, 480, sw, sh);
  yuy2.assign(converter.OutputSize(), 0);
  converter.Convert(yuy2.data(), src.data());
  const int fh = 270, top = 104;
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{101, 33}, std::pair{269, 479}}) {
    const uint8_t* px = &yuy2[(static_cast<size_t>(top + i) * 480 + j) * 2];
    EXPECT_EQ(px[0], src[static_cast<size_t>(i * sh / fh) * sw + j * sw / 480]) << i << "," << j;
  }
  // I420 shrunk without bars: 640x360 into 320x180.
  converter.Init(FrameConverter::kI420, 320, 180, sw, sh);
  std::vector<uint8_t> i420(converter.OutputSize());
  converter.Convert(i420.data(), src.data());
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{89, 159}, std::pair{45, 77}}) {
    const uint8_t* pair = uv + static_cast<size_t>(i * sh / 180) * sw + 2 * (j * sw / 320);
    EXPECT_EQ(i420[320 * 180 + i * 160 + j], pair[0]);
    EXPECT_EQ(i420[320 * 180 + 320 * 180 / 4 + i * 160 + j], pair[1]);
  }
}

TEST(PlaceholderTest, RgbToNv12UsesStudioRange) {
  struct Case {
    uint8_t b, g, r, y, u, v;
  };
  for (const Case c : {Case{0, 0, 255, 82, 90, 240}, Case{255, 255, 255, 235, 128, 128}, Case{0, 0, 0, 16, 128, 128}}) {
    std::vector<uint8_t> rows(2 * 2 * 3);
    for (size_t i = 0; i < rows.size(); i += 3) {
      rows[i] = c.b;
      rows[i + 1] = c.g;
      rows[i + 2] = c.r;
    }
    PlaceholderPicture picture;
    ASSERT_TRUE(RgbToNv12(rows.data(), 6, 2, 2, picture));
    EXPECT_EQ(picture.nv12[0], c.y);
    EXPECT_EQ(picture.nv12[4], c.u);
    EXPECT_EQ(picture.nv12[5], c.v);
  }
}

TEST(PlaceholderTest, OddSidesDropTheLastRowAndColumn) {
  std::vector<uint8_t> rows(3 * 3 * 3, 255);
  PlaceholderPicture picture;
  ASSERT_TRUE(RgbToNv12(rows.data(), 9, 3, 3, picture));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.nv12.size(), 6u);
  EXPECT_FALSE(RgbToNv12(rows.data(), 9, 1, 3, picture));
}

}  // namespace
