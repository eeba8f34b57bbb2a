// Screenshots and recordings of a session on the stand-in core: file names, the picture rendered
// from the session view or taken by the core, the folder toast, local recordings and the cloud
// recording's segments with their window messages and the remembered choice; the remote sound and
// AI report switches of the same menu.

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <time.h>

#include <cstdlib>
#include <functional>

#include "rd_switch_fixture.h"
#include "shell_helper_native.h"
#include "shell_helper_standin.h"
#include "texture_view.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// 5 March 2026, 14:07:09 UTC.
const qint64 kShotTime = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc()).toMSecsSinceEpoch();

// Fixture for the capture and recording tests. Each test gets its own temporary capture folder and
// a clock that moves only when the test moves it, so file names and second counts can be compared
// exactly. The core's calls, the toasts and the cloud messages are read back from the lists the
// base fixture collects.
class RecordTest : public SwitchTest {
 protected:
  // The expected file names spell 14:07:09, so the zone is pinned to UTC before the base set-up
  // runs. tzset() makes the C library reread TZ; without it a zone it already loaded could stay in
  // force. A fatal failure here keeps the test body from running.
  void SetUp() override {
    qputenv("TZ", "UTC");
    tzset();
    SwitchTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    vmServices->videoFolder = folder.path();
  }
  // Sets the clock after the view model is built, so time spent in hostVm does not count. Every
  // call puts the clock back to kShotTime: a second view model in the same test starts in the same
  // second as the first.
  std::shared_ptr<RemoteDesktopVM> recordingVm(const QString& id) {
    auto vm = hostVm(id);
    clock->setNowMs(kShotTime);
    return vm;
  }
  // A folder that cannot exist: its parent is a file (the tests run as any user, root too).
  QString unwritableFolder() const {
    // An ordinary file takes the place of the parent directory, so creating "blocker/shots" fails
    // whatever the user's rights are. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    const QString blocker = folder.filePath(u"blocker"_s);
    QFile file(blocker);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return blocker + u"/shots"_s;
  }
  QStringList messageNames() const {
    QStringList names;
    for (const auto& [method, payload] : cloudMessages) names << method;
    return names;
  }
  // Keeps the order of sending, so index n is the n-th message of that method.
  QList<QCborMap> messagesOf(const QString& method) const {
    QList<QCborMap> found;
    for (const auto& [name, payload] : cloudMessages) {
      if (name == method) found << payload;
    }
    return found;
  }
  // Removed from disk with everything in it when the fixture object is destroyed, after each test.
  QTemporaryDir folder;
};

