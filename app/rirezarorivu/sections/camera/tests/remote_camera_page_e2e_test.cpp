// The camera window on the real owners: the feature manager's camera control over the stand-in
// core, whose camera paints its moving picture into the texture plug-in's buffer, and the tool
// server's event bus. Checked from the core's call log and the texture plug-in's calls.
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "await_task.h"
#include "vn_texture_registry.h"
#include "camera_vm.h"
#include "l10n.h"
#include "localization_scope.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "plugin_mgr_fixture.h"
#include "remote_camera_page.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "ui_event_bus.h"
#include "uikit_texture_native.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vn::test {
namespace {

// The video frames libavformat and libavcodec read back from `path`, and their size.
struct DecodedVideo {
  int frames = 0;
  int width = 0;
  int height = 0;
};
// Anything that fails on the way, from opening to finding a decoder, leaves the counts at zero
// instead of raising an error, so callers check for at least one frame. The size is that of the
// last frame.
DecodedVideo decode(const QString& path) {
  DecodedVideo video;
  AVFormatContext* format = nullptr;
  const QByteArray file = path.toUtf8();
  // On failure avformat_open_input leaves no context behind, so the early return has nothing to
  // close.
  if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0) return video;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    // The stream's parameters must be in the context before it is opened, since a decoder may need
    // the codec headers that an MP4 keeps outside its packets.
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
      AVPacket* packet = av_packet_alloc();
      AVFrame* frame = av_frame_alloc();
      // One packet may give no frame or several, so everything ready is taken; both "more input
      // needed" and "end of stream" are negative and end the loop.
      const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
          ++video.frames;
          video.width = frame->width;
          video.height = frame->height;
        }
      };
      while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) take();
        // Runs for packets of other streams too, because each successful av_read_frame hands over
        // a reference that has to be given back.
        av_packet_unref(packet);
      }
      // A null packet announces the end of the input. A decoder that reorders frames holds the
      // last ones back until then, so a short recording could otherwise count too few.
      avcodec_send_packet(decoder, nullptr);
      take();
      av_frame_free(&frame);
      av_packet_free(&packet);
    }
    // Accepts a pointer to null, which covers the case where no decoder was found.
    avcodec_free_context(&decoder);
  }
  avformat_close_input(&format);
  return video;
}

// Fills in the type and the value alone, which is what these tests need for a tap; entries such as
// switchCamera go without a value.
std::shared_ptr<BubbleMenuItemModel> tap(BubbleMenuTapType type, QVariant value = {}) {
  auto item = std::make_shared<BubbleMenuItemModel>();
  item->tapType = type;
  item->value = std::move(value);
  return item;
}

