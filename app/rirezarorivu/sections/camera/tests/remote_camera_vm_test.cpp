// The camera view model on recorded neighbours: its start, clarity, sound, menus, taps, files,
// quit, the tool server's request and bad input.
#include <QtCore/QCborArray>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "await_task.h"
#include "camera_test_fixture.h"
#include "camera_vm.h"
#include "l10n.h"
#include "recording_logger.h"
#include "remote_camera_page.h"
#include "tool_command_request.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

using CameraVMTest = CameraVMTestBase;

// Carries the type and the value alone; the default value is an invalid QVariant, which suits
// entries that take none.
std::shared_ptr<BubbleMenuItemModel> tapOf(BubbleMenuTapType type, QVariant value = {}) {
  auto item = std::make_shared<BubbleMenuItemModel>();
  item->tapType = type;
  item->value = std::move(value);
  return item;
}

// An entry without a title becomes an empty string, so the result keeps the length and order of
// the menu.
QStringList titles(const BubbleMenuItemList& list) {
  QStringList out;
  for (const auto& item : list) out << item->titleDisplay(::l10n()).value_or(QString());
  return out;
}

// Gives the first match or null, so tests also use it as a yes or no. An entry without a title
// matches nothing, not even an empty text.
std::shared_ptr<BubbleMenuItemModel> titled(const BubbleMenuItemList& list, const QString& title) {
  for (const auto& item : list) {
    if (item->titleDisplay(::l10n()) == title) return item;
  }
  return nullptr;
}

// A picture area painted red on its left half and blue on its right.
class HalvesArea final : public QWidget {
 public:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
    // The right half takes the rest of the width, so an odd width leaves no gap: 81 splits into 40
    // and 41.
    painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::blue);
  }
};

TEST_F(CameraVMTest, TheStartReadsTheCameraAndSeedsTheSizeFromTheConnectScreen) {
  const std::shared_ptr<CameraVM> connect = CameraVM::create(u"R1"_s);
  // The size is known before the window's view model starts, which then has 640 x 480 without
  // receiving a size event.
  connect->onImageSize(640, 480);
  // Not the default 0, so the check of currentCamera() shows that the value was read from the
  // control.
  control->device = 1;
  RemoteCameraVM& m = start(nullptr, connect);
  EXPECT_EQ(m.textureId(), 7);
  EXPECT_EQ(m.viewId(), 7);
  EXPECT_EQ(m.imageWidth(), 640);
  EXPECT_EQ(m.imageHeight(), 480);
  EXPECT_EQ(m.currentCamera(), 1);
  EXPECT_EQ(m.cameraCount(), 2);
  EXPECT_EQ(m.formatCount(), 3);
  EXPECT_EQ(m.brightness().lpValue, 10);
  EXPECT_EQ(m.contrast().lpValue, 11);
  EXPECT_EQ(m.clarity(), 1);
  EXPECT_TRUE(control->calls.contains(u"bindView(7)"_s));
  EXPECT_GE(control->listenerSets, 1) << "the window's view model did not take the camera events over";
  // The fixture disposes only `vm`; a CameraVM made by a test is the test's to end.
  connect->dispose();
}