// Samples every second pixel in both directions, so the result is about a quarter of the area: 160
// by 180 gives 80 * 90 = 7200 samples. QRect's bottom() and right() are the last row and column
// inside the area, hence the <= in both loops.
int countPixels(const QImage& picture, const QRect& area, const std::function<bool(QColor)>& test) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) count += test(picture.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

TEST_F(RecordTest, ATextureScreenshotIsTheSessionViewsPictureNamedByTimeAndChannel) {
  auto vm = recordingVm(u"SHOT1"_s);
  ASSERT_GT(vm->textureId, 0);
  TextureView view(vm->textureId, window.get());
  // This size is also the size expected of the saved picture below, since the screenshot renders
  // this view.
  view.setGeometry(0, 0, 320, 180);
  window->show();
  // A screenshot taken before the texture has its first frame would have no picture to show, so
  // the test waits for one.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vn::toolkit::TextureRegistry::frame(vm->textureId).isNull(); }));
  vm->surfaceBoundary = &view;

  const QString first = awaitTask(vm->openScreenShot(0, window.get()));
  EXPECT_EQ(first, folder.filePath(u"tarvel_20260305140709_0.jpg"_s));
  const QImage picture(first);
  ASSERT_EQ(picture.size(), QSize(320, 180));
  // JPEG is lossy, so colours are tested by range and not by equality. The limit of 6000 out of
  // 7200 samples leaves room for blending where the red and blue halves meet.
  const auto red = [](QColor c) { return c.red() > 200 && c.blue() < 60; };
  const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60; };
  EXPECT_GT(countPixels(picture, QRect(0, 0, 160, 180), red), 6000);
  EXPECT_GT(countPixels(picture, QRect(160, 0, 160, 180), blue), 6000);
  // With a texture the picture comes from the view alone, and the core is not asked to snap.
  EXPECT_TRUE(calls(u"control_desktop_snap"_s).isEmpty());

  // The same second again keeps the first file.
  const QString second = awaitTask(vm->openScreenShot(0, window.get()));
  // The clock has not moved, so the name is already taken and "_1" is added before the extension
  // instead of overwriting the file.
  EXPECT_EQ(second, folder.filePath(u"tarvel_20260305140709_0_1.jpg"_s));
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_EQ(vmServices->linkToasts, (QStringList{u"Screenshot saved | Open folder"_s, u"Screenshot saved | Open folder"_s}));
  EXPECT_EQ(vmServices->linkToastWidths.value(0), 320.0);

  // Its link opens the folder and tells analytics which capture it was.
  ASSERT_TRUE(vmServices->linkToastTap);
  vmServices->linkToastTap();
  EXPECT_EQ(vmServices->openedFolders, QStringList{folder.path()});
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_更多/截屏/打开保存文件夹"_s));

  // A whiteboard save says so.
  vmServices->linkToasts.clear();
  awaitTask(vm->openScreenShot(0, window.get(), true));
  EXPECT_EQ(vmServices->linkToasts, QStringList{u"Whiteboard saved | Open folder"_s});
  window->hide();
}

TEST_F(RecordTest, NativeViewAndSplitScreenAskTheCoreForTheScreenshot) {
  auto vm = recordingVm(u"SHOT2"_s);
  struct Case {
    qint64 texture;
    qint64 nativeView;
    bool split;
  };
  int shots = 0;
  // The list is built once, before the first pass changes the view model, so the second case still
  // holds the original texture and view ids. It shows that split screen alone sends the request to
  // the core, even with a valid texture.
  for (const Case each : {Case{-1, 7, false}, Case{vm->textureId, vm->nativeViewId, true}}) {
    vm->textureId = each.texture;
    vm->nativeViewId = each.nativeView;
    vm->propertyData.splitScreenEnable = each.split;
    const QString path = awaitTask(vm->openScreenShot(2, window.get()));
    ++shots;
    const QList<QJsonArray> snaps = calls(u"control_desktop_snap"_s);
    ASSERT_EQ(snaps.size(), shots);
    // The core receives the same path that the caller gets back, so the two cannot drift apart.
    EXPECT_EQ(snaps.back(), (QJsonArray{pid, 2, path}));
    // The call passes 2, yet the name carries 0: the number in the name is not this argument. Only
    // the start is compared because both shots fall in the same second and the second may get a
    // suffix.
    EXPECT_TRUE(path.startsWith(folder.filePath(u"tarvel_20260305140709_0"_s)));
  }
  EXPECT_EQ(vmServices->linkToasts.size(), 2);
}

TEST_F(RecordTest, BadFoldersAndAMissingPictureSaveNothingAndSayWhy) {
  auto vm = recordingVm(u"SHOT3"_s);
  // Not writable: the permission toast and the bare name.
  vmServices->videoFolder = unwritableFolder();
  // The bare name, without a folder, marks the refused folder. The missing picture further down
  // returns an empty string instead, so callers can tell the two apart.
  EXPECT_EQ(awaitTask(vm->openScreenShot(0, window.get())), u"tarvel_20260305140709_0.jpg"_s);
  EXPECT_EQ(vmServices->toasts, QStringList{u"No write permission for recording path, please check"_s});
  EXPECT_TRUE(vmServices->linkToasts.isEmpty());

  // The folder is fetched once a session: a new view model reads the new setting.
  EXPECT_EQ(*vm->recordFolder, vmServices->videoFolder);

  // Texture mode with no session view to render: nothing is written, nothing claims it was.
  vmServices->videoFolder = folder.path();
  auto other = recordingVm(u"SHOT4"_s);
  // The texture id is left as it was, so the shot still takes the rendering path and finds nothing
  // to render, rather than turning to the core.
  other->surfaceBoundary = nullptr;
  EXPECT_EQ(awaitTask(other->openScreenShot(0, window.get())), QString());
  EXPECT_TRUE(vmServices->linkToasts.isEmpty());
  EXPECT_TRUE(QDir(folder.path()).entryList({u"*.jpg"_s}).isEmpty());
}