// Replaces the services for the folder, the closing, the message to the main window and the quit
// question; a test that needs more replaces them itself. SetUp connects the camera feature, and
// open() then builds the connect screen's view model and the page on top of it.
class CameraPageE2eTest : public PluginMgrTest {
 protected:
  void SetUp() override {
    PluginMgrTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    RemoteCameraVMServices::instance().sessionFolder = [this]() -> QCoro::Task<QString> {
      QString path = folder.path();
      co_return path;
    };
    RemoteCameraVMServices::instance().closePage = [this](const QString& id, std::function<void()>) { closed << id; };
    RemoteCameraVMServices::instance().tellMainDisconnected = [this](const QString&, bool, PluginType, const QString&) {
      ++told;
    };
    // Keeps the confirmation instead of showing a dialog: calling confirmQuit() plays the
    // confirming user, leaving it uncalled plays the cancelling one.
    RemoteCameraVMServices::instance().showQuitDialog = [this](QWidget*, std::function<void()> onConfirm) {
      ++quitDialogs;
      confirmQuit = std::move(onConfirm);
    };
    tapRecord.onCall = [this](const QString& method, const QVariantMap&) { textureCalls << method; };
    // Set before install() and cleared after uninstall(), so the tap covers the whole time the
    // plug-in is installed. It points at a fixture member and must not stay registered beyond the
    // fixture.
    vn::plugins::uikit_texture::setTap(&tapRecord);
    vn::plugins::uikit_texture::install(&window);
    window.resize(800, 500);
    auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"100000001"_s}, {u"os"_s, u"linux"_s}});
    ASSERT_GE(connect(host, PluginType::camera), 0);
    // The result of connect() does not yet mean a connected feature, so the state is polled; the
    // page needs a working camera control from its first call on.
    ASSERT_TRUE(waitUntil([] { return VNPluginMgr::share().state(PluginType::camera, u"100000001"_s) == PluginState::success; }));
  }
  void TearDown() override {
    // The page goes while the plug-in and the services are still in place, because its end
    // releases the texture through them. `page` is a QPointer, so this deletes null when the test
    // has already deleted the page.
    delete page.data();
    vn::plugins::uikit_texture::uninstall();
    vn::plugins::uikit_texture::setTap(nullptr);
    RemoteCameraVMServices::reset();
    PluginMgrTest::TearDown();
  }
  RemoteCameraPage& open() {
    connectVM = CameraVM::create(u"100000001"_s);
    // The connect screen's start: the camera list opens the first camera and keeps its size.
    connectVM->onReceiveCameraList();
    // The size arrives some time after the camera is opened. The page's view model is seeded from
    // this one, so the size has to be known before the page is built.
    EXPECT_TRUE(waitUntil([this] { return connectVM->imageWidth() == 640; }));
    page = new RemoteCameraPage(u"100000001"_s, {}, connectVM, &window);
    page->resize(window.size());
    window.show();
    EXPECT_TRUE(waitUntil([this] { return page->viewModel()->isInitDone(); }));
    // The core's plug-in id, as the camera's bind named it.
    pid = coreArgs(u"control_camera_bind_view"_s).value(0).at(0).toInteger();
    return *page;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QTemporaryDir folder;
  QWidget window;
  QPointer<RemoteCameraPage> page;
  std::shared_ptr<CameraVM> connectVM;
  vn::plugins::uikit_texture::Tap tapRecord;
  QStringList textureCalls;
  QStringList closed;
  int told = 0;
  int quitDialogs = 0;
  std::function<void()> confirmQuit;
  qint64 pid = 0;
};

TEST_F(CameraPageE2eTest, TheMovingPictureSwitchClarityAndTheToolServersScreenshot) {
  RemoteCameraPage& p = open();
  RemoteCameraVM& vm = *p.viewModel();
  EXPECT_EQ(vm.imageWidth(), 640);
  EXPECT_EQ(coreArgs(u"control_camera_bind_view"_s).size(), 1);
  // Frames keep coming: the picture area paints more than one.
  ASSERT_TRUE(waitUntil([&] { return p.pictureArea()->paintedFrames() > 3; }));
  EXPECT_EQ(vm.cameraCount(), 2);
  EXPECT_EQ(vm.formatCount(), 3);

  vm.handlingTapEvents(tap(BubbleMenuTapType::switchCamera));

  // Of two cameras, 0 is closed and 1 connected with the present 640 x 480. The connect is read
  // with last() because opening the first camera has come before it.
  EXPECT_EQ(coreArgs(u"control_camera_close"_s).value(0), (QJsonArray{pid, 0}));
  EXPECT_EQ(coreArgs(u"control_camera_connect"_s).last(), (QJsonArray{pid, 1, 640, 480, 5}));

  vm.handlingTapEvents(tap(BubbleMenuTapType::screenClarity, 2));
  // The core gets camera 1 before level 2, the other way round from setResolutionType(level,
  // deviceId) on the control.
  EXPECT_EQ(coreArgs(u"control_camera_set_resolutiontype"_s).last(), (QJsonArray{pid, 1, 2, 5}));
  EXPECT_EQ(vm.clarity(), 1) << "the clarity changed before the core's size";
  ASSERT_TRUE(waitUntil([&] { return vm.clarity() == 2; })) << "the 1280 x 720 size never confirmed HD";
  EXPECT_EQ(vm.imageWidth(), 1280);
  // Waited for separately: the view model learns the new size from an event, while the registry's
  // frame is 1280 wide only after a picture of that size has been painted.
  ASSERT_TRUE(waitUntil([&] { return vn::toolkit::TextureRegistry::frame(vm.textureId()).width() == 1280; }));

  // The tool server's request reaches the page through the bus: "camera" events only.
  const QCborValue path =
      awaitTask(UIEventBus::share().fireAndWait(VNUIEvent{u"camera"_s, VNUIEventType::remote_screenshot, {}}, 5000));
  EXPECT_TRUE(QFileInfo(path.toString()).fileName().startsWith(u"tarvel_"_s));
  // The screenshot has the size of the widget on screen, not the camera's 1280 x 720.
  EXPECT_EQ(QImage(path.toString()).size(), p.pictureArea()->size());
  QCoro::Task<QCborValue> unanswered =
      UIEventBus::share().fireAndWait(VNUIEvent{u"desktop"_s, VNUIEventType::remote_screenshot, {}}, 200);
  // The 200 ms limit of the desktop request runs on the manual clock, so moving it by 300 ms ends
  // the wait with UIEventError, provided that nobody has answered.
  clock->advance(300);
  EXPECT_THROW(awaitTask(std::move(unanswered)), UIEventError) << "a desktop event was answered by the camera window";

  // The window's end releases the texture and the camera.
  const qint64 texture = vm.textureId();
  delete page.data();
  EXPECT_TRUE(textureCalls.contains(u"releaseTexture"_s));
  EXPECT_EQ(coreArgs(u"control_camera_unbind_view"_s).value(0), (QJsonArray{pid, QString::number(texture), 1}));
  EXPECT_FALSE(coreArgs(u"control_camera_disconnect"_s).isEmpty());
}