TEST_F(CameraVMTest, AClarityCountsOnlyWhenANewPictureSizeArrives) {
  const std::shared_ptr<CameraVM> connect = CameraVM::create(u"R1"_s);
  connect->onImageSize(640, 480);
  RemoteCameraVM& m = start(nullptr, connect);
  // A size change without a pending clarity changes nothing, not even the stored size.
  m.onImageSize(800, 600);
  EXPECT_EQ(m.imageWidth(), 640);
  EXPECT_EQ(m.clarity(), 1);

  m.handlingTapEvents(tapOf(BubbleMenuTapType::screenClarity, 2));
  // The tap sends level 2 for camera 0 at once, but only marks the clarity as pending.
  EXPECT_EQ(control->named(u"setResolutionType"_s), QStringList{u"setResolutionType(2,0)"_s});
  EXPECT_EQ(m.pendingClarity(), std::optional<int>(2));
  // The same size again: still pending.
  m.onImageSize(640, 480);
  EXPECT_EQ(m.pendingClarity(), std::optional<int>(2));
  EXPECT_EQ(m.clarity(), 1);
  // The value of the clarity group names the checked option, so the menu must stay on 1 as long as
  // the level is pending.
  ASSERT_EQ(titled(m.menuData().menuList, u"Clarity"_s)->subList.first()->value.toInt(), 1);
  // This size differs from the stored 640 x 480 and so confirms the pending level: clarity becomes
  // 2, the pending mark goes and the new size is stored.
  m.onImageSize(1280, 720);
  EXPECT_EQ(m.clarity(), 2);
  EXPECT_FALSE(m.pendingClarity());
  EXPECT_EQ(m.imageWidth(), 1280);
  EXPECT_EQ(titled(m.menuData().menuList, u"Clarity"_s)->subList.first()->value.toInt(), 2) << "HD is not checked";
  // Levels outside 1..3 and values that are not integers do nothing.
  for (const QVariant& value : {QVariant(0), QVariant(4), QVariant(u"2"_s + u"x"_s), QVariant()}) {
    // The third value is the text "2x", which must not pass as level 2. The single call counted
    // below is the one from the valid tap.
    m.handlingTapEvents(tapOf(BubbleMenuTapType::screenClarity, value));
  }
  EXPECT_EQ(control->named(u"setResolutionType"_s).size(), 1);
  connect->dispose();
}

TEST_F(CameraVMTest, TheSoundConnectsOnceThenMutesAndUnmutesItsViewModel) {
  RemoteCameraVM& m = start();
  m.switchPlayOtherVoice();
  // The connection is a coroutine; its view model and the three settings are there only after
  // events have run.
  settle();
  EXPECT_TRUE(m.isSoundOn());
  EXPECT_EQ(soundConnects, 1);
  ASSERT_TRUE(m.cameraSound());
  // The order counts here: chat and capture are set before the playout is enabled.
  EXPECT_EQ(soundCalls, (QStringList{u"putIsChat 1"_s, u"putEnableCapture 0"_s, u"putEnablePlayout 1"_s}));
  EXPECT_TRUE(titled(m.menuData().menuList, u"Disable Sound"_s));

  soundCalls.clear();
  // With a sound view model present the toggle acts within the call, so no settle() is needed from
  // here on.
  m.switchPlayOtherVoice();
  EXPECT_FALSE(m.isSoundOn());
  EXPECT_EQ(soundCalls, QStringList{u"setMute 1"_s});
  EXPECT_TRUE(titled(m.menuData().menuList, u"Enable Sound"_s));
  m.switchPlayOtherVoice();
  EXPECT_TRUE(m.isSoundOn());
  EXPECT_EQ(soundCalls.last(), u"setMute 0"_s);
  // Three toggles and still one connection, since muting leaves the feature connected.
  EXPECT_EQ(soundConnects, 1);
}

TEST_F(CameraVMTest, TheSoundWithoutAHostOrWithAFailedConnectionMakesNoViewModel) {
  // Without a host the toggle stops before connecting, which keeps both the flag and the
  // connection count down.
  control->hostRecord.reset();
  RemoteCameraVM& m = start();
  m.switchPlayOtherVoice();
  settle();
  EXPECT_FALSE(m.isSoundOn()) << "no host gives -1";
  EXPECT_EQ(soundConnects, 0);

  control->hostRecord = VNHost::fake(u"900123456"_s);
  // A negative answer plays a failed connection. It comes after the flag was switched on and does
  // not take it back.
  soundAnswer = -3;
  m.switchPlayOtherVoice();
  settle();
  EXPECT_TRUE(m.isSoundOn()) << "a connection that fails later leaves the flag on";
  EXPECT_FALSE(m.cameraSound());
  // The flag is on but there is no sound view model to mute, so the toggle connects again: the
  // count goes from 1 to 2 and the flag stays on.
  m.switchPlayOtherVoice();
  settle();
  EXPECT_TRUE(m.isSoundOn());
  EXPECT_EQ(soundConnects, 2) << "the next toggle tries to connect again";
}