TEST_F(RecordTest, ALocalRecordingNamesItsFileByTextureAndOffersTheFolderWhenStopped) {
  auto vm = recordingVm(u"REC1"_s);
  // The id goes into the file name as it is, minus sign included, which gives "_-1.mp4" below.
  vm->textureId = -1;
  awaitTask(vm->startRecord());
  const QString path = folder.filePath(u"tarvel_20260305140709_-1.mp4"_s);
  EXPECT_EQ(calls(u"control_desktop_record_start"_s), (QList<QJsonArray>{QJsonArray{pid, path, 0}}));
  EXPECT_TRUE(vm->isRecording);
  EXPECT_TRUE(vm->propertyData.enableRecordVideo);
  // Recording times are kept in whole seconds, while the clock counts milliseconds.
  EXPECT_EQ(vm->recordStartTime, kShotTime / 1000);
  EXPECT_GE(vmServices->menuBuilds, 1);
  {
    // What the core writes while it records.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("ftypisom");
  }

  clock->advance(5000);
  awaitTask(vm->closeRecord(true));
  EXPECT_EQ(calls(u"control_desktop_record_stop"_s), (QList<QJsonArray>{QJsonArray{pid, 0}}));
  EXPECT_FALSE(vm->isRecording);
  EXPECT_EQ(vm->recordStartTime, 0);
  // 5000 ms on the clock become 5 seconds between start and end. The start time is reset to 0 on
  // stop, so the length can no longer be worked out from it.
  EXPECT_EQ(vm->recordEndTime, kShotTime / 1000 + 5);
  // The toast may come after the awaited stop has finished, so it is waited for and not read at
  // once.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vmServices->linkToasts.isEmpty(); }));
  EXPECT_EQ(vmServices->linkToasts, QStringList{u"Recording saved | Open folder"_s});
  EXPECT_TRUE(cloudMessages.isEmpty());
  EXPECT_TRUE(vmServices->rememberSaves.isEmpty());
}

TEST_F(RecordTest, ARecordingTheCoreRefusedOrThatLeftNoFileSaysSoInsteadOfSaved) {
  const QString failed = u"Recording failed: no video file was saved. Check the recording folder in Settings and record again."_s;
  {
    SCOPED_TRACE("the core refuses to start");
    auto vm = recordingVm(u"REC5"_s);
    // Remembered so that a refused start can be shown to leave the active mode as it was, not
    // merely some default.
    const RecordVideoEnum before = vm->propertyData.activeRecordVideoEnum;
    answer(u"control_desktop_record_start"_s, QJsonArray{-1});
    awaitTask(vm->startRecord());
    EXPECT_EQ(calls(u"control_desktop_record_start"_s).size(), 1);
    EXPECT_EQ(vmServices->toasts, QStringList{failed});
    EXPECT_FALSE(vm->isRecording);
    EXPECT_FALSE(vm->propertyData.enableRecordVideo);
    EXPECT_EQ(vm->propertyData.activeRecordVideoEnum, before);
  }
  // Both halves expect exactly one toast with the same text; the first one must go, or the second
  // check would see two.
  vmServices->toasts.clear();
  {
    SCOPED_TRACE("the core takes start and stop and writes nothing");
    auto vm = recordingVm(u"REC6"_s);
    awaitTask(vm->startRecord());
    ASSERT_TRUE(vm->isRecording);
    clock->advance(3000);
    // The core reports no error here. The failure is noticed only at the stop, because the file
    // that should have been saved is missing.
    awaitTask(vm->closeRecord(true));
    EXPECT_FALSE(vm->isRecording);
    EXPECT_EQ(vmServices->toasts, QStringList{failed});
    EXPECT_TRUE(vmServices->linkToasts.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList({u"*.mp4"_s}).isEmpty());
  }
}

