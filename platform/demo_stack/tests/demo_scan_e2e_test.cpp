// A sample code of the stack shown to the scanner's stand-in camera: the scanner program on the
// stack reads it and asks the stack's back end what it stands for.

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoScanE2eTest : public vn::test::DemoAppTest {
 protected:
  void TearDown() override {
    if (scanner.state() != QProcess::NotRunning) {
      scanner.kill();
      scanner.waitForFinished(5000);
    }
    vn::test::DemoAppTest::TearDown();
  }
  QProcess scanner;
};

TEST_F(DemoScanE2eTest, AClientSignInSampleCopiedIntoTheCameraFolderIsAskedOfTheBackEnd) {
  ASSERT_FALSE(startStack().isEmpty());
  const QString camera = environment.value(u"VN_QR_CAMERA_DIR"_s);
  ASSERT_FALSE(camera.isEmpty());
  const QString samples = camera + u"/../qr-samples"_s;
  ASSERT_TRUE(QFile::exists(samples + u"/sign-in-client.png"_s));

  QProcessEnvironment offscreen = environment;
  offscreen.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  scanner.setProcessEnvironment(offscreen);
  scanner.setProcessChannelMode(QProcess::MergedChannels);
  scanner.start(QString::fromUtf8(VN_ADD_DEVICE_GALLERY_PATH), {u"--scanner"_s});
  ASSERT_TRUE(scanner.waitForStarted(5000));
  ASSERT_TRUE(QFile::copy(samples + u"/sign-in-client.png"_s, camera + u"/code.png"_s));
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"path\":\"/buckets/qr/demo-qr-windows\""); }, 30000))
      << scanner.readAll().toStdString();
}

}  // namespace