TEST_F(CameraVMTest, TheMenuFollowsTheCamerasFormatsAndPlatform) {
  // The last three fields are the expected entries. In these rows the switch needs more than one
  // camera; Clarity needs more than one format and is absent on pexakvm, android and pexaw7 even
  // with three; Sound is absent on android alone.
  struct Case {
    const char* os;
    qint64 cameras;
    qint64 formats;
    bool switchEntry;
    bool clarity;
    bool sound;
  };
  const Case cases[] = {
      {"linux", 2, 3, true, true, true},   {"linux", 1, 1, false, false, true},
      {"pexakvm", 2, 3, true, false, true}, {"windows", 1, 2, false, true, true},
      {"darwin", 1, 3, false, true, true}, {"android", 2, 3, true, false, false},
      {"pexaw7", 1, 3, false, false, true},
  };
  for (const Case& c : cases) {
    // The control hands out this same host record, so platform and counts have to be set before
    // start() builds the view model.
    control->hostRecord->info = QCborMap{{u"os"_s, QString::fromLatin1(c.os)}};
    control->cameras = c.cameras;
    control->formats = c.formats;
    RemoteCameraVM& m = start();
    const BubbleMenuItemList list = m.menuData().menuList;
    SCOPED_TRACE(c.os);
    EXPECT_EQ(bool(titled(list, u"Switch Camera"_s)), c.switchEntry);
    EXPECT_EQ(bool(titled(list, u"Clarity"_s)), c.clarity);
    EXPECT_EQ(bool(titled(list, u"Enable Sound"_s)), c.sound);
    for (const char* always : {"Rotate Screen", "Mirror", "Recording", "Screenshot"}) {
      EXPECT_TRUE(titled(list, QString::fromLatin1(always))) << always;
    }
    if (c.clarity) {
      const auto clarity = titled(list, u"Clarity"_s);
      EXPECT_EQ(clarity->subWidth, std::optional<double>(120));
      EXPECT_EQ(clarity->showArrow, std::optional<bool>(true));
      // The submenu is a single group; the three levels are the options in that group's list.
      ASSERT_EQ(clarity->subList.size(), 1);
      QStringList labels;
      for (const BubbleMenuGroupModel& option : *clarity->subList.first()->list) {
        labels << option.labelDisplay(::l10n()).value_or(QString());
      }
      EXPECT_EQ(labels, (QStringList{u"SD"_s, u"HD"_s, u"2K"_s}));
    }
    // Outside a recording the icon list holds one entry; a running recording adds a second.
    EXPECT_EQ(titles(m.menuData().expandMenuIconList), QStringList{u"Desktop"_s});
    EXPECT_EQ(m.menuData().bodyTitleBarHeight, 32);
    // Each round ends its own view model, because TearDown disposes only the one left in `vm`.
    vm->dispose();
    vm.reset();
  }
}

TEST_F(CameraVMTest, SwitchingRotatingAndMirroring) {
  // Starting on the last of two cameras makes the switch wrap round from 1 to 0.
  control->device = 1;
  RemoteCameraVM& m = start();
  m.handlingTapEvents(tapOf(BubbleMenuTapType::switchCamera));
  // Cutting the log at the close drops the calls of the start and shows that the connect comes
  // right after it. No size is known in this test, so the request carries 640 x 480.
  EXPECT_EQ(control->calls.mid(control->calls.indexOf(u"close(1)"_s)),
            (QStringList{u"close(1)"_s, u"connect(0,640,480,5)"_s}));
  EXPECT_EQ(m.currentCamera(), 0);

  const QSizeF area(800, 600);
  EXPECT_EQ(CameraPictureArea::pictureBox(area, m.rotation()), area);
  // On a quarter turn the 800 x 600 area takes a box of 600 x 450: lying on its side it is 450
  // wide and 600 high, which just fits the height and keeps the 4:3 shape. Half turns use the full
  // area again.
  QList<QSizeF> boxes;
  for (int i = 0; i < 4; ++i) {
    m.handlingTapEvents(tapOf(BubbleMenuTapType::rotateScreen));
    boxes << CameraPictureArea::pictureBox(area, m.rotation());
  }
  EXPECT_EQ(m.rotation(), 0.0) << "four quarter turns are not back at the start";
  EXPECT_EQ(boxes, (QList<QSizeF>{{600, 450}, {800, 600}, {600, 450}, {800, 600}}));
  m.handlingTapEvents(tapOf(BubbleMenuTapType::mirrorScreen));
  EXPECT_TRUE(m.isMirror());
  m.handlingTapEvents(tapOf(BubbleMenuTapType::mirrorScreen));
  EXPECT_FALSE(m.isMirror());

  control->cameras = 0;
  RemoteCameraVM& none = start();
  // Emptied after the start, which logs calls of its own, so that whatever is left comes from the
  // tap.
  control->calls.clear();
  none.handlingTapEvents(tapOf(BubbleMenuTapType::switchCamera));
  EXPECT_TRUE(control->calls.isEmpty()) << "a host without cameras switched";
}