TEST_F(RecordTest, AnUnwritableFolderLeavesTheRecordingSwitchOff) {
  auto vm = recordingVm(u"REC2"_s);
  vmServices->videoFolder = unwritableFolder();
  // The chosen mode is still local, so a start that went ahead would turn this value to local.
  // Finding it still on cloud proves that the folder is checked before the active mode is touched.
  vm->propertyData.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
  awaitTask(vm->startRecord());
  EXPECT_EQ(vmServices->toasts, QStringList{u"No write permission for recording path, please check"_s});
  EXPECT_FALSE(vm->propertyData.enableRecordVideo);
  EXPECT_EQ(vm->propertyData.activeRecordVideoEnum, RecordVideoEnum::cloudRecord);
  EXPECT_FALSE(vm->isRecording);
  EXPECT_TRUE(calls(u"control_desktop_record_start"_s).isEmpty());
}

TEST_F(RecordTest, CloudSegmentsEachAnnounceAndUploadTheirOwnFile) {
  auto vm = recordingVm(u"REC3"_s);
  vm->propertyData.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  awaitTask(vm->startRecord());
  EXPECT_EQ(vm->propertyData.activeRecordVideoEnum, RecordVideoEnum::cloudRecord);
  EXPECT_TRUE(cloudMessages.isEmpty());
  // A cloud segment is announced 3000 ms after its start: at 2999 ms there must be nothing, and
  // the next millisecond completes the delay.
  clock->advance(2999);
  EXPECT_TRUE(cloudMessages.isEmpty());
  clock->advance(1);
  // Two timer cuts, 1800 s apart, each with its 500 ms gap and 3 s announcement.
  clock->advance(1800'000 - 3000);
  clock->advance(500 + 3000);
  // Brings the clock to 3600 s. The last step runs to 3604 s, which also covers a cut counted from
  // the second segment's start at 1800.5 s: 3600.5 + 0.5 + 3 = 3604.
  clock->advance(1800'000 - 3500);
  clock->advance(1000 + 3000);
  const QList<QCborMap> starts = messagesOf(u"startCloudRecordVideoFile"_s);
  const QList<QCborMap> uploads = messagesOf(u"uploadCloudRecordVideoFile"_s);
  // Three segments have started but only two have ended, so the third has no upload yet.
  ASSERT_EQ(starts.size(), 3);
  ASSERT_EQ(uploads.size(), 2);
  QStringList files;
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(starts[n].value(u"seqnum"_s).toInteger(), n);
    EXPECT_EQ(starts[n].value(u"remoteid"_s).toString(), u"REC3"_s);
    EXPECT_GT(starts[n].value(u"sid"_s).toInteger(), 0);
    files << starts[n].value(u"filename"_s).toString();
  }
  // The set drops duplicates, so equal sizes mean that no two segments share a file name. A shared
  // name would make an upload ambiguous.
  EXPECT_EQ(files.size(), QSet<QString>(files.begin(), files.end()).size());
  EXPECT_EQ(uploads[0].value(u"filename"_s).toString(), files[0]);
  EXPECT_EQ(uploads[1].value(u"filename"_s).toString(), files[1]);
  // The first segment ends at the cut itself, not after the 500 ms gap: 1800 s after the start.
  EXPECT_EQ(uploads[0].value(u"endtime"_s).toInteger(), kShotTime / 1000 + 1800);
  EXPECT_EQ(calls(u"control_desktop_record_start"_s).size(), 3);
  // Timer cuts happen in the middle of a recording, so they must not offer the folder to the user.
  EXPECT_TRUE(vmServices->linkToasts.isEmpty());

  // A segment stopped two seconds after its start is announced, then uploaded: its own file.
  awaitTask(vm->closeRecord(true));
  awaitTask(vm->startRecord());
  clock->advance(2000);
  // Drops the messages of the earlier segments, so that the check below sees only what this stop
  // sends.
  cloudMessages.clear();
  awaitTask(vm->closeRecord(true));
  // At 2 s the 3 s announcement is still outstanding. The stop sends it first, because an upload
  // must follow the announcement of its file. The fatal check also guards the two indexes below.
  ASSERT_EQ(messageNames(), (QStringList{u"startCloudRecordVideoFile"_s, u"uploadCloudRecordVideoFile"_s}));
  EXPECT_EQ(cloudMessages[0].second.value(u"filename"_s), cloudMessages[1].second.value(u"filename"_s));
  // Numbering goes on over a manual stop and a new start: segments 0 to 2 came before, so this one
  // is 3.
  EXPECT_EQ(cloudMessages[0].second.value(u"seqnum"_s).toInteger(), 3);
  // Nothing comes later from the stopped segment or the timer.
  clock->advance(1800'000 + 4000);
  EXPECT_EQ(cloudMessages.size(), 2);
}

TEST_F(RecordTest, OnlyAManualStopClearsTheRememberedCloudRecording) {
  auto vm = recordingVm(u"REC4"_s);
  vm->propertyData.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  vm->propertyData.cloudRecordRememberSwitch = true;
  awaitTask(vm->startRecord());
  // Passes the first cut and its 500 ms gap, to the moment the next segment starts. The cut stops
  // and restarts the core's recording, yet the remembered choice must survive it.
  clock->advance(1800'000 + 500);
  EXPECT_TRUE(vm->isRecording);
  EXPECT_TRUE(vm->propertyData.cloudRecordRememberSwitch);
  EXPECT_TRUE(vmServices->rememberSaves.isEmpty());
  awaitTask(vm->closeRecord(true));
  EXPECT_FALSE(vm->propertyData.cloudRecordRememberSwitch);
  EXPECT_EQ(vmServices->rememberSaves, QStringList{u"REC4:off"_s});
}

TEST_F(RecordTest, SwitchingTheModeRestartsOnlyARunningRecording) {
  auto vm = recordingVm(u"REC5"_s);
  // The current mode, and a change while idle: only the mode.
  awaitTask(vm->switchRecordVideoMode(RecordVideoEnum::localRecord));
  awaitTask(vm->switchRecordVideoMode(RecordVideoEnum::cloudRecord));
  EXPECT_EQ(vm->propertyData.recordVideoModeEnum, RecordVideoEnum::cloudRecord);
  EXPECT_TRUE(calls(u"control_desktop_record_start"_s).isEmpty());
  // Back to local while idle, so that the recording started next is a local one.
  awaitTask(vm->switchRecordVideoMode(RecordVideoEnum::localRecord));

  // Local to cloud while recording: the local file is stopped and a cloud segment starts.
  awaitTask(vm->startRecord());
  awaitTask(vm->switchRecordVideoMode(RecordVideoEnum::cloudRecord));
  // The order matters: the running recording is stopped before the new one starts, so the core
  // never has both at once.
  EXPECT_EQ(order({u"control_desktop_record_start"_s, u"control_desktop_record_stop"_s}),
            (QStringList{u"control_desktop_record_start"_s, u"control_desktop_record_stop"_s,
                         u"control_desktop_record_start"_s}));
  EXPECT_EQ(vm->propertyData.activeRecordVideoEnum, RecordVideoEnum::cloudRecord);
  // Back to local: the cloud segment is handed over, a local file starts.
  awaitTask(vm->switchRecordVideoMode(RecordVideoEnum::localRecord));
  // The clock has not moved since this segment started, so its announcement delay had not run out.
  // It is uploaded all the same.
  EXPECT_EQ(messagesOf(u"uploadCloudRecordVideoFile"_s).size(), 1);
  EXPECT_EQ(vm->propertyData.activeRecordVideoEnum, RecordVideoEnum::localRecord);
  EXPECT_TRUE(vm->isRecording);
}

TEST_F(RecordTest, TheMenuReachesTheRealOperationsAndRefusesAWrongMode) {
  auto vm = recordingVm(u"REC6"_s);
  for (const QString& name : {u"openScreenShot"_s, u"startRecord"_s, u"closeRecord"_s, u"switchRecordVideoMode"_s,
                              u"saveCloudRecordRememberSwitch"_s}) {
    // An empty entry means that the name is not listed as pending, so the menu calls below reach
    // an operation that exists.
    EXPECT_TRUE(RdMenuOperations::pendingEntryOf(name).isEmpty()) << name.toStdString();
  }
  // With no texture and a native view the shot goes through the core, so this test needs no
  // session view to render.
  vm->textureId = -1;
  vm->nativeViewId = 5;
  const QVariant path = awaitTask(vm->_menuOperation(u"openScreenShot"_s, {0}));
  EXPECT_EQ(path.toString(), folder.filePath(u"tarvel_20260305140709_0.jpg"_s));
  // A plain number is not a RecordVideoEnum value. It is logged and leaves the mode alone instead
  // of being cast to the enum; the call below wraps the real type in the QVariant.
  awaitTask(vm->_menuOperation(u"switchRecordVideoMode"_s, {42}));
  EXPECT_EQ(vm->propertyData.recordVideoModeEnum, RecordVideoEnum::localRecord);
  EXPECT_FALSE(log.matching(u"switchRecordVideoMode without a mode"_s).isEmpty());
  awaitTask(vm->_menuOperation(u"switchRecordVideoMode"_s, {QVariant::fromValue(RecordVideoEnum::cloudRecord)}));
  EXPECT_EQ(vm->propertyData.recordVideoModeEnum, RecordVideoEnum::cloudRecord);
  vm->propertyData.cloudRecordRememberSwitch = true;
  // Saves the switch as it stands, here on; the manual stop in the earlier test saves it as off.
  awaitTask(vm->_menuOperation(u"saveCloudRecordRememberSwitch"_s, {u"REC6"_s}));
  EXPECT_EQ(vmServices->rememberSaves, QStringList{u"REC6:on"_s});
}

TEST_F(RecordTest, TheFolderToastIsOneCentredLineWithItsBlueLink) {
  auto vm = recordingVm(u"SHOT5"_s);
  vmServices->realLinkToasts = true;
  vm->textureId = -1;
  vm->nativeViewId = 5;
  window->show();
  const QString path = awaitTask(vm->openScreenShot(0, window.get()));
  ASSERT_FALSE(path.isEmpty());
  // Becomes null when the label is deleted. The last wait relies on this, as the toast may close
  // by hiding or by deletion.
  QPointer<QLabel> line;
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (widget->objectName() == u"sessionLinkToast"_s && widget->isVisible()) line = qobject_cast<QLabel*>(widget);
    }
    return line != nullptr;
  }));
  QCoreApplication::processEvents();
  const QImage shot = window->grab().toImage();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  shot.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/RecordFolderToast.png"_s);
  // Whole and centred in the window, not wider than the window less 180.
  const QRect box(line->mapTo(window.get(), QPoint(0, 0)), line->size());
  EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(box));
  EXPECT_LE(box.width(), 640 - 180);
  // Text wrapped onto a second line would need at least twice the font's line height.
  EXPECT_LT(box.height(), 2 * line->fontMetrics().height()) << "one line";
  EXPECT_LE(std::abs(box.center().x() - 320), 4);
  EXPECT_LE(std::abs(box.center().y() - 200), 40);
  // The link's blue and the message's light text are both drawn.
  const auto linkBlue = [](QColor c) { return c.blue() > 200 && c.red() < 110 && c.green() > 80 && c.green() < 150; };
  const auto light = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
  EXPECT_GT(countPixels(shot, box, linkBlue), 15);
  EXPECT_GT(countPixels(shot, box, light), 15);
  EXPECT_TRUE(line->text().contains(u"#3773F5"_s));
  EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);

  // The link opens the folder through the native shell (its stand-in here) and closes the toast.
  vn::plugins::shell_helper::install();
  vn::plugins::shell_helper::clearCalls();
  vmServices->realOpenFolder = true;
  // Emits the label's signal directly, so the test does not depend on where the link text lies.
  Q_EMIT line->linkActivated(u"open"_s);
  EXPECT_EQ(vmServices->openedFolders, QStringList{folder.path()});
  const auto opened = [&] {
    for (const QString& call : vn::plugins::shell_helper::calls()) {
      if (call.startsWith(u"openUrl"_s) && call.contains(folder.path())) return true;
    }
    return false;
  };
  EXPECT_TRUE(StandinHarness::waitFor(opened)) << vn::plugins::shell_helper::calls().join(u'\n').toStdString();
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !line || !line->isVisible(); }));
  vn::plugins::shell_helper::uninstall();
  window->hide();
}

