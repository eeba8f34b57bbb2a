// A texture made over the channel by the native side, written through the registry's C entry as
// the core writes it, and painted by the texture view (offscreen screenshot).

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "await_task.h"
#include "remote_desktop_drop.h"
#include "standin_harness.h"
#include "texture_view.h"
#include "uikit_plugin_texture.h"
#include "uikit_texture_native.h"
#include "uikit_texture_test_parts.h"
#include "vn_core_link_control_desktop_interface.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Left half red, right half blue, B G R A in memory.
std::vector<uint8_t> testPicture(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
      const bool left = x < width / 2;
      p[0] = left ? 0 : 255;
      p[1] = 0;
      p[2] = left ? 255 : 0;
      p[3] = 255;
    }
  }
  return pixels;
}

class TextureViewTest : public ::testing::Test {
 protected:
  void SetUp() override { vn::plugins::uikit_texture::install(nullptr); }
  void TearDown() override { vn::plugins::uikit_texture::uninstall(); }
  UikitPluginTexture texture;
};

TEST_F(TextureViewTest, ABoundTextureShowsTheCoresPicture) {
  EXPECT_FALSE(vn::test::awaitTask(texture.supportNativeView(), 2s));
  const std::optional<TextureIds> ids = vn::test::awaitTask(texture.createTexture(5, 0), 2s);
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(ids->textureId, ids->viewId);

  TextureView view(ids->textureId);
  view.resize(64, 32);
  view.show();
  const std::vector<uint8_t> picture = testPicture(16, 8);
  ASSERT_EQ(vn_texture_registry_write(ids->textureId, picture.data(), 16, 8, 16 * 4), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] { return view.paintedFrames() > 0; }, 2000));
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(shot.pixelColor(8, 16), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(56, 16), QColor(Qt::blue));

  vn::test::awaitTask(texture.releaseTexture(ids->textureId), 2s);
  EXPECT_EQ(vn_texture_registry_write(ids->textureId, picture.data(), 16, 8, 16 * 4), -1);
  EXPECT_EQ(vn_texture_registry_write(ids->textureId + 1000, picture.data(), 16, 8, 16 * 4), -1);
  EXPECT_EQ(vn::plugins::uikit_texture::calls(),
            (QStringList{u"supportNativeView"_s, u"createTexture pluginid,subid"_s, u"releaseTexture viewid"_s}));
}

TEST_F(TextureViewTest, BindingTheViewToTheCoreShowsItsTestPicture) {
  auto& harness = vn::test::StandinHarness::instance();
  harness.startCore();
  const std::optional<TextureIds> ids = vn::test::awaitTask(texture.createTexture(5, 0), 2s);
  ASSERT_TRUE(ids.has_value());
  TextureView view(ids->textureId);
  view.resize(64, 36);
  view.show();
  VNCoreLinkControlDesktopInterface desktop(harness.library());
  ASSERT_EQ(desktop.control_desktop_bind_view(5, QString::number(ids->textureId), 0), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] { return view.paintedFrames() > 0; }, 2000));
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(shot.pixelColor(4, 18), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(60, 18), QColor(Qt::blue));
}

TEST(DropNativeSideTest, AfterRegisteringTheWindowsDragsReachTheDropChannel) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  vn::plugins::uikit_texture::install(&window);
  RemoteDesktopDrop::instance().init();
  QStringList events;
  RemoteDesktopDrop::instance().addListener(&events, [&](const DropEvent& e) { events.append(dropEventText(e)); });
  UikitPluginTexture texture;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(u"/tmp/a.txt"_s)});
  QDragEnterEvent before(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &before);  // not registered yet: nothing
  vn::test::awaitTask(texture.registerDropTarget(), 2s);
  QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &drop);
  vn::test::StandinHarness::waitFor([&] { return events.size() >= 2; }, 2000);
  RemoteDesktopDrop::instance().removeListener(&events);
  vn::plugins::uikit_texture::uninstall();
  EXPECT_EQ(events, (QStringList{u"DropEnterEvent(QPointF(10, 20))"_s, u"DropDoneEvent(QPointF(10, 20), (/tmp/a.txt))"_s}));
}

// A frame's colours at (x, y) for the tests below: every pixel different, B G R in memory.
QRgb colourAt(int x, int y) { return qRgb((x * 37 + y) & 0xff, (y * 11 + 5) & 0xff, (x + y * 3) & 0xff); }

// Pixels of `width` x `height` in rows of `stride` bytes, with `fourth` as the fourth byte (a
// display at depth 24 leaves it undefined) and 0x5a in the row padding.
std::vector<uint8_t> colouredRows(int width, int height, int stride, uint8_t fourth) {
  std::vector<uint8_t> pixels(size_t(stride) * height, 0x5a);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[size_t(y) * stride + size_t(x) * 4];
      p[0] = uint8_t(qBlue(colourAt(x, y)));
      p[1] = uint8_t(qGreen(colourAt(x, y)));
      p[2] = uint8_t(qRed(colourAt(x, y)));
      p[3] = fourth;
    }
  }
  return pixels;
}