TEST_F(CameraVMTest, ScreenshotsGetTheSessionNameAndASecondOneInTheSameSecondKeepsTheFirst) {
  HalvesArea area;
  area.resize(80, 40);
  RemoteCameraVM& m = start(&area);
  m.setScreenshotArea(&area);
  const QString first = awaitTask(m.openScreenShot());
  // The manual clock stands still, so both shots would get the same name; the second finds that
  // file and takes the suffix _1.
  const QString second = awaitTask(m.openScreenShot());
  EXPECT_EQ(QFileInfo(first).fileName(), u"tarvel_20260305140709_7.png"_s);
  EXPECT_EQ(QFileInfo(second).fileName(), u"tarvel_20260305140709_7_1.png"_s);
  const QImage saved(first);
  ASSERT_EQ(saved.size(), QSize(80, 40));
  // The red half covers x from 0 to 39, so a pixel at x = 2 shows that the widget's painting was
  // saved and not a blank image.
  EXPECT_EQ(saved.pixelColor(2, 20), QColor(Qt::red));
  EXPECT_EQ(toasts, (QStringList{u"Screenshot saved | Open folder"_s, u"Screenshot saved | Open folder"_s}));
  ASSERT_TRUE(lastLink);
  lastLink();
  // The link opens the folder through queued work, so the list is filled only after events have
  // run.
  settle();
  EXPECT_EQ(opened, QStringList{folder.path()});

  // No area: nothing saved and no toast.
  m.setScreenshotArea(nullptr);
  EXPECT_TRUE(awaitTask(m.openScreenShot()).isEmpty());
  writable = false;
  m.setScreenshotArea(&area);
  EXPECT_TRUE(awaitTask(m.openScreenShot()).isEmpty());
  EXPECT_EQ(toasts.last(), u"No write permission for recording path, please check"_s);
  // Two toasts for the saved pictures and one for the missing permission; the call without an area
  // added none.
  EXPECT_EQ(toasts.size(), 3);
}

