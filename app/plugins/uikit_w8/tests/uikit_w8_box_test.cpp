#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "await_task.h"
#include "channel_exceptions.h"
#include "qstring_print.h"
#include "scoped_env.h"
#include "temp_dir_test.h"
#include "uikit_w8.h"
#include "uikit_w8_native.h"
#include "virtual_display.h"
#include "vn_texture_registry.h"
#include "w8_box_server.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The app's facade over the native side over the simulated box's socket, all in this process.
class UikitW8BoxTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    _socketEnv = std::make_unique<vn::test::ScopedEnv>("VN_W8_SOCKET", filePath(u"w8.sock"_s).toUtf8());
    vn::plugins::uikit_w8::install();
  }
  void TearDown() override {
    vn::plugins::uikit_w8::uninstall();
    _server.reset();
    _socketEnv.reset();
  }

  vn::w8_box::W8BoxServer& startBox() {
    _server = std::make_unique<vn::w8_box::W8BoxServer>();
    EXPECT_TRUE(_server->listen(filePath(u"w8.sock"_s), filePath(u"calls.jsonl"_s)));
    return *_server;
  }

  QList<QJsonObject> callLog() const {
    QList<QJsonObject> lines;
    for (const QByteArray& line : readFile(u"calls.jsonl"_s).split('\n')) {
      if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
  }

  std::unique_ptr<vn::test::ScopedEnv> _socketEnv;
  std::unique_ptr<vn::w8_box::W8BoxServer> _server;
};

}  // namespace

TEST_F(UikitW8BoxTest, WithoutABoxOnlyPresenceAnswers) {
  UikitW8& w8 = w8Instance();
  EXPECT_FALSE(awaitTask(w8.isVidPidExist()));
  try {
    awaitTask(w8.getDeviceList());
    FAIL() << "getDeviceList answered without a box";
  } catch (const vn::toolkit::PlatformException& error) {
    EXPECT_EQ(error.message(), u"no W0.8 box on this machine"_s);
  }
  EXPECT_THROW(awaitTask(w8.open(u"1080P"_s)), vn::toolkit::PlatformException);
}

TEST_F(UikitW8BoxTest, PluggedBoxOpensAndEveryOperationIsLogged) {
  vn::w8_box::W8BoxServer& server = startBox();
  UikitW8& w8 = w8Instance();
  EXPECT_FALSE(awaitTask(w8.isVidPidExist()));
  server.box().control(u"plug"_s, {});
  EXPECT_TRUE(awaitTask(w8.isVidPidExist()));
  EXPECT_TRUE(awaitTask(w8.initKmProxy()));
  EXPECT_TRUE(awaitTask(w8.getDeviceList()).contains(u"Pexa W0.8"_s));
  EXPECT_TRUE(awaitTask(w8.open(u"1080P"_s)));
  EXPECT_TRUE(awaitTask(w8.setVideoQuality(u"1080P"_s)));
  awaitTask(w8.bestColor());
  EXPECT_EQ(awaitTask(w8.getSize()), QSize(1920, 1080));
  const QStringList info = awaitTask(w8.getW8DevInfo());
  ASSERT_EQ(info.size(), 5);
  EXPECT_EQ(info.at(0), u"W0.8"_s);
  EXPECT_EQ(info.at(4), u"1"_s);
  const int64_t texture = awaitTask(w8.createTexture());
  EXPECT_GT(texture, 0);
  awaitTask(w8.bindTexture(texture));
  const QList<QJsonObject> log = callLog();
  QStringList methods;
  for (const QJsonObject& line : log) methods << line.value(u"method"_s).toString();
  EXPECT_EQ(methods, (QStringList{u"isVidPidExist"_s, u"isVidPidExist"_s, u"initKmProxy"_s, u"getDeviceList"_s,
                                  u"open"_s, u"setVideoQuality"_s, u"bestColor"_s, u"getSize"_s, u"getW8DevInfo"_s,
                                  u"bindTexture"_s}));
  EXPECT_EQ(log.at(4).value(u"arguments"_s).toObject().value(u"quality"_s).toString(), u"1080P"_s);
  EXPECT_EQ(log.at(9).value(u"arguments"_s).toObject().value(u"textureId"_s).toInteger(), texture);
}

TEST_F(UikitW8BoxTest, FramesOfTheOpenedSizeReachTheBoundTexture) {
  startBox().box().control(u"plug"_s, {});
  UikitW8& w8 = w8Instance();
  EXPECT_TRUE(awaitTask(w8.open(u"720P"_s)));
  const int64_t texture = awaitTask(w8.createTexture());
  awaitTask(w8.bindTexture(texture));
  ASSERT_TRUE(vn::test::waitUntil([&] { return vn::toolkit::TextureRegistry::frameCount(texture) >= 3; }));
  const QImage frame = vn::toolkit::TextureRegistry::frame(texture);
  EXPECT_EQ(frame.size(), QSize(1280, 720));
  EXPECT_EQ(qAlpha(frame.pixel(10, 10)), 255);
}

