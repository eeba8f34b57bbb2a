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

TEST(TextureRegistryTest, BadFramesAreRefused) {
  const int64_t id = vn_texture_registry_create();
  const std::vector<uint8_t> picture = testPicture(4, 4);
  EXPECT_EQ(vn_texture_registry_write(id, nullptr, 4, 4, 16), -1);
  EXPECT_EQ(vn_texture_registry_write(id, picture.data(), 4, 4, 8), -1);
  EXPECT_EQ(vn_texture_registry_write(id, picture.data(), 0, 4, 16), -1);
  EXPECT_EQ(vn::toolkit::TextureRegistry::frameCount(id), 0u);
  vn_texture_registry_release(id);
}

}  // namespace