TEST_F(CameraVMTest, RecordingsStartStopAndRestartOnAConfirmedClarity) {
  QWidget window;
  window.resize(600, 400);
  RemoteCameraVM& m = start(&window);
  writable = false;
  m.handlingTapEvents(tapOf(BubbleMenuTapType::recordVideo));
  settle();
  EXPECT_FALSE(m.isRecording());
  EXPECT_EQ(toasts, QStringList{u"No write permission for recording path, please check"_s});
  // The refused start must not count as a running recording, or the next tap would stop instead of
  // start.
  writable = true;
  m.handlingTapEvents(tapOf(BubbleMenuTapType::recordVideo));
  settle();
  ASSERT_TRUE(m.isRecording()) << "the next record tap did not start again";
  EXPECT_EQ(control->named(u"startRecord"_s), QStringList{u"startRecord(tarvel_20260305140709_7.mp4)"_s});
  // Kept in whole seconds, so the 200 ms of the fixture's clock are cut off.
  EXPECT_EQ(m.recordStart(), clock->nowMs() / 1000);
  const BubbleMenuItemList icons = m.menuData().expandMenuIconList;
  ASSERT_EQ(icons.size(), 2);
  EXPECT_EQ(icons[1]->tapType, std::optional(BubbleMenuTapType::menuRecording));
  EXPECT_EQ(icons[1]->key, m.recordingItemKey());
  EXPECT_EQ(icons[1]->value.toLongLong(), m.recordStart());
  EXPECT_TRUE(icons[1]->showIngWidget);
  EXPECT_EQ(icons[1]->expandTipTextBuilder(::l10n()), std::optional(u"Click icon to stop recording"_s));

  // A confirmed clarity ends the file without a toast and starts a new one.
  QFile(folder.filePath(u"tarvel_20260305140709_7.mp4"_s)).open(QIODevice::WriteOnly);
  // The recording control writes no file, so the empty one made above stands in its place. The
  // restart falls in the same second, finds that name taken and must choose the one ending in _1.
  m.handlingTapEvents(tapOf(BubbleMenuTapType::screenClarity, 3));
  // This size confirms level 3, and with a recording running that leads to one stop and one new
  // start.
  m.onImageSize(1920, 1080);
  settle();
  EXPECT_TRUE(m.isRecording());
  EXPECT_EQ(control->named(u"stopRecord"_s).size(), 1);
  EXPECT_EQ(control->named(u"startRecord"_s).last(), u"startRecord(tarvel_20260305140709_7_1.mp4)"_s);
  // The one toast is still the permission message from the beginning.
  EXPECT_EQ(toasts.size(), 1) << "the clarity's restart showed a toast";

  // The recording icon's tap ends the recording as well, and unlike the restart this stop
  // announces the saved file.
  m.handlingTapEvents(tapOf(BubbleMenuTapType::menuRecording));
  EXPECT_FALSE(m.isRecording());
  EXPECT_EQ(m.recordStart(), 0);
  EXPECT_EQ(toasts.last(), u"Recording saved | Open folder"_s);
  EXPECT_EQ(m.menuData().expandMenuIconList.size(), 1) << "the recording icon stayed";
}

TEST_F(CameraVMTest, TheQuitTellsTheMainWindowClosesAndDisconnectsBothFeatures) {
  // The main window is expected to be told "900123456,1,camera," and the host's remote id, where
  // the 1 is the isFastCode flag.
  control->hostRecord->fcStateInfo.emplace();
  control->hostRecord->fcStateInfo->fastcode = u"900123456"_s;
  RemoteCameraVM& m = start();
  m.showQuitDialog(nullptr);
  ASSERT_EQ(quitDialogs, 1);
  EXPECT_TRUE(told.isEmpty()) << "the question alone ended the session";
  // Runs the kept confirmation; telling, closing and disconnecting all hang on it.
  confirmQuit();
  EXPECT_EQ(told, QStringList{u"900123456,1,camera,"_s + control->hostRecord->remoteId()});
  EXPECT_EQ(closed, QStringList{u"kRemoteCameraWindowCloseTargetIdTag"_s});
  // The sound was never opened in this part, so the camera's feature is the only one to end.
  EXPECT_EQ(disconnects, QStringList{u"camera/R1"_s});

  // With the camera sound open, its feature goes too.
  disconnects.clear();
  m.switchPlayOtherVoice();
  settle();
  // Quits without the question. The view model has quit once already, and the second quit still
  // disconnects, the camera before its sound.
  m.menuActionQuit();
  EXPECT_EQ(disconnects, (QStringList{u"camera/R1"_s, u"cameraAudio/R1"_s}));
}