TEST_F(UikitW8BoxTest, RecordStoreRoundTripsThroughTheChannel) {
  startBox();
  UikitW8& w8 = w8Instance();
  const QString folder = dirPath() + u"/support/"_s;
  const QString record = QString::fromLatin1(QByteArray(R"({"userid":0,"event":"in"})").toBase64());
  const int64_t index = awaitTask(w8.writeW8DataToDB(folder, record, u"SN1"_s));
  EXPECT_GT(index, 0);
  EXPECT_EQ(awaitTask(w8.writeW8DataToDB(folder, u"bm90IGpzb24="_s, u"SN1"_s)), 0);
  EXPECT_EQ(awaitTask(w8.readAllW8UnUploadDataFromDB(folder)), uR"({"report_w8s":[{"userid":0,"event":"in"}]})"_s);
  EXPECT_TRUE(awaitTask(w8.updateDbW8UnUploadData(index)));
  EXPECT_EQ(awaitTask(w8.readAllW8UnUploadDataFromDB(folder)), QString());
}

TEST_F(UikitW8BoxTest, ABoxThatGoesAwayFailsTheCallsLikeNoBox) {
  startBox().box().control(u"plug"_s, {});
  UikitW8& w8 = w8Instance();
  EXPECT_TRUE(awaitTask(w8.isVidPidExist()));
  _server.reset();
  EXPECT_FALSE(awaitTask(w8.isVidPidExist()));
  EXPECT_THROW(awaitTask(w8.getW8DevInfo()), vn::toolkit::PlatformException);
  startBox().box().control(u"plug"_s, {});
  EXPECT_TRUE(awaitTask(w8.isVidPidExist()));
}

TEST_F(UikitW8BoxTest, SlowReleaseAnswersLateWithoutBlockingOtherCalls) {
  vn::w8_box::W8BoxServer& server = startBox();
  server.box().control(u"plug"_s, {});
  server.box().control(u"release_delay"_s, {{u"ms"_s, 300}});
  UikitW8& w8 = w8Instance();
  bool released = false;
  auto release = [&]() -> QCoro::Task<> {
    co_await w8.release();
    released = true;
  };
  QCoro::Task<> pending = release();
  EXPECT_TRUE(awaitTask(w8.isVidPidExist()));
  EXPECT_FALSE(released);
  awaitTask(std::move(pending));
  EXPECT_TRUE(released);
}

// The box's HDMI input shows the remote display: its picture, scaled to the opened size, reaches
// the texture; a display that cannot be reached leaves the moving pattern.
TEST_F(UikitW8BoxTest, FramesShowTheRemoteDisplayScaledToTheOpenedSize) {
  vn::test::VirtualDisplay remote;
  ASSERT_FALSE(remote.display().isEmpty()) << "Xvfb did not start";
  QProcess paint;
  paint.setProcessEnvironment(remote.environmentFor());
  paint.start(u"xsetroot"_s, {u"-solid"_s, u"#3366cc"_s});
  ASSERT_TRUE(paint.waitForFinished(10000));
  ASSERT_EQ(paint.exitCode(), 0);
  const vn::test::ScopedEnv displayEnv("VN_DEMO_REMOTE_DISPLAY", remote.display().toUtf8());
  const vn::test::ScopedEnv authorityEnv("VN_DEMO_REMOTE_XAUTHORITY", QByteArray());
  vn::w8_box::W8BoxServer& server = startBox();
  server.box().control(u"plug"_s, {});
  UikitW8& w8 = w8Instance();
  EXPECT_TRUE(awaitTask(w8.open(u"1080P"_s)));
  const int64_t texture = awaitTask(w8.createTexture());
  awaitTask(w8.bindTexture(texture));
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.displayFrames() >= 2; }, 10000))
      << "no frame came from the remote display";
  ASSERT_TRUE(vn::test::waitUntil([&] {
    const QImage frame = vn::toolkit::TextureRegistry::frame(texture);
    return !frame.isNull() && frame.pixel(960, 540) == qRgb(0x33, 0x66, 0xcc);
  }));
  const QImage frame = vn::toolkit::TextureRegistry::frame(texture);
  EXPECT_EQ(frame.size(), QSize(1920, 1080));
  EXPECT_EQ(frame.pixel(0, 0), qRgb(0x33, 0x66, 0xcc));
  EXPECT_EQ(frame.pixel(1919, 1079), qRgb(0x33, 0x66, 0xcc));

  // The numbered pattern on request. Frames of the display already on their way still arrive
  // after the switch, as many as the stream holds, so the pattern is waited for, not counted to.
  server.box().control(u"source"_s, {{u"kind"_s, u"pattern"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] {
    const QImage shown = vn::toolkit::TextureRegistry::frame(texture);
    return !shown.isNull() && shown.pixel(960, 540) != qRgb(0x33, 0x66, 0xcc);
  })) << "the pattern never replaced the remote display";
}

TEST_F(UikitW8BoxTest, WithoutARemoteDisplayTheDisplaySourceDrawsThePattern) {
  const vn::test::ScopedEnv displayEnv("VN_DEMO_REMOTE_DISPLAY", QByteArray());
  vn::w8_box::W8BoxServer& server = startBox();
  server.box().control(u"plug"_s, {});
  UikitW8& w8 = w8Instance();
  EXPECT_TRUE(awaitTask(w8.open(u"720P"_s)));
  const int64_t texture = awaitTask(w8.createTexture());
  awaitTask(w8.bindTexture(texture));
  ASSERT_TRUE(vn::test::waitUntil([&] { return vn::toolkit::TextureRegistry::frameCount(texture) >= 2; }));
  EXPECT_EQ(server.displayFrames(), 0);
}