TEST_F(CameraPageE2eTest, ARecordingIsARealVideoOfThePictureAndItsToastOpensTheFolder) {
  RemoteCameraPage& p = open();
  RemoteCameraVM& vm = *p.viewModel();
  QStringList opened;
  RemoteCameraVMServices::instance().openFolder = [&opened](const QString& path) { opened << path; };
  QStringList toasts;
  std::function<void()> link;
  RemoteCameraVMServices::instance().showLinkToast = [&](QWidget*, const QString& text, const QString& linkText, double,
                                                         std::function<void()> onLink) {
    toasts << text + u' ' + linkText;
    link = std::move(onLink);
  };
  vm.handlingTapEvents(tap(BubbleMenuTapType::recordVideo));
  ASSERT_TRUE(waitUntil([&] { return vm.isRecording(); }));
  // The first argument is the plug-in id, the second the full path.
  const QString name = coreArgs(u"control_camera_start_record"_s).value(0).at(1).toString();
  // The name joins the prefix, the clock's local time to the second and the texture id: with id 7
  // at 2026-03-05 14:07:09 it would be tarvel_20260305140709_7.mp4.
  EXPECT_EQ(QFileInfo(name).fileName(), u"tarvel_"_s + QDateTime::fromMSecsSinceEpoch(clock->nowMs()).toString(u"yyyyMMddHHmmss"_s) +
                                            u'_' + QString::number(vm.textureId()) + u".mp4"_s);
  // Waiting for more than five further paints makes sure that pictures arrived while the recording
  // ran, so the file has something to hold.
  const quint64 painted = p.pictureArea()->paintedFrames();
  ASSERT_TRUE(waitUntil([&] { return p.pictureArea()->paintedFrames() > painted + 5; }));
  vm.handlingTapEvents(tap(BubbleMenuTapType::recordVideo));
  EXPECT_FALSE(vm.isRecording());
  // Decoded only after the stop, because an MP4 normally gets its index when the file is finished
  // and may not open before that.
  const DecodedVideo video = decode(name);
  EXPECT_GE(video.frames, 1) << "no frame in " << name.toStdString();
  EXPECT_EQ(video.width, 640);
  EXPECT_EQ(video.height, 480);
  // An ASSERT, because without the toast `link` would be empty and calling it would throw.
  ASSERT_EQ(toasts, QStringList{u"Recording saved Open folder"_s});
  link();
  // The folder opens some time after the link is pressed, not within the call.
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringList{folder.path()});

  // A path the core cannot write records nothing, and the next recording works again.
  const auto camera = VNPluginMgr::share().cameraInterface(u"100000001"_s);
  // Goes to the camera interface directly, because the view model picks its own file name in the
  // session folder and could not be given this path.
  camera->startRecord(folder.filePath(u"missing/folder/x.mp4"_s));
  camera->stopRecord();
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"missing/folder/x.mp4"_s)));
  const QString again = folder.filePath(u"again.mp4"_s);
  camera->startRecord(again);
  // The count is taken after the start, so the frames waited for fall within the second recording.
  const quint64 more = p.pictureArea()->paintedFrames();
  ASSERT_TRUE(waitUntil([&] { return p.pictureArea()->paintedFrames() > more + 3; }));
  camera->stopRecord();
  EXPECT_GE(decode(again).frames, 1);
}