TEST_F(CameraVMTest, TheToolServerGetsTheSavedPathAndItsErrors) {
  HalvesArea area;
  area.resize(40, 20);
  RemoteCameraVM& m = start(&area);
  m.setScreenshotArea(&area);
  // The completer holds either the answer or the error; it is shared with the request, so the test
  // can read it after the task has ended.
  auto done = std::make_shared<UIEventCompleter>();
  awaitTask(m.handleRequest(VNUIEvent{u"camera"_s, VNUIEventType::remote_screenshot, QCborMap{}}, done));
  ASSERT_TRUE(done->isDone());
  EXPECT_EQ(QFileInfo(done->answer().toString()).fileName(), u"tarvel_20260305140709_7.png"_s);

  // A payload that is no map fails, and the failure reaches the log.
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  auto list = std::make_shared<UIEventCompleter>();
  awaitTask(m.handleRequest(VNUIEventType::remote_screenshot, QCborValue(QCborArray{1}), list));
  // The logger is a local of this test, so it is taken out again as soon as the request is done.
  VnLogger::setImpl(nullptr);
  EXPECT_EQ(list->error(), std::optional(u"Expected Map payload, got List"_s));
  EXPECT_EQ(log.matching(u"[handleRequest] error: "_s),
            QStringList{u"error:[extension_http_request_on_camera_vm] [handleRequest] error: Expected Map payload, got List"_s});

  // Other types: nothing, and no answer.
  auto other = std::make_shared<UIEventCompleter>();
  awaitTask(m.handleRequest(VNUIEventType::remote_ssh_command, QCborValue(QCborMap{}), other));
  // The task itself ends, but the completer is left untouched, so waiting on it here would not
  // return.
  EXPECT_FALSE(other->isDone());

  // A capture outlasting 60 s.
  folderDelayMs = 120000;
  auto slow = std::make_shared<UIEventCompleter>();
  // Left unawaited for now: the request stops at the session folder's 120 s wait, and the test
  // moves the clock in the meantime.
  QCoro::Task<> waiting = m.handleRequest(VNUIEventType::remote_screenshot, QCborValue(QCborMap{}), slow);
  // The first 60 s bring the timeout while the capture still has 60 s to go. The next step lets
  // the capture finish, and its path must not replace the error already given.
  clock->advance(60000);
  EXPECT_EQ(slow->error(), std::optional(u"remote_screenshot timeout"_s));
  clock->advance(60000);
  // Awaited to its end, so that no coroutine is left using the fixture's folder after the test.
  awaitTask(std::move(waiting));
  EXPECT_EQ(slow->error(), std::optional(u"remote_screenshot timeout"_s)) << "the late capture answered again";
}

TEST_F(CameraVMTest, BadInputChangesNothing) {
  textureAnswer.reset();
  RemoteCameraVM& m = start();
  // The start finishes even without a texture; both ids are then -1 and no view is bound.
  EXPECT_EQ(m.textureId(), -1);
  EXPECT_EQ(m.viewId(), -1);
  EXPECT_TRUE(control->named(u"bindView"_s).isEmpty());
  m.handlingTapEvents(tapOf(BubbleMenuTapType::screenClarity, 2));
  // A clarity is pending, so a valid new size would confirm it. Sizes with a zero or negative side
  // must neither do that nor be stored.
  for (const QSize size : {QSize(0, 0), QSize(-1, 480), QSize(640, -4)}) m.onImageSize(size.width(), size.height());
  EXPECT_EQ(m.clarity(), 1);
  EXPECT_EQ(m.imageWidth(), -1);
  // With nothing created there is nothing to give back, so neither a release nor an unbind may
  // follow.
  m.dispose();
  EXPECT_TRUE(released.isEmpty()) << "a texture that was never made was released";
  EXPECT_TRUE(control->named(u"unbindView"_s).isEmpty());
  // Events after the end.
  m.onImageSize(1280, 720);
  // `vm` still holds the disposed view model, so late events and taps can reach it; they must
  // leave clarity and rotation as they are and update no view.
  m.onRender();
  m.handlingTapEvents(tapOf(BubbleMenuTapType::rotateScreen));
  m.switchPlayOtherVoice();
  EXPECT_EQ(m.clarity(), 1);
  EXPECT_EQ(m.rotation(), 0.0);
  EXPECT_TRUE(control->named(u"updateView"_s).isEmpty());
}

TEST_F(CameraVMTest, DisposalReleasesTheTextureAndRenderUpdatesTheWindowsView) {
  RemoteCameraVM& m = start();
  m.onRender();
  // The 5 is the window id from the fixture's windowId service, asked for when a frame arrives.
  EXPECT_EQ(control->named(u"updateView"_s), QStringList{u"updateView(5)"_s});
  m.dispose();
  EXPECT_EQ(released, QList<qint64>{7});
  EXPECT_TRUE(control->calls.contains(u"unbindView(7,1)"_s));
  // Being last in the log, the disconnect comes after the view was unbound.
  EXPECT_EQ(control->calls.last(), u"disconnect()"_s);
}

}  // namespace
}  // namespace vn::test