TEST_F(RecordTest, RemoteSoundTellsWhyItCannotPlayAndSavesOnlyFromTheMenu) {
  auto vm = recordingVm(u"SND1"_s);
  // During a voice call: the reason, the switch unchanged, nothing saved.
  vm->isVoiceOn = true;
  // Saves are compared with a count taken beforehand, because building the session may already
  // have saved something.
  const int saves = vmServices->propertySaves;
  awaitTask(vm->_menuOperation(u"switchPlayOtherVoice"_s, {true}));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Voice active, cannot play device sound"_s});
  EXPECT_FALSE(vm->propertyData.currentPlayOtherVoice);
  EXPECT_EQ(vmServices->propertySaves, saves);

  // From the menu: the lag notice, the switch on and saved.
  vm->isVoiceOn = false;
  vmServices->toasts.clear();
  awaitTask(vm->_menuOperation(u"switchPlayOtherVoice"_s, {true}));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Enabling sound may cause lag. Disable if network is slow."_s});
  EXPECT_TRUE(vm->propertyData.currentPlayOtherVoice);
  EXPECT_TRUE(vm->isSoundPluginStarted);
  EXPECT_EQ(vmServices->propertySaves, saves + 1);

  // Applied by the session: no context, no toast, no save.
  vmServices->toasts.clear();
  auto other = recordingVm(u"SND2"_s);
  // Taken after the second view model is built, so that only the switch itself is measured. The
  // toasts were cleared before that, so building it must not show one either.
  const int otherSaves = vmServices->propertySaves;
  awaitTask(other->switchPlayOtherVoice(true, nullptr, false));
  EXPECT_TRUE(vmServices->toasts.isEmpty());
  EXPECT_EQ(vmServices->propertySaves, otherSaves);
  EXPECT_TRUE(other->propertyData.currentPlayOtherVoice);
}

TEST_F(RecordTest, TheAiReportIsStartedInTheCoreAndTheMenuRebuilt) {
  auto vm = recordingVm(u"AI1"_s);
  // Building the session may already have built the menu, so only the one extra build counts.
  const int builds = vmServices->menuBuilds;
  awaitTask(vm->_menuOperation(u"setAiReportStart"_s, {true}));
  EXPECT_EQ(calls(u"control_desktop_aireport_start"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->menuBuilds, builds + 1);
  EXPECT_TRUE(RdMenuOperations::pendingEntryOf(u"setAiReportStart"_s).isEmpty());
  EXPECT_TRUE(RdMenuOperations::pendingEntryOf(u"switchPlayOtherVoice"_s).isEmpty());
}

}  // namespace