TEST_F(CameraPageE2eTest, TheHostsSoundConnectsItsOwnFeatureAndMutesThroughIt) {
  RemoteCameraPage& p = open();
  RemoteCameraVM& vm = *p.viewModel();
  vm.switchPlayOtherVoice();
  EXPECT_TRUE(vm.isSoundOn());
  // The flag turns on at once while the sound feature still connects, so its view model has to be
  // awaited.
  ASSERT_TRUE(waitUntil([&] { return vm.cameraSound() != nullptr; })) << "the camera sound never connected";
  ASSERT_TRUE(waitUntil([&] { return !coreArgs(u"control_audio_put_enable_playout"_s).isEmpty(); }));
  // The sound has a plug-in id of its own, read from its first call; the calls below must all
  // carry it.
  const qint64 audio = coreArgs(u"control_audio_put_is_chat"_s).value(0).at(0).toInteger();
  // Comparing whole lists shows that each setting is sent exactly once: chat 1, capture 0, playout
  // 1.
  EXPECT_EQ(coreArgs(u"control_audio_put_is_chat"_s), QList<QJsonArray>{(QJsonArray{audio, 1})});
  EXPECT_EQ(coreArgs(u"control_audio_put_enable_capture"_s), QList<QJsonArray>{(QJsonArray{audio, 0})});
  EXPECT_EQ(coreArgs(u"control_audio_put_enable_playout"_s), QList<QJsonArray>{(QJsonArray{audio, 1})});
  vm.switchPlayOtherVoice();
  EXPECT_FALSE(vm.isSoundOn());
  // Switching off mutes the connected sound with 1 instead of ending its feature; the quit below
  // does that.
  EXPECT_EQ(coreArgs(u"control_audio_set_mute"_s).last(), (QJsonArray{audio, 1}));
  // The quit ends both features.
  vm.menuActionQuit();
  EXPECT_NE(VNPluginMgr::share().state(PluginType::cameraAudio, u"100000001"_s), PluginState::success);
}

TEST_F(CameraPageE2eTest, ABackRequestAsksFirstAndOnlyAConfirmEndsTheSession) {
  RemoteCameraPage& p = open();
  p.setFocus();
  QTest::keyClick(&p, Qt::Key_Escape);
  // An ASSERT, because confirmQuit is called further down and is empty unless the question was
  // asked.
  ASSERT_EQ(quitDialogs, 1) << "the back request did not ask";
  EXPECT_TRUE(p.isVisible()) << "the page left";
  // Cancelling is not calling the confirmation: the feature stays connected.
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::camera, u"100000001"_s), PluginState::success);
  EXPECT_TRUE(closed.isEmpty());
  confirmQuit();
  EXPECT_EQ(closed, QStringList{u"kRemoteCameraWindowCloseTargetIdTag"_s});
  EXPECT_EQ(told, 1);
  EXPECT_NE(VNPluginMgr::share().state(PluginType::camera, u"100000001"_s), PluginState::success);
}

TEST_F(CameraPageE2eTest, TheReleaseOfTheWindowQuitsAndTheEndReleasesTheTexture) {
  RemoteCameraPage& p = open();
  // Without a real texture the release checked at the end would have nothing to show.
  ASSERT_GT(p.viewModel()->textureId(), 0);
  // Raises the page's release event for this camera and host and waits for its handlers. The quit
  // follows without confirmQuit being called.
  awaitTask(VNPluginMgr::share().emitRaw(RemoteCameraPage::releaseEventName(), PluginType::camera, u"100000001"_s,
                                         QVariant()));
  EXPECT_EQ(closed, QStringList{u"kRemoteCameraWindowCloseTargetIdTag"_s});
  EXPECT_EQ(told, 1);
  EXPECT_NE(VNPluginMgr::share().state(PluginType::camera, u"100000001"_s), PluginState::success)
      << "the quit left the camera feature connected";
  // The quit closes the window only through closePage, which is recorded here, so the page still
  // exists; deleting it is what must release the texture.
  delete page.data();
  EXPECT_TRUE(textureCalls.contains(u"releaseTexture"_s));
}

}  // namespace
}  // namespace vn::test