// Packed frames are copied as one run, padded ones row by row; long runs in blocks, the rest one
// pixel at a time. Whatever the fourth byte, the frame holds the colours, opaque.
TEST(TextureRegistryTest, FramesKeepTheirColoursAndComeOutOpaque) {
  struct Case {
    int width;
    int height;
    int stride;
    uint8_t fourth;
  };
  const Case cases[] = {
      {64, 4, 64 * 4, 0x00},        // whole blocks only
      {67, 3, 67 * 4, 0x00},        // blocks and a tail
      {5, 3, 5 * 4 + 12, 0x13},     // padded rows shorter than a block
      {130, 2, 130 * 4 + 4, 0xff},  // padded rows of blocks and a tail, already opaque
      {1, 1, 4, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stride " << c.stride);
    const int64_t id = vn_texture_registry_create();
    const std::vector<uint8_t> pixels = colouredRows(c.width, c.height, c.stride, c.fourth);
    ASSERT_EQ(vn_texture_registry_write(id, pixels.data(), c.width, c.height, c.stride), 0);
    const QImage frame = vn::toolkit::TextureRegistry::frame(id);
    ASSERT_EQ(frame.size(), QSize(c.width, c.height));
    // As a painter sees it: the colours with alpha 255, nothing of the padding.
    const QImage seen = frame.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (seen.pixel(x, y) != colourAt(x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    vn_texture_registry_release(id);
  }
}

// The server's undefined fourth byte is often 0: the view still paints the picture, not black.
TEST(TextureRegistryTest, AFrameWithAZeroFourthBytePaintsItsColours) {
  const int64_t id = vn_texture_registry_create();
  TextureView view(id);
  view.resize(16, 8);
  view.show();
  std::vector<uint8_t> picture = testPicture(16, 8);
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 0;
  ASSERT_EQ(vn_texture_registry_write(id, picture.data(), 16, 8, 16 * 4), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] { return view.paintedFrames() > 0; }, 2000));
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 4), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(13, 4), QColor(Qt::blue));
  vn_texture_registry_release(id);
}

// A painter holding a frame keeps its pixels while the writer goes on; the buffer is reused once
// nobody holds it, and a new size gets a buffer of its own.
TEST(TextureRegistryTest, AHeldFrameIsNotOverwrittenByTheNextWrite) {
  const int64_t id = vn_texture_registry_create();
  std::vector<uint8_t> red = testPicture(8, 4);
  std::vector<uint8_t> blue = red;
  for (size_t i = 0; i < blue.size(); i += 4) {
    red[i] = 0;
    red[i + 2] = 255;
    blue[i] = 255;
    blue[i + 2] = 0;
  }
  ASSERT_EQ(vn_texture_registry_write(id, red.data(), 8, 4, 32), 0);
  QImage held = vn::toolkit::TextureRegistry::frame(id);
  ASSERT_EQ(vn_texture_registry_write(id, blue.data(), 8, 4, 32), 0);
  EXPECT_EQ(held.pixel(3, 2), qRgb(255, 0, 0));
  EXPECT_EQ(vn::toolkit::TextureRegistry::frame(id).pixel(3, 2), qRgb(0, 0, 255));
  held = QImage();

  const uchar* reused = vn::toolkit::TextureRegistry::frame(id).constBits();
  ASSERT_EQ(vn_texture_registry_write(id, red.data(), 8, 4, 32), 0);
  EXPECT_EQ(vn::toolkit::TextureRegistry::frame(id).constBits(), reused);
  EXPECT_EQ(vn::toolkit::TextureRegistry::frame(id).pixel(3, 2), qRgb(255, 0, 0));

  ASSERT_EQ(vn_texture_registry_write(id, blue.data(), 4, 8, 16), 0);
  const QImage resized = vn::toolkit::TextureRegistry::frame(id);
  EXPECT_EQ(resized.size(), QSize(4, 8));
  EXPECT_EQ(resized.pixel(3, 7), qRgb(0, 0, 255));
  EXPECT_EQ(vn::toolkit::TextureRegistry::frameCount(id), 4u);
  vn_texture_registry_release(id);
}

TEST(TextureRegistryTest, BadFramesAreRefused) {
  const int64_t id = vn_texture_registry_create();
  const std::vector<uint8_t> picture = testPicture(4, 4);
  EXPECT_EQ(vn_texture_registry_write(id, nullptr, 4, 4, 16), -1);
  EXPECT_EQ(vn_texture_registry_write(id, picture.data(), 4, 4, 8), -1);
  EXPECT_EQ(vn_texture_registry_write(id, picture.data(), 0, 4, 16), -1);
  // width * 4 past the 32-bit range: no row stride can hold it.
  EXPECT_EQ(vn_texture_registry_write(id, picture.data(), 0x40000000, 1, 16), -1);
  EXPECT_EQ(vn::toolkit::TextureRegistry::frameCount(id), 0u);
  vn_texture_registry_release(id);
}

}  // namespace
