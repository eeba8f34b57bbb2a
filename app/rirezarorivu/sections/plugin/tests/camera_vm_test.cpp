// The camera start: the first camera opens once the list arrives, a host without one shows the
// camera-not-found state, and a portrait image fits the window on its screen.
#include <QtCore/QList>

#include <gtest/gtest.h>

#include "camera_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CameraVMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraVMServices& s = CameraVMServices::instance();
    s.cameraCount = [this](const QString&) { return count; };
    s.connect = [this](const QString& id, qint64 device, qint64 w, qint64 h, qint64 rate) {
      connects << (QList<qint64>{device, w, h, rate});
      Q_UNUSED(id)
    };
    s.notFoundCamera = [this](const QString& id) { notFound << id; };
    s.setListener = [this](const QString&, const std::shared_ptr<ControlCameraListener>& l) { listener = l; };
    s.screenMetrics = [] { return CameraScreenMetrics{1920, 1080, 40}; };
    s.windowId = [] { return qint64(4); };
    s.setWindowFrame = [this](qint64 id, QRectF frame) -> QCoro::Task<> {
      frames << frame;
      EXPECT_EQ(id, 4);
      co_return;
    };
  }
  void TearDown() override { CameraVMServices::reset(); }

  qint64 count = 0;
  QList<QList<qint64>> connects;
  QStringList notFound;
  QList<QRectF> frames;
  std::shared_ptr<ControlCameraListener> listener;
};

TEST_F(CameraVMTest, NoCameraShowsNotFoundAndTwoOpenTheFirst) {
  const auto vm = CameraVM::create(u"R"_s);
  EXPECT_EQ(listener, vm) << "it listens to the camera from the start";
  vm->onReceiveCameraList();
  EXPECT_EQ(notFound, QStringList{u"R"_s});
  EXPECT_TRUE(connects.isEmpty());
  count = 2;
  vm->onReceiveCameraList();
  EXPECT_EQ(connects, (QList<QList<qint64>>{{0, 0, 0, 15}}));
  EXPECT_EQ(notFound.size(), 1);
  vm->dispose();
}

TEST_F(CameraVMTest, APortraitImageFitsTheWindowAndALandscapeOneOnlyRecordsItsSize) {
  const auto vm = CameraVM::create(u"R"_s);
  int changes = 0;
  QObject::connect(vm.get(), &CameraVM::changed, [&changes] { ++changes; });
  vm->onImageSize(1080, 1920);
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0], QRectF(668.5, 0, 583, 1040));
  vm->onImageSize(480, 640);
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(frames[1], QRectF(712, 184, 496, 672)) << "a small image is not enlarged";
  vm->onImageSize(1280, 720);
  vm->onImageSize(800, 800);
  EXPECT_EQ(frames.size(), 2) << "landscape and square images leave the window";
  EXPECT_EQ(vm->imageWidth(), 800);
  EXPECT_EQ(vm->imageHeight(), 800);
  EXPECT_EQ(changes, 4);
  // Degenerate sizes and screens never give a negative place.
  EXPECT_TRUE(CameraVM::windowFrameFor(0, 10, {1920, 1080, 40}).isEmpty());
  const QRectF tiny = CameraVM::windowFrameFor(100, 200, {50, 60, 0});
  EXPECT_GE(tiny.left(), 0);
  EXPECT_GE(tiny.top(), 0);
  vm->dispose();
}

}  // namespace
